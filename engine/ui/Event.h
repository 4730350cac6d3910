#pragma once
// An event object: listeners added at run time, called in the order they were added. Listeners are never
// copied with the component that owns the event (copies of templates start without them).
#include "engine/core/Engine.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::make_shared<Listener>(std::move(listener)));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    // Each listener runs inside the safety net: one that throws is logged and the others still run.
    // A listener may add or clear listeners; this call runs the ones present when it began.
    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (const auto& l : snapshot) Engine::Guard("event listener", [&] { (*l)(args...); });
    }

private:
    std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace engine

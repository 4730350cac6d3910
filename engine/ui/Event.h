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
        if (listener) listeners_.push_back({std::make_shared<Listener>(std::move(listener)), {}, false});
    }
    // A listener that lives as long as `owner`: once the owner is destroyed it is dropped unrun.
    void AddListener(Handle<Component> owner, Listener listener) {
        if (listener && owner) listeners_.push_back({std::make_shared<Listener>(std::move(listener)), owner, true});
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const {
        Prune();
        return listeners_.size();
    }

    // Each listener runs inside the safety net: one that throws is logged and the others still run.
    // A listener may add or clear listeners; this call runs the ones present when it began.
    void Invoke(Args... args) const {
        Prune();
        auto snapshot = listeners_;
        for (const auto& l : snapshot)
            if (!l.owned || l.owner) Engine::Guard("event listener", [&] { (*l.call)(args...); });
    }

private:
    struct Entry {
        std::shared_ptr<Listener> call;
        Handle<Component> owner;
        bool owned = false;
    };
    void Prune() const {
        std::erase_if(listeners_, [](const Entry& e) { return e.owned && e.owner.IsNone(); });
    }
    mutable std::vector<Entry> listeners_;
};

}  // namespace engine

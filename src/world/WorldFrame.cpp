#include "world/WorldFrame.h"

#include "engine/core/Engine.h"

#include <utility>
#include <vector>

namespace {

struct FrameState {
    glm::vec3 offset{0.0f};
    engine::Handle<engine::SceneObject> target;
    std::vector<std::pair<engine::Handle<engine::Component>, std::function<void()>>> listeners;
};

FrameState& State() {
    static FrameState state;
    static const bool reset = [] {
        engine::Engine::OnNewEngine([] { State() = FrameState{}; });
        return true;
    }();
    (void)reset;
    return state;
}

}  // namespace

glm::vec3 WorldFrame::worldTerrainOffset() { return State().offset; }

void WorldFrame::SetWorldTerrainOffset(const glm::vec3& offset) { State().offset = offset; }

engine::SceneObject* WorldFrame::cameraTarget() { return State().target.Get(); }

void WorldFrame::SetCameraTarget(engine::SceneObject* target) { State().target = target; }

glm::vec3 WorldFrame::GetCameraOffsetPosition() {
    const engine::SceneObject* target = cameraTarget();
    return (target ? target->Position() : glm::vec3(0.0f)) + worldTerrainOffset();
}

void WorldFrame::AddWorldOffsetListener(engine::Handle<engine::Component> owner, std::function<void()> listener) {
    State().listeners.emplace_back(owner, std::move(listener));
}

void WorldFrame::RaiseWorldOffset() {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [](const auto& l) { return l.first.IsNone(); });
    // A listener may add others; run the ones present now.
    const auto now = listeners;
    for (const auto& [owner, listener] : now)
        if (owner) engine::Engine::Guard("world offset", listener);
}

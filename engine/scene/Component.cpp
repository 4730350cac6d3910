/*
 * Switches components on and off and hands their delayed actions to the engine, each tied to a
 * handle on the component.
 */
#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

namespace engine {

bool Component::IsRunning() const {
    return IsAlive() && enabled_ && owner_ != nullptr && owner_->IsActiveInTree();
}

void Component::SetEnabled(bool enabled) {
    const bool changed = enabled_ != enabled;
    enabled_ = enabled;
    // Reached even when enabled_ did not change; a component that was disabled before its first
    // start gets queued here once it is enabled.
    if (enabled && !started_ && IsAlive()) Engine::Current().QueueStart(this);
    if (changed && owner_ != nullptr) Engine::Current().RefreshHooks(this);
}

std::string Component::TypeName() const { return TypeNameOf(typeid(*this)); }

void Component::After(float seconds, std::function<void()> action) {
    Engine::Current().After(seconds, std::move(action), Handle<Component>(this));
}

void Component::AtNextPhysicsStep(std::function<void()> action) {
    Engine::Current().AtNextPhysicsStep(std::move(action), Handle<Component>(this));
}

}  // namespace engine

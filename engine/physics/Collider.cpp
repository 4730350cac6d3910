/*
 * Gives each collider a run-wide id and keeps it registered with the engine's PhysicsSystem from
 * OnCreate to OnDestroyed. World bounds and closest points are computed directly from the
 * component's current fields and placement, so they do not wait for a physics step.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/data/Fields.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/ShapeGeometry.h"

#include <glm/common.hpp>

namespace engine {
namespace {
int g_nextColliderId = 1;
}

glm::vec3 Bounds::ClosestPoint(const glm::vec3& p) const { return glm::clamp(p, min, max); }

bool Bounds::Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

Collider::Collider() : id_(g_nextColliderId++) {}

// A last resort when OnDestroyed did not run first. After either OnDestroyed or PhysicsSystem's
// own destructor slot_ is -1, so nothing is unregistered twice.
Collider::~Collider() {
    if (slot_ >= 0 && Engine::HasCurrent()) Engine::Current().PhysicsWorlds().Unregister(this);
}

void Collider::Reflect(Fields& f) {
    f("isTrigger", isTrigger);
    f("center", center);
}

void Collider::OnCreate() { Engine::Current().PhysicsWorlds().Register(this); }

void Collider::OnDestroyed() { Engine::Current().PhysicsWorlds().Unregister(this); }

bool Collider::IsQueryable() const { return IsRunning() && HasShape(); }

void Collider::OnRunningMayChange() {
    if (slot_ >= 0 && Engine::HasCurrent()) Engine::Current().PhysicsWorlds().Wake(this);
}

Bounds Collider::WorldBounds() const { return BoundsOf(SpecOf(*this), *this); }

glm::vec3 Collider::ClosestPoint(const glm::vec3& p) const { return ClosestPointOn(SpecOf(*this), *this, p); }

}  // namespace engine

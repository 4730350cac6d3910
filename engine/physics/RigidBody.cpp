/*
 * Exposes the body's settings by name and reports to the physics system, on creation and
 * destruction alike, that the owner's colliders may need different handling.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Engine.h"
#include "engine/data/Fields.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void RigidBody::Reflect(Fields& f) {
    f("isKinematic", isKinematic);
    f("useGravity", useGravity);
    f("mass", mass);
    f("velocity", velocity);
}

void RigidBody::OnCreate() { Engine::Current().PhysicsWorlds().BodyChanged(Owner()); }

void RigidBody::OnDestroyed() { Engine::Current().PhysicsWorlds().BodyChanged(Owner()); }

}  // namespace engine

/*
 * Plays a random footstep clip at this object's position when its trigger meets a collider tagged
 * Ground.
 */
#include "player/PlayerFootstep.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

ENGINE_REGISTER_COMPONENT(PlayerFootstep);

void PlayerFootstep::Reflect(engine::Fields& f) { f("footSteps", footSteps); }

void PlayerFootstep::OnEnterTrigger(const engine::Contact& c) {
    // The null test must come first, since the tag is read through other.
    if (c.other == nullptr || !c.other->Owner()->CompareTag("Ground")) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->RandomPlay3DSound(footSteps, Owner()->Position(), 0.05f);
}

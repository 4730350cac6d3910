/*
 * Plays a 3D thud at this object's position when its trigger meets a collider tagged Ground; other
 * contacts stay silent.
 */
#include "player/MonsterFootstep.h"

#include "core/AudioManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

ENGINE_REGISTER_COMPONENT(MonsterFootstep);

void MonsterFootstep::OnEnterTrigger(const engine::Contact& c) {
    if (c.other == nullptr || !c.other->Owner()->CompareTag("Ground")) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->Play3DSound("Popup4b", Owner()->Position(), 0.3f);
}

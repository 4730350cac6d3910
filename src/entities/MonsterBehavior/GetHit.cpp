/*
 * Plays the hit animation, then counts frame time until the stagger is over and asks for patrol.
 */
#include "entities/MonsterBehavior/GetHit.h"

#include "core/StateMachine.h"
#include "engine/core/Engine.h"
#include "entities/Monsters.h"

namespace MonsterBehavior {

void GetHit::Enter() { monster->SetTrigger("Hit"); }

void GetHit::Tick() {
    timer += engine::Engine::Current().Time().delta;
    if (timer <= StaggerTime) return;
    // Cleared here so the next stagger starts from zero.
    timer = 0.0f;
    if (StateMachine* sm = monster->stateMachine.Get()) sm->ChangeState(static_cast<int>(Monsters::MonsterStateEnum::巡逻));
}

}  // namespace MonsterBehavior

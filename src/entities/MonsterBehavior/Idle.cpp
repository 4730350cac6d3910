/*
 * Stops the walk and requests patrol from within Enter; without a state machine the monster simply
 * stays idle.
 */
#include "entities/MonsterBehavior/Idle.h"

#include "core/StateMachine.h"
#include "entities/Monsters.h"

namespace MonsterBehavior {

void Idle::Enter() {
    monster->SetMoving(false);
    if (StateMachine* sm = monster->stateMachine.Get()) sm->ChangeState(static_cast<int>(Monsters::MonsterStateEnum::巡逻));
}

}  // namespace MonsterBehavior

#include "entities/MonsterBehavior/Patrol.h"

#include "core/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "entities/Monsters.h"
#include "entities/RandomPositionFinder.h"
#include "navigation/PathfindingAgent.h"

namespace MonsterBehavior {

void Patrol::Enter() {
    const glm::vec3 here = monster->Owner()->Position();
    const RandomPositionFinder* finder = monster->randomPositionFinder.Get();
    monster->RequestPathTo(finder != nullptr ? finder->FindRandomPosition(here) : here);
}

void Patrol::Tick() {
    if (!monster->isPlayerDetected) return;
    if (StateMachine* sm = monster->stateMachine.Get()) sm->ChangeState(static_cast<int>(Monsters::MonsterStateEnum::跟随));
    engine::Log::Info("切换追击玩家的状态");
}

void Patrol::Exit() {
    monster->SetMoving(false);
    // A path answer still on its way belongs to this state; the next one must not walk it.
    if (PathfindingAgent* agent = monster->pathfindingAgent.Get()) agent->CancelPath();
}

}  // namespace MonsterBehavior

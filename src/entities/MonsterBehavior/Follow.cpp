/*
 * Asks for a path to the player on entry, then tests in each physics step whether he is close
 * enough to attack or has been lost. Leaving the state stops the walk and cancels the pending
 * path.
 */
#include "entities/MonsterBehavior/Follow.h"

#include "core/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "entities/Monsters.h"
#include "navigation/PathfindingAgent.h"

#include <glm/geometric.hpp>

#include <vector>

namespace MonsterBehavior {

void Follow::Enter() {
    if (engine::SceneObject* player = monster->playerTarget.Get()) monster->RequestPathTo(player->Position());
}

void Follow::PhysicsTick() {
    StateMachine* sm = monster->stateMachine.Get();
    if (sm == nullptr) return;
    const glm::vec3 here = monster->Owner()->Position();
    engine::SceneObject* player = monster->playerTarget.Get();
    // With no player this falls back to the monster's own position; the null test below handles
    // that case first.
    const glm::vec3 there = player != nullptr ? player->Position() : here;

    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphere(here + glm::vec3(0.0f, 0.5f, 0.0f), monster->attackRange, found);
    for (engine::Collider* c : found) {
        if (!c->Owner()->CompareTag("Player")) continue;
        // The lost-target test below still runs after this, so a dead player within reach leads to
        // the idle request as well.
        sm->ChangeState(static_cast<int>(Monsters::MonsterStateEnum::攻击));
        engine::Log::Info("进入攻击范围");
        break;
    }

    // A target that is gone counts as lost.
    if (player == nullptr || glm::distance(here, there) > LeashDistance || Monsters::IsPlayerDead(player)) {
        // The target and the flag are cleared before the switch: idle passes straight on to
        // patrol, which would start the chase again while isPlayerDetected is true.
        monster->playerTarget.Reset();
        monster->isPlayerDetected = false;
        sm->ChangeState(static_cast<int>(Monsters::MonsterStateEnum::待机));
        engine::Log::Info("怪物锁定解除");
    }
}

void Follow::Exit() {
    monster->SetMoving(false);
    // A path answer still on its way belongs to this state; the next one must not walk it.
    if (PathfindingAgent* agent = monster->pathfindingAgent.Get()) agent->CancelPath();
}

}  // namespace MonsterBehavior

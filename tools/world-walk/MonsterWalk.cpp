/*
 * Drives the game's own monster spawner from a test walk and reads back what it produced. The
 * constructor puts the spawner in the scene and ties it to terrain chunk updates, and Step then
 * asks it for a refresh on a timer. Count and FaceFight only read the spawner's monster list,
 * skipping entries that are gone. All three use manager_ unchecked, so the spawner's object must
 * stay alive as long as they are called.
 */
#include "MonsterWalk.h"

#include "GameConfig/GameResourcesConfig.h"
#include "core/StateMachine.h"
#include "entities/MonsterManager.h"
#include "entities/Monsters.h"
#include "entities/RandomPositionFinder.h"
#include "game/GameManager.h"
#include "world/TerrainManager.h"

#include "engine/core/Engine.h"
#include "engine/physics/CharacterMover.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

engine::SceneObject* MonsterWalk::MakePlayer(engine::Engine& engine, const glm::vec3& at) {
    GameManager* gm = GameManager::Instance();
    const GameResourcesConfig* res = gm != nullptr ? gm->gameResourcesConfig.get() : nullptr;
    if (res == nullptr || !res->player) return nullptr;
    engine::SceneObject* player = engine.Instantiate(*res->player);
    player->SetPosition(at);
    // Still until the walk stands it on the ground the first pass builds.
    if (auto* mover = player->Get<engine::CharacterMover>()) mover->Hold(true);
    return player;
}

MonsterWalk::MonsterWalk(engine::Engine& engine, TerrainManager& terrain, float cycleSeconds)
    : cycleSeconds_(cycleSeconds) {
    engine::SceneObject* world = engine.CreateObject("WorldManager");
    world->Add<RandomPositionFinder>();
    manager_ = world->Add<MonsterManager>();
    // The terrain keeps the callback, so it captures a handle, not this or the raw pointer, and
    // does nothing once the manager is gone.
    const engine::Handle<MonsterManager> manager(manager_);
    terrain.AddUpdateChunkEvent([manager] {
        if (MonsterManager* m = manager.Get()) m->UpdateMonsterEntity();
    });
}

void MonsterWalk::Step(float dt) {
    timer_ += dt;
    if (timer_ < cycleSeconds_) return;
    // The overshoot is dropped and a long step gives one refresh: with a 10 s cycle and 0.3 s
    // steps, refreshes come every 10.2 s.
    timer_ = 0.0f;
    manager_->RefreshMonsterEntity();
}

MonsterWalk::Counts MonsterWalk::Count() const {
    Counts c;
    for (const auto& h : manager_->monsterEntities) {
        const Monsters* m = h ? h->Get<Monsters>() : nullptr;
        if (m == nullptr) continue;
        if (m->IsDie() || m->IsRemoving()) {
            ++c.dead;
            continue;
        }
        ++c.alive;
        switch (static_cast<Monsters::MonsterStateEnum>(m->stateMachine->GetCurrentState())) {
        case Monsters::MonsterStateEnum::跟随: ++c.chasing; break;
        case Monsters::MonsterStateEnum::攻击: ++c.attacking; break;
        // Any other state lands here, so the three state counts add up to alive.
        default: ++c.patrolling; break;
        }
    }
    return c;
}

bool MonsterWalk::FaceFight(engine::SceneObject& camera, const engine::SceneObject& player) const {
    const engine::SceneObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& h : manager_->monsterEntities) {
        const Monsters* m = h ? h->Get<Monsters>() : nullptr;
        if (m == nullptr || m->IsDie() || !m->isPlayerDetected) continue;
        const float d = glm::distance(m->Owner()->Position(), player.Position());
        if (d < best) best = d, nearest = m->Owner();
    }
    if (nearest == nullptr) return false;
    glm::vec3 to = nearest->Position() - player.Position();
    to.y = 0.0f;
    // A monster straight above or below leaves no horizontal direction to normalize, so +x stands
    // in.
    to = glm::length(to) > 1e-3f ? glm::normalize(to) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), to));
    const glm::vec3 target = (player.Position() + nearest->Position()) * 0.5f + glm::vec3(0, 0.8f, 0);
    // Player at the origin, monster at (4, 0, 0): side is (0, 0, -1), the eye (-5.5, 3.5, -2.5)
    // and the target (2, 0.8, 0).
    const glm::vec3 eye = player.Position() - to * 5.5f + side * 2.5f + glm::vec3(0, 3.5f, 0);
    camera.SetPosition(eye);
    camera.SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
    return true;
}

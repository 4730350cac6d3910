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
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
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
    const engine::Handle<MonsterManager> manager(manager_);
    terrain.AddUpdateChunkEvent([manager] {
        if (MonsterManager* m = manager.Get()) m->UpdateMonsterEntity();
    });
}

void MonsterWalk::Step(float dt) {
    timer_ += dt;
    if (timer_ < cycleSeconds_) return;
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
    to = glm::length(to) > 1e-3f ? glm::normalize(to) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), to));
    const glm::vec3 target = (player.Position() + nearest->Position()) * 0.5f + glm::vec3(0, 0.8f, 0);
    const glm::vec3 eye = player.Position() - to * 5.5f + side * 2.5f + glm::vec3(0, 3.5f, 0);
    camera.SetPosition(eye);
    camera.SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
    return true;
}

namespace {
constexpr float kLookAhead = 1.2f;   // what stands this near ahead is walked round
constexpr float kBodyRadius = 0.3f;  // the player's half width: rays at the middle and both shoulders

bool Within(const engine::SceneObject* o, const engine::SceneObject& root) {
    for (; o != nullptr; o = o->Parent())
        if (o == &root) return true;
    return false;
}

glm::vec3 Turned(const glm::vec3& heading, float degrees) {
    return glm::vec3(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * heading);
}
}  // namespace

bool MonsterWalk::Clear(const engine::SceneObject& player, const glm::vec3& direction) const {
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), direction));
    engine::RaycastHit hits[8];
    for (const float s : {0.0f, kBodyRadius, -kBodyRadius}) {
        const glm::vec3 from = player.Position() + glm::vec3(0, 0.5f, 0) + side * s;
        const int n = engine::Physics::Raycast(from, direction, kLookAhead, hits, 8, engine::kAllLayers,
                                               engine::TriggerPolicy::Ignore);
        for (int i = 0; i < n; ++i) {
            const engine::SceneObject* o = hits[i].collider != nullptr ? hits[i].collider->Owner() : nullptr;
            // The ground ahead, the player itself, its drops and the monsters coming for it never block.
            if (o == nullptr || Within(o, player) || o->CompareTag("Ground") ||
                o->CompareTag("DropItem") || o->Get<Monsters>() != nullptr)
                continue;
            return false;
        }
    }
    return true;
}

glm::vec3 MonsterWalk::WalkStep(const engine::SceneObject& player, const glm::vec3& heading, float speed, float dt) {
    if (speed <= 0.0f || dt <= 0.0f) return glm::vec3(0.0f);
    const glm::vec3 at = player.Position();
    if (!started_) started_ = true, checkedFrom_ = at;
    if (backing_ > 0.0f) {
        backing_ -= dt;
        return -Turned(heading, turn_) * (speed * 0.5f * dt);
    }
    // Back towards the heading once the way there is free (a turn forced by a block is held a while).
    turnedFor_ = std::max(0.0f, turnedFor_ - dt);
    static constexpr float kTurns[] = {0, 30, -30, 60, -60, 90, -90, 135, -135, 180};
    if (turnedFor_ <= 0.0f && Clear(player, heading)) {
        turn_ = 0.0f;
    } else if (!Clear(player, Turned(heading, turn_))) {
        for (const float t : kTurns)
            if (Clear(player, Turned(heading, turn_ + t))) {
                turn_ += t;
                break;
            }
    }
    turn_ = std::remainder(turn_, 360.0f);
    // Stopped all the same (wedged between two things the rays slipped past): back off, then turn.
    sinceCheck_ += dt;
    if (sinceCheck_ >= 0.5f) {
        const glm::vec2 moved(at.x - checkedFrom_.x, at.z - checkedFrom_.z);
        if (glm::length(moved) < 0.3f * speed * sinceCheck_) {
            ++blocks_;
            backing_ = 0.4f;
            turn_ += (blocks_ % 2 ? 1.0f : -1.0f) * 90.0f;
            turnedFor_ = 1.5f;
        } else {
            blocks_ = 0;
        }
        sinceCheck_ = 0.0f;
        checkedFrom_ = at;
    }
    return Turned(heading, turn_) * (speed * dt);
}

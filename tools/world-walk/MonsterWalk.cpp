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

namespace {
constexpr float kLookAhead = 1.2f;   // what stands this near ahead is walked round
constexpr float kBodyRadius = 0.3f;  // the player's half width: rays at the middle and both shoulders
constexpr float kSteepest = 0.7f;    // the cosine of the steepest ground it walks up
constexpr float kMeetRange = 15.0f;  // a monster this near is walked up to
constexpr float kStandHunted = 6.0f; // seconds it stands while hunted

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
            // Ground it can walk up, the player itself, its drops and the monsters coming for it never block;
            // a bank too steep to climb does.
            if (o == nullptr || Within(o, player) || o->CompareTag("DropItem") || o->Get<Monsters>() != nullptr) continue;
            if (o->CompareTag("Ground") && hits[i].normal.y >= kSteepest) continue;
            return false;
        }
    }
    return true;
}

glm::vec3 MonsterWalk::WalkStep(const engine::SceneObject& player, const glm::vec3& outwards, float speed, float dt) {
    if (speed <= 0.0f || dt <= 0.0f) return glm::vec3(0.0f);
    const glm::vec3 at = player.Position();
    // Meeting the monsters: towards the nearest one in sight that has not noticed the player yet; standing
    // while one hunts it, for a few seconds, so it comes and strikes; then on outwards for a while.
    glm::vec3 heading = outwards;
    meetPause_ = std::max(0.0f, meetPause_ - dt);
    if (meetPause_ <= 0.0f) {
        bool hunted = false;
        float nearest = kMeetRange;
        for (const auto& h : manager_->monsterEntities) {
            const Monsters* m = h ? h->Get<Monsters>() : nullptr;
            if (m == nullptr || m->IsDie() || m->IsRemoving()) continue;
            hunted = hunted || m->isPlayerDetected;
            glm::vec3 to = m->Owner()->Position() - at;
            to.y = 0.0f;
            if (!m->isPlayerDetected && glm::length(to) < nearest && glm::length(to) > 0.5f)
                nearest = glm::length(to), heading = to / glm::length(to);
        }
        huntedFor_ = hunted ? huntedFor_ + dt : 0.0f;
        if (hunted && huntedFor_ < kStandHunted) return glm::vec3(0.0f);
        if (hunted) meetPause_ = 10.0f, huntedFor_ = 0.0f, heading = outwards;
    }
    const float progress = glm::dot(at, outwards);
    if (!started_) started_ = true, checkedFrom_ = at, blockedAt_ = progress;
    if (backing_ > 0.0f) {
        backing_ -= dt;
        return -Turned(heading, turn_) * (speed * 0.5f * dt);
    }
    // The free way nearest the heading, or while a turn is forced, nearest that turn; round the same side
    // as the last turn first, so it does not swing from one side to the other in front of a trunk.
    turnedFor_ = std::max(0.0f, turnedFor_ - dt);
    const float wanted = turnedFor_ > 0.0f ? turn_ : 0.0f;
    const float side = turn_ < 0.0f ? -1.0f : 1.0f;
    static constexpr float kTurns[] = {0, 30, -30, 60, -60, 90, -90, 120, -120, 150, -150, 180};
    for (const float t : kTurns)
        if (Clear(player, Turned(heading, wanted + side * t))) {
            turn_ = std::remainder(wanted + side * t, 360.0f);
            break;
        }
    // Stopped all the same (wedged in a nook the rays see no way out of): back off, then walk along it,
    // longer each time in a row, to one side and then the other.
    sinceCheck_ += dt;
    if (sinceCheck_ >= 0.5f) {
        const glm::vec2 moved(at.x - checkedFrom_.x, at.z - checkedFrom_.z);
        if (glm::length(moved) < 0.3f * speed * sinceCheck_) {
            ++blocks_;
            blockedAt_ = progress;
            backing_ = 0.4f;
            turn_ = (blocks_ % 2 ? 90.0f : -90.0f);
            turnedFor_ = 2.0f * static_cast<float>((blocks_ + 1) / 2);
        }
        sinceCheck_ = 0.0f;
        checkedFrom_ = at;
    }
    // Well past where it was last stopped: the next block starts the count again.
    if (progress > blockedAt_ + 4.0f) blocks_ = 0;
    return Turned(heading, turn_) * (speed * dt);
}

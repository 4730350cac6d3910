#pragma once
// A monster: level-scaled attributes, an HP bar over it, a path agent and six behaviour states. It looks for
// the living player within 5 units every physics step, takes hits into the hit state, dies at HP 0 with its
// drops and vanishes 3 s later; it despawns when the chunk under it is hidden or gone.
#include "data/GameAttribute.h"
#include "entities/Entity.h"

#include <glm/vec3.hpp>

namespace engine {
class Animator;
class Collider;
class SceneObject;
}  // namespace engine
class Damage;
class MonsterHPWorldPopupUIView;
class PathfindingAgent;
class RandomPositionFinder;
class StateMachine;

class Monsters : public Entity {
public:
    enum class MonsterStateEnum { 待机 = 0, 巡逻 = 1, 跟随 = 2, 攻击 = 3, 受击 = 4, 死亡 = 5 };

    // Radius within which the living player is noticed.
    static constexpr float DetectionRadius = 5.0f;

    engine::Handle<engine::Animator> animator;
    // Deep copy, never the configuration's record.
    GameAttribute monsterAttribute;
    engine::Handle<engine::SceneObject> hpPos;
    engine::Handle<MonsterHPWorldPopupUIView> hpView;
    bool isDie = false;
    float attackRange = 0.5f;
    engine::Handle<PathfindingAgent> pathfindingAgent;
    engine::Handle<StateMachine> stateMachine;
    engine::Handle<RandomPositionFinder> randomPositionFinder;
    bool isPlayerDetected = false;
    engine::Handle<engine::SceneObject> playerTarget;
    engine::Handle<engine::Collider> attackCollider;
    engine::Handle<Damage> damage;

    // Once, right after the spawner made the monster.
    void InitMonster(int level);
    void InitStateMachine();

    void ResetEntity() override {}
    // The despawn check after each refresh of the shown chunks.
    void UpdateEntity() override;
    void GetHit(const glm::vec3& hitPos, Damage& damage) override;

    // Entered with the death state: collider off, removal, drops.
    void Die();
    // State machine and agent off; the HP bar goes 0.1 s later, the body 3 s later. Once only.
    void DestoryMonster();
    void DetectPlayer();
    bool IsDie() const { return isDie; }
    // Set once removal has been asked for.
    bool IsRemoving() const { return removing_; }

    // A path request from the monster's position, as patrol and follow make it: found -> walking at speed 1,
    // failed or arrived -> idle. Answers reaching a dead or removed monster change nothing.
    void RequestPathTo(const glm::vec3& targetPos);
    // The animator's parameters; nothing without an animator.
    void SetMoving(bool moving);
    void SetTrigger(const char* trigger);
    // Whether the player object's control reports it dead; a player without one counts as alive.
    static bool IsPlayerDead(const engine::SceneObject* player);
    // The level the spawner gave.
    int Level() const { return level_; }

    void Reflect(engine::Fields& f) override;
    void OnPhysicsStep() override { DetectPlayer(); }

private:
    bool removing_ = false;
    int level_ = 1;
};

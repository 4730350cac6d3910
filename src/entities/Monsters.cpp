/*
 * Runs a monster from set-up to removal. InitMonster gathers the components and starts the state
 * machine; after that physics steps drive DetectPlayer, hits arrive in GetHit, and movement goes
 * through RequestPathTo and the animator setters. Death and despawning both end in DestoryMonster,
 * which switches the monster off at once but leaves its object in place for a while. Two flags
 * guard the end of life: isDie turns away further hits, removing_ lets removal run once, and a
 * path answer is dropped when either is set.
 */
#include "entities/Monsters.h"

#include "GameConfig/ItemConfig.h"
#include "core/StateMachine.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "entities/MonsterBehavior/Attack.h"
#include "entities/MonsterBehavior/Die.h"
#include "entities/MonsterBehavior/Follow.h"
#include "entities/MonsterBehavior/GetHit.h"
#include "entities/MonsterBehavior/Idle.h"
#include "entities/MonsterBehavior/Patrol.h"
#include "entities/RandomPositionFinder.h"
#include "game/GameManager.h"
#include "navigation/PathfindingAgent.h"
#include "player/Damage.h"
#include "player/PlayerControl.h"
#include "ui/DamageTextWorldPopupUIView.h"
#include "ui/MonsterHPWorldPopupUIView.h"
#include "ui/UIManager.h"
#include "world/TerrainChunk.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"
#include "world/WorldManager.h"
#include "world/WorldObject.h"

#include <memory>
#include <vector>

ENGINE_REGISTER_COMPONENT(Monsters);

void Monsters::Reflect(engine::Fields& f) {
    Entity::Reflect(f);
    f("hpPos", hpPos);
    f("attackRange", attackRange);
    f("attackCollider", attackCollider);
    f("damage", damage);
}

void Monsters::InitMonster(int level) {
    level_ = level;
    engine::SceneObject* self = Owner();
    self->GetOrAdd<WorldObject>();  // keeps its place in the world when the origin shifts
    animator = self->GetInChildren<engine::Animator>(true);
    // A freshly made monster is set up before its animator has started, and the states set its parameters
    // at once: give the animator its controller now, so none of them is lost.
    if (engine::Animator* a = animator.Get(); a != nullptr && !a->Controller() && !a->controller.empty())
        a->SetController(a->controller);
    if (entityConfig) {
        monsterAttribute = entityConfig->monstersGameAttribute.Clone();
        // The clone already counts as level 1, so the base record is added level - 1 times: level
        // 3 gets two additions, and a level of 1 or less gets none.
        for (int i = 1; i < level; ++i) monsterAttribute.Add(entityConfig->monstersGameAttribute);
    }
    if (UIManager* ui = UIManager::Instance())
        if (auto* view = ui->OpenWorldPopupUIView<MonsterHPWorldPopupUIView>()) {
            hpView = view;
            // The bar hangs on the hpPos marker when the prefab sets one, otherwise on the
            // monster's own object.
            view->SetView(hpPos.Get() != nullptr ? hpPos.Get() : self, level);
        }
    pathfindingAgent = self->GetOrAdd<PathfindingAgent>();
    stateMachine = self->Add<StateMachine>();
    // Cleared first so that the scene-wide search below runs whenever the world manager is absent
    // or has no finder.
    randomPositionFinder = nullptr;
    if (GameManager* gm = GameManager::Instance())
        if (WorldManager* world = gm->worldManager.Get()) randomPositionFinder = world->randomPositionFinder;
    // Without a level's world manager (tools, tests) the one finder of the scene serves.
    if (!randomPositionFinder) randomPositionFinder = engine::Engine::Current().FindFirst<RandomPositionFinder>();
    // The states have to be registered before InitState can select the idle one, and they are
    // built with this monster, so the handles above are filled first.
    InitStateMachine();
    stateMachine->InitState(static_cast<int>(MonsterStateEnum::待机));
    // The attack collider starts disabled, so a new monster does no harm by mere contact.
    if (engine::Collider* c = attackCollider.Get()) c->SetEnabled(false);
    // With a configuration, its range replaces the value reflected into the field; without one the
    // field stays as it was.
    if (entityConfig) attackRange = entityConfig->monsterAttackRange;
}

void Monsters::InitStateMachine() {
    StateMachine* sm = stateMachine.Get();
    if (sm == nullptr) return;
    sm->AddState(static_cast<int>(MonsterStateEnum::待机), std::make_unique<MonsterBehavior::Idle>(this));
    sm->AddState(static_cast<int>(MonsterStateEnum::巡逻), std::make_unique<MonsterBehavior::Patrol>(this));
    sm->AddState(static_cast<int>(MonsterStateEnum::跟随), std::make_unique<MonsterBehavior::Follow>(this));
    sm->AddState(static_cast<int>(MonsterStateEnum::攻击), std::make_unique<MonsterBehavior::Attack>(this));
    sm->AddState(static_cast<int>(MonsterStateEnum::死亡), std::make_unique<MonsterBehavior::Die>(this));
    sm->AddState(static_cast<int>(MonsterStateEnum::受击), std::make_unique<MonsterBehavior::GetHit>(this));
}

// Searches from the given object up through its parents, so a collider on a child of the player
// still finds the control. A null object counts as alive.
bool Monsters::IsPlayerDead(const engine::SceneObject* player) {
    const PlayerControl* control = player != nullptr ? player->GetInParent<PlayerControl>() : nullptr;
    return control != nullptr && control->isDie;
}

void Monsters::DetectPlayer() {
    // Once a player has been noticed the sphere query is skipped, which spares its cost on later
    // physics steps and leaves playerTarget unchanged here.
    if (isPlayerDetected) return;
    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphere(Owner()->Position(), DetectionRadius, found);
    for (engine::Collider* c : found) {
        engine::SceneObject* o = c->Owner();
        // Colliders of a dead player are passed over, so detection stays open and can succeed on a
        // later step.
        if (!o->CompareTag("Player") || IsPlayerDead(o)) continue;
        isPlayerDetected = true;
        playerTarget = o;
        engine::Log::Info("发现玩家" + o->Name());
    }
}

// Applies one hit. The hit state is entered first and the death state afterwards, so a killing
// blow ends in death instead of being overwritten by the hit reaction. HP is not clamped: 10 HP
// and 25 damage leave -15, which passes the test for 0 or less just as an exact 0 does.
void Monsters::GetHit(const glm::vec3& hitPos, Damage& damage) {
    if (isDie) return;
    if (StateMachine* sm = stateMachine.Get()) sm->ChangeState(static_cast<int>(MonsterStateEnum::受击));
    const float finalDamage = damage.GetFinalDamage();
    monsterAttribute.HP.currentValue -= finalDamage;
    // Called after the subtraction, because the bar is handed the whole attribute record and must
    // see the reduced HP.
    if (MonsterHPWorldPopupUIView* view = hpView.Get()) view->ReduceHP(monsterAttribute);
    if (UIManager* ui = UIManager::Instance())
        if (auto* text = ui->OpenWorldPopupUIView<DamageTextWorldPopupUIView>()) text->SetDamage(hitPos, finalDamage);
    if (monsterAttribute.HP.currentValue <= 0.0f) {
        if (StateMachine* sm = stateMachine.Get()) sm->ChangeState(static_cast<int>(MonsterStateEnum::死亡));
        isDie = true;
    }
}

void Monsters::Die() {
    // The attack collider is left out here because DestoryMonster disables it as well, along with
    // the agent and the state machine.
    for (engine::Collider* c : Owner()->GetAll<engine::Collider>())
        if (c != attackCollider.Get()) c->SetEnabled(false);
    DestoryMonster();
    if (!entityConfig) return;
    // The object is only scheduled for destruction at this point, so its position can still be
    // read. Drops appear half a unit above it.
    const glm::vec3 at = Owner()->Position() + glm::vec3(0.0f, 0.5f, 0.0f);
    for (const auto& entry : entityConfig->monstersDropItems) {
        // Entries without an item or without a template for it are skipped; the others yield one
        // object per count, and a count of 0 yields nothing.
        if (!entry.itemConfig || !entry.itemConfig->itemTemplate) continue;
        for (int i = 0; i < entry.number; ++i) WorldFrame::InstantiateDropItem(entry.itemConfig, at);
    }
}

void Monsters::DestoryMonster() {
    // Both Die and UpdateEntity lead here, and a monster can despawn while its body is still
    // waiting to vanish. The flag keeps the destruction from being scheduled a second time.
    if (removing_) return;
    removing_ = true;
    if (StateMachine* sm = stateMachine.Get()) sm->SetEnabled(false);
    if (PathfindingAgent* agent = pathfindingAgent.Get()) {
        agent->isMoving = false;
        agent->SetEnabled(false);
    }
    // A body on its way out strikes no one.
    if (engine::Collider* c = attackCollider.Get()) c->SetEnabled(false);
    engine::Engine& e = engine::Engine::Current();
    // The bar is destroyed through its own object, separately from the body, so it disappears well
    // before the body does.
    if (MonsterHPWorldPopupUIView* view = hpView.Get()) e.DestroyAfter(view->Owner(), 0.1f);
    e.DestroyAfter(Owner(), 3.0f);
}

void Monsters::UpdateEntity() {
    engine::Log::Info("更新怪物实体");
    TerrainManager* terrain = nullptr;
    if (GameManager* gm = GameManager::Instance()) terrain = gm->terrainManager.Get();
    // A null chunk stands for either no terrain manager or no chunk at this position; both count
    // as out of range.
    const std::shared_ptr<TerrainChunk> chunk = terrain != nullptr ? terrain->GetCurrentCoord(Owner()->Position()) : nullptr;
    if (chunk) {
        const engine::SceneObject* shown = chunk->chunkMeshObject.Get();
        // The monster stays only if the chunk has a mesh object and that object is active together
        // with its parents.
        if (shown != nullptr && shown->IsActiveInTree()) return;
    }
    DestoryMonster();
    engine::Log::Info(chunk ? "当前怪物超出范围，销毁（获取区块成功）" : "当前怪物超出范围，销毁（获取区块失败）");
}

// Sends the agent off and returns at once. The callbacks hold a handle instead of a raw pointer,
// because an answer may come after the monster's object is gone.
void Monsters::RequestPathTo(const glm::vec3& targetPos) {
    PathfindingAgent* agent = pathfindingAgent.Get();
    if (agent == nullptr) return;
    const engine::Handle<Monsters> self(this);
    // Only a monster that is still there and alive takes an answer.
    auto live = [self]() -> Monsters* {
        Monsters* m = self.Get();
        return m != nullptr && !m->isDie && !m->removing_ ? m : nullptr;
    };
    // Shared by the last two callbacks, so failure and arrival both return the monster to idle
    // through the same liveness check.
    auto toIdle = [live] {
        if (Monsters* m = live())
            if (StateMachine* sm = m->stateMachine.Get()) sm->ChangeState(static_cast<int>(MonsterStateEnum::待机));
    };
    agent->MoveToTargetAsync(
        Owner()->Position(), targetPos,
        [live] {
            if (Monsters* m = live()) {
                m->SetMoving(true);
                if (PathfindingAgent* a = m->pathfindingAgent.Get()) a->moveSpeed = 1.0f;
            }
        },
        toIdle, toIdle);
}

void Monsters::SetMoving(bool moving) {
    if (engine::Animator* a = animator.Get()) a->SetBool("IsMove", moving);
}

void Monsters::SetTrigger(const char* trigger) {
    if (engine::Animator* a = animator.Get()) a->SetTrigger(trigger);
}

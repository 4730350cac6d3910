// Monsters from their real templates on flat ground with a navigation grid: set-up, hits with the HP bar,
// death with drops, every behaviour state and its transitions, and late path answers after death.
#include "MonsterFixture.h"

#include "GameConfig/ItemConfig.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "entities/DropItems.h"
#include "entities/MonsterBehavior/Attack.h"
#include "player/PlayerControl.h"
#include "player/ProjectileSkill.h"
#include "ui/DamageTextWorldPopupUIView.h"
#include "ui/MonsterHPWorldPopupUIView.h"

#include <glm/geometric.hpp>

#include <map>
#include <stdexcept>
#include <string>

namespace {

TEST_F(MonsterTest, SetUpScalesItsOwnCopyOfTheAttributesAndStartsPatrolling) {
    Monsters* boar = Spawn("Boar", 3);
    // Level 3 of a 50 HP, 6 Attack kind; the configuration keeps its level-1 values.
    EXPECT_EQ(boar->monsterAttribute.HP, GameAttribute::Value(150, 150));
    EXPECT_EQ(boar->monsterAttribute.Attack, GameAttribute::Value(18, 18));
    EXPECT_EQ(boar->entityConfig->monstersGameAttribute.HP, GameAttribute::Value(50, 50));
    EXPECT_FLOAT_EQ(boar->attackRange, boar->entityConfig->monsterAttackRange);

    ASSERT_TRUE(boar->hpView);
    EXPECT_EQ(boar->hpView->monsterLevel->Text(), "3");
    EXPECT_EQ(boar->hpView->target.Get(), boar->hpPos.Get());
    ASSERT_TRUE(boar->attackCollider);
    EXPECT_FALSE(boar->attackCollider->IsEnabled());
    ASSERT_TRUE(boar->randomPositionFinder);

    // Idle passes straight on to patrol, whose path request is pending.
    EXPECT_EQ(StateOf(boar), static_cast<int>(MonsterState::巡逻));
    EXPECT_FALSE(boar->pathfindingAgent->isMoving);
    Settle();
    EXPECT_TRUE(boar->pathfindingAgent->isMoving);
    EXPECT_FLOAT_EQ(boar->pathfindingAgent->moveSpeed, 1.0f);
    const glm::vec3 start = boar->Owner()->Position();
    Frames(30);
    EXPECT_GT(glm::distance(start, boar->Owner()->Position()), 0.3f);
    EXPECT_NEAR(boar->Owner()->Position().y, 0.0f, 1e-3f);  // on the ground
}

// A monster is set up in the frame it is made, before its animator has started: the states' first
// parameters must reach the controller, not be dropped with a warning.
TEST_F(MonsterTest, EveryKindAnimatesFromItsFirstFrame) {
    auto Playing = [](const Monsters* m, const std::string& state) {
        return m->animator->CurrentStateName() == state || m->animator->NextStateName() == state;
    };
    for (const char* kind : {"Boar", "Golem", "Skeleton", "Slime", "Spider", "Wolf", "Wraith", "YoungDragon"}) {
        SCOPED_TRACE(kind);
        log_.Clear();
        Monsters* m = Spawn(kind, 1, {4, 0, 4});
        ASSERT_TRUE(m->animator);
        const auto& controller = m->animator->Controller();
        ASSERT_NE(controller, nullptr);
        for (const char* p : {"IsMove", "Attack", "Hit", "Death"}) EXPECT_GE(controller->ParameterIndex(p), 0) << p;
        Settle();
        Frames(10);
        EXPECT_TRUE(Playing(m, "Walk")) << m->animator->CurrentStateName() << " -> " << m->animator->NextStateName();
        for (const std::string& w : log_.Texts(engine::LogLevel::Warning))
            EXPECT_EQ(w.find("does not exist"), std::string::npos) << w;
        E().Destroy(m->Owner());
        Frames(1);
    }
    // A hit in the frame of the spawn staggers it.
    auto t = E().GetAssets().Load<engine::Template>("GameResources/Entities/Wolf");
    Monsters* wolf = E().Instantiate(*t)->Get<Monsters>();
    wolf->InitMonster(1);
    Hit(wolf, 1);
    Frames(2);
    EXPECT_TRUE(Playing(wolf, "Hit")) << wolf->animator->CurrentStateName() << " -> " << wolf->animator->NextStateName();
}

TEST_F(MonsterTest, HitsStaggerLowerHpAndTheLastOneDropsTheLoot) {
    Monsters* boar = Spawn("Boar", 1, {2, 0, 3});
    Settle();
    engine::Handle<engine::SceneObject> bar = boar->hpView->Owner();
    engine::Handle<engine::SceneObject> body = boar->Owner();

    Hit(boar, 20);
    EXPECT_EQ(StateOf(boar), static_cast<int>(MonsterState::受击));
    EXPECT_FLOAT_EQ(boar->monsterAttribute.HP.currentValue, 30.0f);
    EXPECT_FLOAT_EQ(boar->hpView->progressBar->slider->fillAmount, 0.6f);
    auto numbers = E().FindAll<DamageTextWorldPopupUIView>();
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->damage->Text(), "20");

    // A second hit within the stagger still counts but does not restart it.
    Wait(0.2);
    Hit(boar, 15);
    EXPECT_EQ(StateOf(boar), static_cast<int>(MonsterState::受击));
    EXPECT_FLOAT_EQ(boar->monsterAttribute.HP.currentValue, 15.0f);
    Wait(0.18);
    EXPECT_EQ(StateOf(boar), static_cast<int>(MonsterState::受击));
    Wait(0.05);
    EXPECT_EQ(StateOf(boar), static_cast<int>(MonsterState::巡逻));

    // 30 on 15 HP: below zero, dead, the drops half a unit above it.
    const glm::vec3 at = boar->Owner()->Position();
    Hit(boar, 30);
    EXPECT_FLOAT_EQ(boar->monsterAttribute.HP.currentValue, -15.0f);
    EXPECT_TRUE(boar->IsDie());
    EXPECT_EQ(StateOf(boar), static_cast<int>(MonsterState::死亡));
    EXPECT_FALSE(boar->stateMachine->IsEnabled());
    EXPECT_FALSE(boar->pathfindingAgent->IsEnabled());
    EXPECT_FALSE(boar->Owner()->Get<engine::CapsuleCollider>()->IsEnabled());
    std::map<std::string, int> dropped;
    for (DropItems* d : E().FindAll<DropItems>()) {
        ++dropped[d->ItemConfig()->itemName];
        EXPECT_LT(glm::distance(d->Owner()->Position(), at + glm::vec3(0, 0.5f, 0)), 1e-4f);
    }
    EXPECT_EQ(dropped, (std::map<std::string, int>{{"生肉", 2}, {"兽皮", 1}}));

    // The body takes no more hits while it lies there.
    Hit(boar, 30);
    EXPECT_FLOAT_EQ(boar->monsterAttribute.HP.currentValue, -15.0f);
    EXPECT_EQ(E().FindAll<DamageTextWorldPopupUIView>().size(), 3u);

    Wait(0.12);
    EXPECT_TRUE(bar.IsNone());
    EXPECT_FALSE(body.IsNone());
    Wait(2.9);
    EXPECT_TRUE(body.IsNone());
}

TEST_F(MonsterTest, AMonsterWithoutAnHpBarStillFightsAndDies) {
    auto& views = UI().uiConfig->all_View;
    views.erase(std::remove_if(views.begin(), views.end(),
                               [](const auto& v) { return v.name == "MonsterHPWorldPopupUIView"; }),
                views.end());
    Monsters* slime = Spawn("Slime", 1);
    EXPECT_FALSE(slime->hpView);
    Hit(slime, 10);
    EXPECT_EQ(StateOf(slime), static_cast<int>(MonsterState::受击));
    Hit(slime, 25);
    EXPECT_TRUE(slime->IsDie());
}

TEST_F(MonsterTest, NoticesTheLivingPlayerWithinFiveUnitsChasesAndStrikesOnce) {
    // Level 2, yet the strike carries the kind's base attack.
    Monsters* boar = Spawn("Boar", 2);
    Settle();
    PlacePlayer({5.4f, 0.5f, 0});  // collider's near side 5.1 away
    E().PhysicsStep();
    EXPECT_FALSE(boar->isPlayerDetected);

    PlacePlayer({5.2f, 0.5f, 0});  // 4.9
    E().PhysicsStep();
    EXPECT_TRUE(boar->isPlayerDetected);
    EXPECT_EQ(boar->playerTarget.Get(), player);
    EXPECT_EQ(log_.Count("发现玩家Player"), 1);
    // The switch comes in the next frame, whatever the patrol path is doing.
    Frames(1);
    EXPECT_EQ(StateOf(boar), static_cast<int>(MonsterState::跟随));
    EXPECT_EQ(log_.Count("切换追击玩家的状态"), 1);

    ASSERT_TRUE(WaitFor(boar, MonsterState::攻击, 8.0));
    EXPECT_EQ(log_.Count("进入攻击范围"), 1);
    // Facing the player, upright.
    const glm::vec3 forward = boar->Owner()->Forward();
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    const glm::vec3 to = glm::normalize(player->Position() - boar->Owner()->Position());
    EXPECT_GT(glm::dot(forward, glm::normalize(glm::vec3(to.x, 0, to.z))), 0.999f);

    auto* attack = static_cast<MonsterBehavior::Attack*>(boar->stateMachine->currentState);
    EXPECT_EQ(attack->currentPhase, MonsterBehavior::Attack::AttackPhase::Windup);
    EXPECT_FALSE(boar->attackCollider->IsEnabled());
    Wait(0.21);
    EXPECT_NE(attack->currentPhase, MonsterBehavior::Attack::AttackPhase::Windup);
    EXPECT_TRUE(boar->attackCollider->IsEnabled());
    EXPECT_EQ(boar->damage->currentHitType, Damage::HitType::玩家);
    Wait(0.3);
    EXPECT_EQ(receiver->hits, (std::vector<float>{6.0f}));
    EXPECT_EQ(attack->currentPhase, MonsterBehavior::Attack::AttackPhase::Recovery);

    // 0.8 s after the strike: back to patrol, trigger off; one hit for the whole strike.
    ASSERT_TRUE(WaitFor(boar, MonsterState::巡逻, 0.6));
    EXPECT_FALSE(boar->attackCollider->IsEnabled());
    EXPECT_EQ(receiver->hits.size(), 1u);
}

// A slow machine's long frames: the strike's short armed window still hits the player once.
TEST_F(MonsterTest, AStrikeLandsOnceAtLongFrames) {
    for (float dt : {0.1f, 0.2f, 0.5f}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        receiver->hits.clear();
        Monsters* boar = Spawn("Boar", 1);
        Settle();
        PlacePlayer({5.2f, 0.5f, 0});
        E().PhysicsStep();
        ASSERT_TRUE(boar->isPlayerDetected);
        Frames(1);
        ASSERT_TRUE(WaitFor(boar, MonsterState::攻击, 8.0));
        for (int i = 0; i < 40 && StateOf(boar) == static_cast<int>(MonsterState::攻击); ++i) {
            Settle();
            E().Frame(dt);
        }
        EXPECT_NE(StateOf(boar), static_cast<int>(MonsterState::攻击));
        EXPECT_EQ(receiver->hits.size(), 1u);
        E().Destroy(boar->Owner());
        PlacePlayer({40, 0.5f, 40});
        Frames(2);
    }
}

// The chase's path can be answered after the player has stepped into reach: the strike is not walked
// through nor cut short by it.
TEST_F(MonsterTest, AChasePathAnsweredOnceTheAttackHasBegunIsDropped) {
    Monsters* boar = Spawn("Boar", 1);
    Settle();
    PlacePlayer({4.5f, 0.5f, 0});
    E().PhysicsStep();
    Frames(1);
    ASSERT_EQ(StateOf(boar), static_cast<int>(MonsterState::跟随));  // its path is being searched
    PlacePlayer(boar->Owner()->Position() + glm::vec3(1.2f, 0.5f, 0));
    E().PhysicsStep();
    ASSERT_EQ(StateOf(boar), static_cast<int>(MonsterState::攻击));
    const glm::vec3 at = boar->Owner()->Position();
    Settle();
    Wait(0.5);
    EXPECT_EQ(StateOf(boar), static_cast<int>(MonsterState::攻击));
    EXPECT_FALSE(boar->pathfindingAgent->isMoving);
    EXPECT_LT(glm::distance(boar->Owner()->Position(), at), 1e-3f);
    EXPECT_NE(boar->animator->CurrentStateName(), "Walk");
    EXPECT_EQ(receiver->hits.size(), 1u);
}

TEST_F(MonsterTest, APlayerBeyondFifteenUnitsIsForgotten) {
    Monsters* wolf = Spawn("Wolf", 1);
    Settle();
    PlacePlayer({4, 0.5f, 0});
    E().PhysicsStep();
    Frames(1);
    ASSERT_EQ(StateOf(wolf), static_cast<int>(MonsterState::跟随));

    PlacePlayer({wolf->Owner()->Position().x + 16, 0.5f, 0});
    E().PhysicsStep();
    EXPECT_FALSE(wolf->isPlayerDetected);
    EXPECT_TRUE(wolf->playerTarget.IsNone());
    EXPECT_EQ(log_.Count("怪物锁定解除"), 1);
    EXPECT_EQ(StateOf(wolf), static_cast<int>(MonsterState::巡逻));  // through idle
}

// A chase whose path search throws gets its failure back like any failed search: the monster gives up
// the chase through idle instead of waiting for an answer that never comes.
TEST_F(MonsterTest, AChaseWhoseSearchThrowsGoesBackToPatrol) {
    struct Restore {
        ~Restore() { AsyncPathfinding::SetSearch({}); }
    } restore;
    Monsters* wolf = Spawn("Wolf", 1);
    Settle();
    AsyncPathfinding::SetSearch([](const glm::vec3&, const glm::vec3&, NavigationGrids&) -> std::optional<NavigationPath> {
        throw std::runtime_error("grid torn");
    });
    PlacePlayer({4, 0.5f, 0});
    E().PhysicsStep();
    Frames(1);
    ASSERT_EQ(StateOf(wolf), static_cast<int>(MonsterState::跟随));
    Settle();
    EXPECT_EQ(StateOf(wolf), static_cast<int>(MonsterState::巡逻));
    EXPECT_TRUE(log_.Contains("path search failed: grid torn"));
}

TEST_F(MonsterTest, LatePathAnswersNeverMoveOrRestateARemovedMonster) {
    enum class End { Killed, Despawned };
    for (End end : {End::Killed, End::Despawned}) {
        SCOPED_TRACE(static_cast<int>(end));
        Monsters* m = Spawn("Skeleton", 1, {1, 0, 1});
        // The patrol request is still out when the monster goes.
        if (end == End::Killed) Hit(m, 1000);
        else m->DestoryMonster();
        const int state = StateOf(m);
        const glm::vec3 at = m->Owner()->Position();
        Settle();
        Frames(20);
        EXPECT_EQ(StateOf(m), state);
        EXPECT_FALSE(m->pathfindingAgent->isMoving);
        EXPECT_EQ(m->Owner()->Position(), at);
        m->DestoryMonster();  // asked again: nothing new
    }
}

}  // namespace

namespace {

TEST_F(MonsterTest, AMonsterKeepsItsWorldPlaceAcrossAnOriginShift) {
    Monsters* boar = Spawn("Boar", 1, {3, 0, 4});
    Settle();
    Frames(10);  // walking its patrol path
    const glm::vec3 world = WorldFrame::ToWorld(boar->Owner()->Position());
    WorldFrame::SetWorldTerrainOffset({512, 0, -512});
    WorldFrame::RaiseWorldOffset();
    EXPECT_LT(glm::distance(WorldFrame::ToWorld(boar->Owner()->Position()), world), 1e-3f);
    // The path's waypoints stay in the world frame, so the walk goes on where it was heading.
    ASSERT_TRUE(boar->pathfindingAgent->isMoving);
    const auto& path = *boar->pathfindingAgent->movePath;
    const glm::vec3 goal = path[static_cast<size_t>(boar->pathfindingAgent->currentTargetIndex)].worldPosition;
    const float before = glm::distance(glm::vec2(world.x, world.z), glm::vec2(goal.x, goal.z));
    Frames(5);
    const glm::vec3 now = WorldFrame::ToWorld(boar->Owner()->Position());
    EXPECT_LT(glm::distance(glm::vec2(now.x, now.z), glm::vec2(goal.x, goal.z)), before);
}

}  // namespace

namespace {

TEST_F(MonsterTest, ADeadPlayerIsNeitherNoticedNorStruck) {
    auto t = E().GetAssets().Load<engine::Template>("GameResources/Characters/Player");
    engine::SceneObject* hero = E().Instantiate(*t);
    E().Destroy(player);
    player = hero;
    auto* control = hero->Get<PlayerControl>();
    ASSERT_NE(control, nullptr);
    E().RunPendingStarts();
    Monsters* boar = Spawn("Boar", 1);
    Settle();

    control->isDie = true;
    PlacePlayer({3, 0, 0});
    Frames(5);
    EXPECT_FALSE(boar->isPlayerDetected);

    control->isDie = false;
    Frames(2);
    ASSERT_EQ(StateOf(boar), static_cast<int>(MonsterState::跟随));
    // Dies right beside it: the chase enters the attack and leaves it in the same step, without a strike.
    const float hp = control->playerAttribute.HP.currentValue;
    control->isDie = true;
    PlacePlayer(boar->Owner()->Position() + glm::vec3(1.0f, 0, 0));
    log_.Clear();
    E().PhysicsStep();
    EXPECT_EQ(log_.Count("进入攻击范围"), 1);
    EXPECT_EQ(log_.Count("怪物锁定解除"), 1);
    EXPECT_EQ(StateOf(boar), static_cast<int>(MonsterState::巡逻));
    EXPECT_FALSE(boar->isPlayerDetected);
    Frames(90);
    EXPECT_FALSE(boar->attackCollider->IsEnabled());
    EXPECT_EQ(control->playerAttribute.HP.currentValue, hp);
    EXPECT_FALSE(boar->isPlayerDetected);
}

TEST_F(MonsterTest, AMonsterWithASkillCastsItWithItsLevelledAttributes) {
    player->Get<engine::BoxCollider>()->size = {0.6f, 3.0f, 0.6f};
    Monsters* spider = Spawn("Spider", 2);  // 8 Attack at level 1
    Settle();
    PlacePlayer({4.5f, 0.5f, 0});
    E().PhysicsStep();
    Frames(1);
    ASSERT_TRUE(WaitFor(spider, MonsterState::攻击, 1.0));
    Wait(0.21);
    EXPECT_FALSE(spider->attackCollider->IsEnabled());
    auto shots = E().FindAll<ProjectileSkill>();
    ASSERT_EQ(shots.size(), 1u);
    Damage* volume = shots[0]->Owner()->GetInChildren<Damage>();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->attackerAttribute.Attack.currentValue, 16.0f);
    EXPECT_EQ(volume->currentHitType, Damage::HitType::玩家);
    Wait(1.0);
    EXPECT_EQ(receiver->hits, (std::vector<float>{16.0f}));
    EXPECT_FALSE(spider->attackCollider->IsEnabled());
}

}  // namespace

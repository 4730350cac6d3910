// Casting and flying projectiles through real frames and physics steps: the shot patterns, straight and
// homing flight, one hit per shot, what a hit leaves behind, lifetimes, and whom each side's shots strike.
#include "support/EngineFixture.h"
#include "tests/physics/PhysicsScene.h"

#include "GameConfig/EntityConfig.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LocalConfigGroup.h"
#include "GameConfig/SkillConfig.h"
#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/scene/Template.h"
#include "entities/Monsters.h"
#include "game/GameManager.h"
#include "player/PlayerHitReceiver.h"
#include "player/ProjectileSkill.h"
#include "player/Skill.h"
#include "player/TrackingProjectileSkill.h"
#include "world/WorldObject.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace physics_test;

namespace {

// Counts the hits and leaves the Damage untouched, so a test sees whether the player was struck
// and nothing else happens to it.
struct HitPlayer : PlayerHitReceiver {
    int hits = 0;
    void GetHit(const glm::vec3&, Damage&) override { ++hits; }
};

struct HitEntity : Entity {
    int hits = 0;
    void ResetEntity() override {}
    void UpdateEntity() override {}
    void GetHit(const glm::vec3&, Damage&) override { ++hits; }
};

// A monster that only counts its hits: the behaviour around it is not what these tests look at.
struct HitMonster : Monsters {
    int hits = 0;
    // Final damage of the latest hit. Each new hit overwrites it, so a test reads it before the
    // next shot lands.
    float dealt = 0.0f;
    void GetHit(const glm::vec3&, Damage& d) override {
        ++hits;
        dealt = d.GetFinalDamage();
    }
    // Replaces the monster's own physics step with nothing, so that step cannot carry the target
    // away from where a test placed it.
    void OnPhysicsStep() override {}
};

// Heading in degrees around the vertical: 0 along +z, 90 along +x, negative toward -x. Height and
// length drop out of the result, so it takes a displacement as well as a unit vector. Values wrap
// at 180.
float YawOf(const glm::vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

class SkillTest : public EngineTest {
protected:
    // With both attack values at 10, a hit without a held item comes to 10, the figure the
    // held-stack test builds on.
    SkillTest() {
        caster = E().CreateObject("caster");
        attacker.Attack = {10, 10};
    }

    // Sets just what the tests vary, plus the assets a shot needs. The rest stays at SkillConfig's
    // defaults, so the waiting times in the tests, such as one second for about 10 units, depend
    // on those defaults.
    std::shared_ptr<SkillConfig> Config(SkillConfig::SkillType type, int n = 1, float spread = 90.0f, bool track = false) {
        auto c = std::make_shared<SkillConfig>();
        c->skillType = type;
        c->multiNumber = n;
        c->spreadAngle = spread;
        c->isTrack = track;
        c->flightEntity = E().GetAssets().Load<engine::Template>("GameResources/Skills/Fireball");
        c->hitEffect = E().GetAssets().Load<engine::Template>("GameResources/Effects/SkillHit");
        c->hitAudioClip = "Sounds/SkillHit";
        return c;
    }

    // Puts a T on a box one unit wide and deep and two high, centred on the given point. A target
    // at z 8 therefore has its near face at 7.5. Types not derived from Entity get no config, and
    // kind has no effect on them.
    template <class T>
    T* Target(const std::string& name, const glm::vec3& at, const char* tag, EntityType kind = EntityType::怪物) {
        auto* box = Box(E(), name, at, {1, 2, 1}, tag);
        T* t = box->Owner()->Add<T>();
        if constexpr (std::is_base_of_v<Entity, T>) {
            t->entityConfig = std::make_shared<EntityConfig>();
            t->entityConfig->entityType = kind;
        }
        return t;
    }

    // Returns the number of shots UseSkill reports. Targets must be placed before the call: no
    // frame runs between building the scene and casting, so pending starts and the transform sync
    // are done here for the target search to find the colliders in place.
    int Cast(SkillConfig::SkillType type, Damage::HitType hitType = Damage::HitType::实体, int n = 1, float spread = 90.0f,
             bool track = false) {
        E().RunPendingStarts();
        engine::Physics::SyncTransforms();
        return Skill::Instance()->UseSkill(Config(type, n, spread, track), attacker, nullptr, caster, hitType);
    }

    // A clean scene for the next case of a table. The old engine goes first: its managers' end must not
    // land on the new run.
    void Restart() {
        // Assigning the new engine directly would construct it before the old one is destroyed;
        // the separate reset is what gives the needed order.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        // The old caster went with its engine, as did every object made before; pointers kept from
        // before Restart must not be used. The attacker's values belong to the fixture and carry
        // over.
        caster = E().CreateObject("caster");
    }

    // Counts 60 frames to the second, so 0.2 gives 12. Rounding keeps a float product that falls
    // just short of a whole number from losing a frame.
    void Seconds(float s) { Frames(int(std::lround(s * 60.0f))); }

    // Straight and homing shots carry different components, so both kinds have to be added up.
    size_t Shots() {
        return E().FindAll<ProjectileSkill>().size() + E().FindAll<TrackingProjectileSkill>().size();
    }

    engine::SceneObject* caster = nullptr;
    GameAttribute attacker;
};

using T = SkillConfig::SkillType;

// Casts each row and inspects the shots where they were created, before any frame moves them.
TEST_F(SkillTest, EachTypeLeavesInItsPattern) {
    struct Case {
        T type;
        int n;
        float spread;
        bool track;
        bool homing;
        // The length is also the expected shot count, so an empty list means the cast must make
        // nothing.
        std::vector<float> yaws;  // relative to the caster's facing
    };
    // A fan spreads its shots evenly from edge to edge: 5 shots over 60 degrees stand 15 apart,
    // from -30 to 30. A single shot goes straight ahead whatever the spread. The first two types
    // make one shot even when asked for 4, and a value outside the known types makes none.
    const std::vector<Case> cases = {
        {T::直线弹道_Projectile_旧版, 4, 90, false, false, {0}},
        {T::追踪弹道_TrackingProjectile_旧版, 4, 90, false, true, {0}},
        {T::多重追踪弹道_MultiTrackingProjectile_旧版, 1, 90, false, true, {0}},
        {T::多重弹道_MultiTrackingProjectile_旧版, 1, 90, false, false, {0}},
        {T::多重弹道_MultiTrackingProjectile_旧版, 3, 90, false, false, {-45, 0, 45}},
        {T::弹道行为模式_ProjectileBehaviorPattern, 5, 60, false, false, {-30, -15, 0, 15, 30}},
        {T::弹道行为模式_ProjectileBehaviorPattern, 5, 60, true, true, {-30, -15, 0, 15, 30}},
        {static_cast<T>(9), 3, 90, false, false, {}},
    };
    const float facing = 90.0f;  // caster looks along +x
    caster->localPosition = {10, 0, -4};
    caster->localRotation = glm::angleAxis(glm::radians(facing), glm::vec3(0, 1, 0));
    // 1.5 ahead and 1 up. The forward part is written as +x, which holds for this facing alone;
    // changing the facing means changing this offset too.
    const glm::vec3 base = caster->localPosition + glm::vec3(1.5f, 1.0f, 0.0f);
    // Indexed by the skill type's number. The out-of-range type 9 never reaches it, because that
    // row has no shots to loop over.
    const bool fanType[] = {false, false, true, true, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " n " << c.n);
        const int made = Cast(c.type, Damage::HitType::实体, c.n, c.spread, c.track);
        EXPECT_EQ(made, int(c.yaws.size()));
        std::vector<engine::SceneObject*> shots;
        // The checks below pair shot i with yaw i, so they rely on FindAll returning shots in the
        // order they were made. In a correct row one of the two lists is empty.
        for (auto* p : E().FindAll<ProjectileSkill>()) shots.push_back(p->Owner());
        for (auto* p : E().FindAll<TrackingProjectileSkill>()) shots.push_back(p->Owner());
        ASSERT_EQ(shots.size(), c.yaws.size());
        EXPECT_EQ(E().FindAll<TrackingProjectileSkill>().size(), c.homing ? c.yaws.size() : 0u);
        for (size_t i = 0; i < shots.size(); ++i) {
            const float yaw = c.yaws[i] + facing;
            EXPECT_NEAR(YawOf(shots[i]->Forward()), yaw, 1e-3f);
            const glm::vec3 dir{std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))};
            // Fan shots start another 1.5 out along their own heading. With the base at (11.5, 1,
            // -4), the one at -45 faces yaw 45 and starts near (12.56, 1, -2.94).
            const glm::vec3 expected = fanType[int(c.type)] ? base + dir * 1.5f : base;
            EXPECT_LT(glm::length(shots[i]->Position() - expected), 1e-4f);
            EXPECT_NE(shots[i]->Get<WorldObject>(), nullptr);
            E().Destroy(shots[i]);
        }
        // Completes the destruction, so this row's shots are not counted in the next one.
        E().EndOfFrame();
    }
}

// The caster's own side stands in the way; the first of the other side is hit, once, and the shot ends there
// with its sound and a short-lived effect.
TEST_F(SkillTest, StraightShotsPassTheirCastersSideAndHitTheOther) {
    // The hit type names the side to be struck: 实体 is a player's shot, 玩家 a monster's. The two
    // bodies swap places so that the caster's own side is the nearer one each time.
    for (const auto hitType : {Damage::HitType::实体, Damage::HitType::玩家}) {
        SCOPED_TRACE(int(hitType));
        Restart();
        const bool byPlayer = hitType == Damage::HitType::实体;
        auto* player = Target<HitPlayer>("player", {0, 1, byPlayer ? 4.0f : 8.0f}, "Player");
        auto* monster = Target<HitMonster>("monster", {0, 1, byPlayer ? 8.0f : 4.0f}, "Entity");
        // Baseline for the sound check, which looks at growth and so does not need the request
        // list to start empty.
        const size_t sounds = AudioManager::Requests().size();

        ASSERT_EQ(Cast(T::直线弹道_Projectile_旧版, hitType), 1);
        Seconds(1.0f);  // 10 units at the default speed
        EXPECT_EQ(player->hits, byPlayer ? 0 : 1);
        EXPECT_EQ(monster->hits, byPlayer ? 1 : 0);
        EXPECT_EQ(Shots(), 0u);
        EXPECT_EQ(AudioManager::Requests().size(), sounds + 1);
        if (!AudioManager::Requests().empty()) {
            EXPECT_EQ(AudioManager::Requests().back(), "Sounds/SkillHit");
        }
        engine::SceneObject* effect = E().FindObject("技能命中特效");
        ASSERT_NE(effect, nullptr);
        // The struck box has its near face at z 7.5. The tolerance leaves room for the shot's own
        // size and for the roughly 0.17 units it covers in a step.
        EXPECT_NEAR(effect->Position().z, 7.5f, 0.6f);
        Seconds(1.1f);
        EXPECT_EQ(E().FindObject("技能命中特效"), nullptr);
    }
}

// The boxes overlap between x -0.2 and 0.2 and share a near face at z 5.5, so a shot along x 0
// enters both together. Which one takes the hit is left open; the sum is what counts.
TEST_F(SkillTest, AShotEnteringSeveralCollidersInOneStepHitsOnlyOne) {
    auto* a = Target<HitEntity>("a", {-0.3f, 1, 6}, "Entity", EntityType::植物);
    auto* b = Target<HitEntity>("b", {0.3f, 1, 6}, "Entity", EntityType::植物);
    ASSERT_EQ(Cast(T::直线弹道_Projectile_旧版), 1);
    Seconds(1.0f);
    EXPECT_EQ(a->hits + b->hits, 1);
    EXPECT_EQ(Shots(), 0u);
}

// Brackets each lifetime between two checks: the straight shot ends between 4.9 and 5.1 seconds,
// the homing one between 7.9 and 8.1.
TEST_F(SkillTest, ShotsDestroyThemselvesAtTheEndOfTheirLifetime) {
    ASSERT_EQ(Cast(T::直线弹道_Projectile_旧版), 1);
    ASSERT_EQ(Cast(T::追踪弹道_TrackingProjectile_旧版), 1);
    EXPECT_TRUE(log_.Contains("未锁定到实体"));
    Seconds(4.9f);
    EXPECT_EQ(Shots(), 2u);
    Seconds(0.2f);
    EXPECT_EQ(E().FindAll<ProjectileSkill>().size(), 0u);
    EXPECT_EQ(E().FindAll<TrackingProjectileSkill>().size(), 1u);
    Seconds(2.8f);
    EXPECT_EQ(Shots(), 1u);
    Seconds(0.2f);
    EXPECT_EQ(Shots(), 0u);
}

// The bush is closer to the shot than either monster but is a plant, so distance alone would pick
// the wrong target.
TEST_F(SkillTest, AHomingShotTurnsOntoTheNearestMonster) {
    auto* near = Target<HitMonster>("near", {6, 1, 6}, "Entity");
    auto* other = Target<HitEntity>("bush", {-2, 1, 4}, "Entity", EntityType::植物);
    auto* far = Target<HitMonster>("far", {-8, 1, 9}, "Entity");
    ASSERT_EQ(Cast(T::追踪弹道_TrackingProjectile_旧版), 1);
    EXPECT_TRUE(log_.Contains("锁定near"));
    Seconds(3.0f);
    EXPECT_EQ(near->hits, 1);
    EXPECT_EQ(other->hits + far->hits, 0);
    EXPECT_EQ(Shots(), 0u);
}

TEST_F(SkillTest, AHomingShotWithoutTargetFliesStraightAndHitsWhatItMeets) {
    auto* ahead = Target<HitMonster>("ahead", {0, 1, 20}, "Entity");  // beyond the search range
    ASSERT_EQ(Cast(T::追踪弹道_TrackingProjectile_旧版), 1);
    EXPECT_TRUE(log_.Contains("未锁定到实体"));
    Seconds(2.5f);
    EXPECT_EQ(ahead->hits, 1);
}

// Once the target is dead, parked by the pool or destroyed, the shot keeps the heading it had.
TEST_F(SkillTest, AHomingShotLosingItsTargetFliesOnStraight) {
    enum class Loss { Dies, Parked, Destroyed };
    for (const Loss loss : {Loss::Dies, Loss::Parked, Loss::Destroyed}) {
        SCOPED_TRACE(int(loss));
        Restart();
        auto* monster = Target<HitMonster>("monster", {7, 1, 7}, "Entity");
        ASSERT_EQ(Cast(T::追踪弹道_TrackingProjectile_旧版), 1);
        Seconds(0.2f);
        auto* shot = E().FindFirst<TrackingProjectileSkill>();
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->target.Get(), monster->Owner());
        // The shot left at yaw 0 and the monster stands at about 45, so a positive yaw after 0.2
        // seconds shows it is homing before the target is taken away.
        const float turnedTo = YawOf(shot->Owner()->Forward());
        EXPECT_GT(turnedTo, 5.0f);  // it was turning toward the monster

        if (loss == Loss::Dies) monster->isDie = true;
        if (loss == Loss::Parked) monster->Owner()->SetActive(false);
        if (loss == Loss::Destroyed) E().Destroy(monster->Owner());
        // Gives the shot one frame to notice the loss. The heading is recorded after it, and a
        // parked monster comes back only then, so reactivating it must not win the shot back.
        Frames(1);
        const float heading = YawOf(shot->Owner()->Forward());
        const glm::vec3 from = shot->Owner()->Position();
        if (loss == Loss::Parked) monster->Owner()->SetActive(true);  // handed out again: no longer this shot's
        // Tells whether the shot still exists without touching it. The raw pointer may be used
        // further down only because this is asserted first.
        engine::Handle<TrackingProjectileSkill> alive = shot;
        Seconds(1.0f);
        ASSERT_TRUE(alive) << "the shot went on to its lost target";
        if (loss != Loss::Destroyed) {  // a destroyed one is gone with its count
            EXPECT_EQ(monster->hits, 0);
        }
        EXPECT_TRUE(shot->target.IsNone());
        EXPECT_NEAR(YawOf(shot->Owner()->Forward()), heading, 1e-3f);
        const glm::vec3 moved = shot->Owner()->Position() - from;
        EXPECT_NEAR(YawOf(moved), heading, 1e-2f);
    }
}

// A monster's homing shot passes the monsters, itself included, and strikes the player.
TEST_F(SkillTest, AMonstersHomingShotSeeksAndHitsThePlayer) {
    // The caster becomes a full monster target, with tag, collider and config, so a search or hit
    // that failed to leave out the caster's side would show in its count. The friend is nearer to
    // the shot than the player for the same reason.
    auto* self = caster->Add<HitMonster>();
    caster->SetTag("Entity");
    auto* body = caster->Add<engine::BoxCollider>();
    body->size = {1, 2, 1};
    body->center = {0, 1, 0};
    self->entityConfig = std::make_shared<EntityConfig>();
    self->entityConfig->entityType = EntityType::怪物;
    auto* friendMonster = Target<HitMonster>("friend", {1, 1, 4}, "Entity");
    auto* player = Target<HitPlayer>("player", {-6, 1, 7}, "Player");

    ASSERT_EQ(Cast(T::追踪弹道_TrackingProjectile_旧版, Damage::HitType::玩家), 1);
    EXPECT_TRUE(log_.Contains("锁定player"));
    Seconds(3.0f);
    EXPECT_EQ(player->hits, 1);
    EXPECT_EQ(self->hits + friendMonster->hits, 0);
}

// Stacks come and go in the archive while a shot flies; the hit wears the held stack where it is now.
TEST_F(SkillTest, AHitWearsTheHeldStackWhereverTheArchiveHasMovedIt) {
    auto* gm = E().CreateObject("GameManager")->Add<GameManager>();
    gm->localConfigGroup = E().GetAssets().Load<LocalConfigGroup>("GameConfig/LocalConfig/LocalConfigGroup");
    gm->localConfigGroup->InitGroup();
    auto archive = std::make_shared<ArchiveData>();
    GameLocalDataManager::Instance()->currentArchiveData = archive;
    HoldItemGroup& slots = archive->_ArchivePlayerData._InventorySlots;
    // The attributes are cloned so that wear on a stack does not write into the shared item asset.
    auto item = [&](const char* stem, int index) {
        auto c = E().GetAssets().Load<ItemConfig>(std::string("GameConfig/LocalConfig/Items/") + stem);
        return HoldItem(c->configUUID, c->itemGameAttribute.Clone(), 1, index);
    };
    slots.push_back(item("CopperSword", 0));  // attack 12
    // The stack is followed by a copy of its id, since inserting into the slots can invalidate
    // pointers and references to it.
    const std::string id = slots[0].itemID;
    const float durability = slots[0].gameAttribute.equipAttribute.Durability.currentValue;
    auto* monster = Target<HitMonster>("monster", {0, 1, 6}, "Entity");
    E().RunPendingStarts();
    engine::Physics::SyncTransforms();
    // Stands in for the fixture's Cast, which passes no held item. The stack is looked up anew for
    // each cast.
    auto cast = [&] {
        return Skill::Instance()->UseSkill(Config(T::直线弹道_Projectile_旧版), attacker, HoldItemUtilities::GetHoldItem(slots, id),
                                           caster, Damage::HitType::实体);
    };

    ASSERT_EQ(cast(), 1);
    // Pushes the sword from position 0 to 40 in mid-flight, so a position or pointer remembered
    // from the cast would no longer lead to it.
    for (int i = 1; i <= 40; ++i) slots.insert(slots.begin(), item("Wood", i));
    Seconds(1.0f);
    ASSERT_EQ(monster->hits, 1);
    EXPECT_FLOAT_EQ(monster->dealt, 10.0f + 12.0f);
    EXPECT_FLOAT_EQ(HoldItemUtilities::GetHoldItem(slots, id)->gameAttribute.equipAttribute.Durability.currentValue,
                    durability - 1.0f);

    ASSERT_EQ(cast(), 1);
    // With the sword gone before impact, the hit still lands but deals the attacker's 10 alone:
    // the held item's attack is taken at the hit, not at the cast.
    HoldItemUtilities::RemoveHoldItem(slots, id);
    Seconds(1.0f);
    ASSERT_EQ(monster->hits, 2);
    EXPECT_FLOAT_EQ(monster->dealt, 10.0f);
}

// Within 8 units the monster at 6 wins over the bush at 1; within 4 the bush is all that is left.
// The two nearest boxes must be passed over, one for its tag and the other for lacking an Entity.
TEST_F(SkillTest, TheTargetSearchPrefersMonstersThenAnyEntity) {
    Target<HitEntity>("bush", {0, 0, 1}, "Entity", EntityType::植物);
    Target<HitMonster>("monster", {0, 0, 6}, "Entity");
    Target<HitMonster>("untagged", {0, 0, 0.5f}, "Untagged");
    Target<HitMonster>("outside", {0, 0, 12}, "Entity");
    Box(E(), "bare", {0, 0, 0.2f}, {1, 1, 1}, "Entity");  // tagged, but no Entity
    E().RunPendingStarts();
    engine::Physics::SyncTransforms();
    Skill* skill = Skill::Instance();
    // Turns a null result into a name, so a search that finds nothing can be compared like the
    // others.
    auto nameOf = [](engine::Collider* c) { return c ? c->Owner()->Name() : std::string("none"); };
    EXPECT_EQ(nameOf(skill->GetClosestTarget({0, 0, 0}, 8)), "monster");
    EXPECT_EQ(nameOf(skill->GetClosestTarget({0, 0, 0}, 4)), "bush");
    EXPECT_EQ(nameOf(skill->GetClosestTarget({0, 0, 20}, 4)), "none");
}

}  // namespace

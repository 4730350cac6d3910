// Damage volumes through real physics steps: once per collider until armed again, whom each hit type
// strikes, and the final damage wearing the held weapon down to the broken-weapon toast.
#include "support/EngineFixture.h"
#include "tests/physics/PhysicsScene.h"

#include "GameConfig/ItemConfig.h"
#include "entities/Entity.h"
#include "game/GameManager.h"
#include "player/Damage.h"
#include "player/PlayerHitReceiver.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace {

// Records where each hit landed and does not ask for the final damage, so these tests measure
// contacts without wearing a weapon.
struct HitEntity : Entity {
    std::vector<glm::vec3> hits;
    void ResetEntity() override {}
    void UpdateEntity() override {}
    void GetHit(const glm::vec3& hitPos, Damage&) override { hits.push_back(hitPos); }
};

struct HitPlayer : PlayerHitReceiver {
    int hits = 0;
    void GetHit(const glm::vec3&, Damage&) override { ++hits; }
};

class DamageTest : public EngineTest {
protected:
    DamageTest() {
        gm = E().CreateObject("GameManager")->Add<GameManager>();
        gm->localConfigGroup = E().GetAssets().Load<LocalConfigGroup>("GameConfig/LocalConfig/LocalConfigGroup");
        // The group is initialised before any test builds a held item from its config.
        gm->localConfigGroup->InitGroup();
        // A volume of size 2 at the origin reaches from -1 to 1 on each axis. It is a trigger, so
        // targets can enter it without being pushed out.
        auto* box = Box(E(), "volume", {0, 0, 0}, {2, 2, 2});
        box->isTrigger = true;
        volume = box->Owner()->Add<Damage>();
        volume->AddHitEvent([this] { ++raised; });
        attacker.Attack = {10, 10};
    }

    void Arm(Damage::HitType type, HoldItem* held = nullptr, float multiplier = 1.0f) {
        volume->ReSetDamage(type, attacker, held, multiplier);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) E().PhysicsStep();
    }
    // Each object leaves the volume, then comes back in.
    void Visit(std::initializer_list<engine::SceneObject*> objects, const glm::vec3& inside = {0.5f, 0, 0}) {
        // x = 8 is well outside the volume. The step between the two moves lets physics see the
        // object leave, so that the second move counts as a new entry and not as staying inside.
        for (auto* o : objects) o->localPosition = {8, 0, 0};
        Steps(1);
        for (auto* o : objects) o->localPosition = inside;
        Steps(1);
    }
    std::unique_ptr<HoldItem> Held(const char* stem) {
        auto c = E().GetAssets().Load<ItemConfig>(std::string("GameConfig/LocalConfig/Items/") + stem);
        // The attributes are cloned, so wearing down the item leaves the config's own values as
        // they were.
        return std::make_unique<HoldItem>(c->configUUID, c->itemGameAttribute.Clone(), 1, 0);
    }

    GameManager* gm = nullptr;
    Damage* volume = nullptr;
    GameAttribute attacker;
    int raised = 0;
};

TEST_F(DamageTest, EachColliderIsHitOnceUntilArmedAgain) {
    auto* target = Box(E(), "tree", {8, 0, 0}, {1, 1, 1}, "Entity")->Owner();
    auto* entity = target->Add<HitEntity>();
    Arm(Damage::HitType::实体);
    E().RunPendingStarts();
    Steps(1);

    // A box of size 1 centred at x = 1.2 starts at 0.7, inside the volume's edge at 1. That near
    // face is the hit point expected below, not the box's centre.
    Visit({target}, {1.2f, 0, 0});
    ASSERT_EQ(entity->hits.size(), 1u);
    // The point of the target's box nearest the volume's centre.
    EXPECT_NEAR(entity->hits[0].x, 0.7f, 1e-4f);
    EXPECT_NEAR(entity->hits[0].y, 0.0f, 1e-4f);
    Steps(5);  // staying inside
    Visit({target});  // and coming back
    EXPECT_EQ(entity->hits.size(), 1u);
    EXPECT_EQ(raised, 1);

    // Arming again is what clears the memory of colliders already struck: the same target can then
    // be hit a second time.
    Arm(Damage::HitType::实体);
    Visit({target});
    EXPECT_EQ(entity->hits.size(), 2u);
    EXPECT_EQ(raised, 2);
}

TEST_F(DamageTest, HitTypeChoosesTargetsByTag) {
    auto* tree = Box(E(), "tree", {8, 0, 0}, {1, 1, 1}, "Entity")->Owner();
    auto* entity = tree->Add<HitEntity>();
    auto* hero = Box(E(), "hero", {8, 0, 0}, {1, 1, 1}, "Player")->Owner();
    auto* player = hero->Add<HitPlayer>();
    auto* stray = Box(E(), "stray", {8, 0, 0}, {1, 1, 1})->Owner();  // has the receiver, lacks the tag
    auto* strayEntity = stray->Add<HitEntity>();
    E().RunPendingStarts();
    Steps(1);

    const struct {
        Damage::HitType type;
        size_t entityHits;
        // The counts are running totals, since the receivers are not reset between cases. The
        // entity hit in the first case still shows as 1 in the next two, and the unlisted type 7
        // adds nothing to either count.
        int playerHits;
    } cases[] = {{Damage::HitType::实体, 1, 0}, {Damage::HitType::玩家, 1, 1}, {Damage::HitType(7), 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        Arm(c.type);
        Visit({tree, hero, stray});
        EXPECT_EQ(entity->hits.size(), c.entityHits);
        EXPECT_EQ(player->hits, c.playerHits);
        EXPECT_TRUE(strayEntity->hits.empty());
    }
    // Two arming rounds struck someone. The untagged object and the unlisted type raised no event.
    EXPECT_EQ(raised, 2);
}

TEST_F(DamageTest, TaggedColliderWithoutReceiverIsLoggedOncePerArming) {
    auto* rock = Box(E(), "rock", {8, 0, 0}, {1, 1, 1}, "Entity")->Owner();
    auto* hero = Box(E(), "hero", {8, 0, 0}, {1, 1, 1}, "Player")->Owner();
    E().RunPendingStarts();
    Steps(1);
    Arm(Damage::HitType::实体);
    Visit({rock});
    // The second visit must not log again, so a collider without a receiver is also remembered
    // until the next arming.
    Visit({rock});
    EXPECT_EQ(log_.Count("Entity is NULL"), 1);
    Arm(Damage::HitType::玩家);
    Visit({hero});
    Visit({hero});
    EXPECT_EQ(log_.Count("playerControl is NULL"), 1);
    EXPECT_EQ(raised, 0);
}

TEST_F(DamageTest, HeldEquipmentWearsDownToTheBrokenWeaponToast) {
    auto sword = Held("CopperSword");  // attack 12
    sword->gameAttribute.equipAttribute.Durability.currentValue = 1;
    Arm(Damage::HitType::实体, sword.get(), 1.5f);
    // The first call gives (10 + 12) * 1.5 = 33 and uses up the last point of durability without a
    // toast. The second finds the weapon broken, so it returns the bare 10, shows the toast and
    // keeps durability at 0. GetFinalDamage therefore changes the weapon and must be called once
    // per hit.
    EXPECT_FLOAT_EQ(volume->GetFinalDamage(), (10.0f + 12.0f) * 1.5f);
    EXPECT_FLOAT_EQ(sword->gameAttribute.equipAttribute.Durability.currentValue, 0.0f);
    EXPECT_FALSE(log_.Contains("手中武器损毁，无法正常使用"));
    EXPECT_FLOAT_EQ(volume->GetFinalDamage(), 10.0f);
    EXPECT_FLOAT_EQ(sword->gameAttribute.equipAttribute.Durability.currentValue, 0.0f);
    EXPECT_EQ(log_.Count("手中武器损毁，无法正常使用"), 1);

    // Anything but equipment adds nothing and ignores the multiplier.
    for (const char* stem : {"Wood", "Blueprint_CopperSword", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(stem ? stem : "bare hands");
        auto held = stem ? Held(stem) : nullptr;
        Arm(Damage::HitType::实体, held.get(), 3.0f);
        EXPECT_FLOAT_EQ(volume->GetFinalDamage(), 10.0f);
    }
}

}  // namespace

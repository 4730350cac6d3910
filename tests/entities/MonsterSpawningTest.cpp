// Spawning: the cap per cycle, the ring around the player, kinds by distance ring and weight, levels by
// the carried Moli, occupied spots; and despawning with the chunk under a monster.
#include "MonsterFixture.h"
#include "tests/world/TerrainFixture.h"

#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Random.h"
#include "entities/DropItems.h"
#include "entities/MonsterManager.h"
#include "ui/MonsterHPWorldPopupUIView.h"

#include <glm/geometric.hpp>

namespace {

class SpawnTest : public MonsterTest {
protected:
    SpawnTest() {
        manager = E().FindObject("WorldManager")->Add<MonsterManager>();
        PlacePlayer({0, 3, 0});
        archive = std::make_shared<ArchiveData>();
        GameLocalDataManager::Instance()->currentArchiveData = archive;
    }
    static HoldItem Stack(float moli, int number) {
        GameAttribute a;
        a.Moli = {moli, moli};
        return HoldItem("moli-test", a, number, 0);
    }

    MonsterManager* manager = nullptr;
    std::shared_ptr<ArchiveData> archive;
};

TEST_F(SpawnTest, OneMonsterPerCycleOnTheGroundOfTheRingUpToTwentyOne) {
    for (int i = 0; i < 20; ++i) manager->monsterEntities.emplace_back(E().CreateObject("standing in"));
    engine::SceneObject* spawned = manager->InstanateMonsterEntity();
    ASSERT_NE(spawned, nullptr);
    manager->monsterEntities.pop_back();

    manager->RefreshMonsterEntity();  // 20 there: the 21st
    ASSERT_EQ(manager->monsterEntities.size(), 21u);
    engine::SceneObject* m = manager->monsterEntities.back().Get();
    ASSERT_NE(m->Get<Monsters>(), nullptr);
    for (engine::SceneObject* o : {spawned, m}) {
        const glm::vec3 at = o->Position();
        const float ring = glm::length(glm::vec2(at.x, at.z));
        EXPECT_GE(ring, 20.0f - 1e-3f);
        EXPECT_LE(ring, 30.0f + 1e-3f);
        EXPECT_NEAR(at.y, 0.0f, 1e-3f);  // dropped from the player's height onto the ground
    }
    manager->RefreshMonsterEntity();  // 21: none
    EXPECT_EQ(manager->monsterEntities.size(), 21u);

    // Destroyed ones are forgotten at the next cycle, which tops up by one.
    E().Destroy(manager->monsterEntities[0].Get());
    E().Destroy(manager->monsterEntities[1].Get());
    manager->RefreshMonsterEntity();
    EXPECT_EQ(manager->monsterEntities.size(), 20u);
    for (const auto& h : manager->monsterEntities) EXPECT_TRUE(h);
}

TEST_F(SpawnTest, KindsComeFromTheRingsOfTheWorldOrigin) {
    const struct {
        float d;
        const char* names;
    } cases[] = {
        {149.9f, "史莱姆\n野猪"},
        {150.0f, "史莱姆\n野猪\n灰狼\n毒蛛"},
        {599.0f, "史莱姆\n野猪\n灰狼\n毒蛛\n骷髅战士"},
        {2400.0f, "史莱姆\n野猪\n灰狼\n毒蛛\n骷髅战士\n幽灵法师\n石像魔\n幼龙"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        log_.Clear();
        // Height counts: the distance is over all three axes.
        EXPECT_NE(manager->RandomSelectGrassEntiy({0, c.d, 0}), nullptr);
        EXPECT_EQ(log_.Count(c.names), 1);
    }
}

TEST_F(SpawnTest, WeightedChoice) {
    auto slime = E().GetAssets().Load<engine::Template>("GameResources/Entities/Slime");
    auto boar = E().GetAssets().Load<engine::Template>("GameResources/Entities/Boar");
    engine::Random::Seed(7);
    int boars = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i)
        boars += MonsterManager::SelectObjectByWeight({{slime, GameEnum::WorldArea::Level_0, 1},
                                                       {boar, GameEnum::WorldArea::Level_0, 3}}) == boar;
    EXPECT_NEAR(boars, kDraws * 3 / 4, 120);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(MonsterManager::SelectObjectByWeight({{slime, GameEnum::WorldArea::Level_0, 0},
                                                        {boar, GameEnum::WorldArea::Level_0, 0}}),
                  slime);
    EXPECT_EQ(MonsterManager::SelectObjectByWeight({}), nullptr);
}

TEST_F(SpawnTest, LevelIsTheCarriedMoliInHundreds) {
    for (auto [moli, level] : {std::pair{0.0f, 1}, {199.0f, 1}, {250.0f, 2}, {1000.0f, 10}})
        EXPECT_EQ(MonsterManager::LevelForMoli(moli), level) << moli;

    // The quick bar and the bag count, each stack by its own Moli times its count; the stash does not.
    auto& p = archive->_ArchivePlayerData;
    p._BagItem = {Stack(2.5f, 3)};
    p._InventorySlots = {Stack(0.0f, 1)};
    archive->_ArchiveWorldData._StashItem.push_back(Stack(500.0f, 1));
    EXPECT_FLOAT_EQ(HoldItemUtilities::GetMoliTotal(p._InventorySlots, p._BagItem), 7.5f);

    p._BagItem.push_back(Stack(60.0f, 4));  // 247.5 in all
    engine::SceneObject* o = manager->InstanateMonsterEntity();
    ASSERT_NE(o, nullptr);
    Monsters* m = o->Get<Monsters>();
    EXPECT_EQ(m->Level(), 2);
    EXPECT_EQ(m->hpView->monsterLevel->Text(), "2");
    EXPECT_EQ(m->monsterAttribute.HP.maximumValue, 2 * m->entityConfig->monstersGameAttribute.HP.maximumValue);
}

TEST_F(SpawnTest, NoFreeSpotNoMonster) {
    // Terrain alone leaves a spot free; anything else within a unit of it takes it.
    EXPECT_FALSE(manager->IsPositionOccupied({25, 0.5f, 0}));
    auto* rock = physics_test::Box(E(), "Rock", {25, 0.5f, 1.4f}, {1, 1, 1}, "Entity");
    engine::Physics::SyncTransforms();
    EXPECT_TRUE(manager->IsPositionOccupied({25, 0.5f, 0}));
    E().Destroy(rock->Owner());

    physics_test::Box(E(), "Wall", {0, 3, 0}, {80, 4, 80});
    engine::Physics::SyncTransforms();
    log_.Clear();
    manager->RefreshMonsterEntity();
    EXPECT_TRUE(manager->monsterEntities.empty());
    EXPECT_EQ(log_.Count("Failed to spawn object after 10 attempts."), 1);
    EXPECT_EQ(log_.Count("空位置"), 1);
}

// Despawning over real streamed terrain: a monster whose chunk is hidden, or that stands where no chunk
// is stored, goes at the next refresh of the shown chunks, without drops.
class DespawnTest : public TerrainTest {};

TEST_F(DespawnTest, AMonsterGoesWithItsChunkAndDropsNothing) {
    auto* manager = E().CreateObject("WorldManager")->Add<MonsterManager>();
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    tm->AddUpdateChunkEvent([manager] { manager->UpdateMonsterEntity(); });

    auto t = E().GetAssets().Load<engine::Template>("GameResources/Entities/Wolf");
    auto make = [&](const glm::vec3& at) {
        engine::SceneObject* o = E().Instantiate(*t);
        o->SetPosition(at);
        o->Get<Monsters>()->InitMonster(1);
        manager->monsterEntities.emplace_back(o);
        return o->Get<Monsters>();
    };
    Monsters* near = make({20, 0, 20});
    Monsters* nowhere = make({5000, 0, 5000});
    manager->UpdateMonsterEntity();
    EXPECT_FALSE(near->IsRemoving());
    EXPECT_TRUE(nowhere->IsRemoving());
    EXPECT_EQ(log_.Count("当前怪物超出范围，销毁（获取区块失败）"), 1);

    // Far enough for the chunk under the first to be hidden but still stored; the monster goes at the
    // first refresh that finds it hidden, which is the one that hides it: a pass hides before it checks.
    const auto chunk = tm->GetCurrentCoord(near->Owner()->Position());
    ASSERT_TRUE(chunk);
    MoveViewer({20 + 16 * 8, 0, 20});
    E().Frame(kDt);
    ASSERT_FALSE(chunk->chunkMeshObject->IsActiveLocally());
    ASSERT_TRUE(near->IsRemoving());
    EXPECT_EQ(log_.Count("当前怪物超出范围，销毁（获取区块成功）"), 1);
    engine::Handle<engine::SceneObject> body = near->Owner();
    const double until = E().Time().time + 3.05;
    while (E().Time().time < until) E().Frame(kDt);
    EXPECT_TRUE(body.IsNone());
    EXPECT_TRUE(E().FindAll<DropItems>().empty());
}

}  // namespace

// The entity pool: objects are reused first-in first-out per entity configuration, a parked object is never
// queued twice, and every object made is at any moment either placed or parked.
#include "support/EngineFixture.h"

#include "core/ObjectPoolManager.h"
#include "entities/Minerals.h"
#include "entities/Plants.h"
#include "world/WorldFrame.h"

#include "GameConfig/BiomeConfig.h"
#include "engine/model/ModelInstance.h"
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Drives ObjectPoolManager through GetEntityInPool and ReturnEntityInPool, against a root, a chunk
// and two templates set up afresh for each test. Place plays the part of a chunk showing a
// resource: it takes an object and moves it under the chunk, so a return has to bring it back to
// the root. The tests compare object pointers, active flags and parents with the MadeCount and
// ParkedCount tallies, first over short fixed sequences, then over a long random one and over the
// resources listed by the biome configurations.
class ObjectPoolTest : public EngineTest {
protected:
    ObjectPoolTest() {
        root = E().CreateObject("TerrainEntityRoot");
        WorldFrame::SetTerrainEntityRoot(root);
        pool = E().CreateObject("ObjectPoolManager")->Add<ObjectPoolManager>();
        rock = E().GetAssets().Load<engine::Template>("GameResources/Entities/Rock");
        oak = E().GetAssets().Load<engine::Template>("GameResources/Entities/Oak");
        chunk = E().CreateObject("TerrainChunk 0 0");
    }

    // A null from the pool is passed on without being parented, so the caller sees the failed
    // request.
    engine::SceneObject* Place(const std::shared_ptr<engine::Template>& t) {
        engine::SceneObject* o = pool->GetEntityInPool(t);
        if (o != nullptr) o->SetParent(chunk, true);
        return o;
    }

    engine::SceneObject* root = nullptr;
    engine::SceneObject* chunk = nullptr;
    ObjectPoolManager* pool = nullptr;
    std::shared_ptr<engine::Template> rock, oak;
};

TEST_F(ObjectPoolTest, ReusesReturnedObjectsInReturnOrderWithoutMixingKinds) {
    ASSERT_TRUE(rock && oak);
    engine::SceneObject* first = pool->GetEntityInPool(rock);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), root);
    EXPECT_TRUE(first->IsActiveInTree());
    engine::SceneObject* second = Place(rock);
    engine::SceneObject* tree = Place(oak);
    EXPECT_EQ(pool->MadeCount(), 3u);

    // The return order is deliberately not the order of creation: second goes in before first, so
    // handing out the latest return, or the oldest object, would give the wrong pointer below.
    pool->ReturnEntityInPool(second);
    pool->ReturnEntityInPool(first);
    pool->ReturnEntityInPool(tree);
    EXPECT_FALSE(second->IsActiveLocally());
    EXPECT_EQ(second->Parent(), root);
    EXPECT_EQ(pool->ParkedCount(), 3u);

    // The oak was parked last but comes out on the first request, because the two rocks ahead of
    // it wait in another queue.
    EXPECT_EQ(pool->GetEntityInPool(oak), tree);
    EXPECT_EQ(pool->GetEntityInPool(rock), second);
    EXPECT_EQ(pool->GetEntityInPool(rock), first);
    EXPECT_TRUE(first->IsActiveLocally());
    EXPECT_EQ(pool->MadeCount(), 3u);
    EXPECT_EQ(pool->ParkedCount(), 0u);
    EXPECT_NE(pool->GetEntityInPool(rock), first);  // the queue is empty again: a new copy
    EXPECT_EQ(pool->MadeCount(), 4u);
}

TEST_F(ObjectPoolTest, ReusedResourceStartsFreshAndInactiveReturnsStayInactive) {
    engine::SceneObject* o = Place(rock);
    auto* mineral = o->Get<Minerals>();
    ASSERT_NE(mineral, nullptr);
    mineral->captureProgress = 1.5f;
    // Switched off before the return, so parking must cope with an object that is already inactive
    // and the next request must switch it on again.
    o->SetActive(false);
    pool->ReturnEntityInPool(o);
    EXPECT_FALSE(o->IsActiveLocally());
    EXPECT_EQ(pool->gameEntityPools[mineral->entityConfig->configUUID].size(), 1u);
    EXPECT_EQ(pool->GetEntityInPool(rock), o);
    EXPECT_EQ(mineral->captureProgress, 0.0f);
    EXPECT_TRUE(o->IsActiveLocally());
}

TEST_F(ObjectPoolTest, SecondReturnIsRefusedAndLogged) {
    engine::SceneObject* o = Place(rock);
    pool->ReturnEntityInPool(o);
    // Clears what was logged so far, so the count below covers the second return alone.
    log_.Clear();
    pool->ReturnEntityInPool(o);
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_EQ(pool->ParkedCount(), 1u);
    EXPECT_EQ(pool->GetEntityInPool(rock), o);
    EXPECT_NE(pool->GetEntityInPool(rock), o);  // it was queued once, so it comes out once
}

TEST_F(ObjectPoolTest, TemplateWithoutEntityIsLoggedAndGivesNothing) {
    auto bare = std::make_shared<engine::Template>(engine::Json{{"name", "Stump"}, {"tag", "Entity"}});
    const size_t before = E().LiveObjectCount();
    EXPECT_EQ(pool->GetEntityInPool(bare), nullptr);
    EXPECT_EQ(pool->GetEntityInPool(bare), nullptr);
    EXPECT_EQ(log_.Texts(engine::LogLevel::Error).size(), 2u);
    EXPECT_LE(E().LiveObjectCount(), before + 1);  // one parked copy at most, never one per request
    // A request that fails is not counted as made, which keeps placed plus parked equal to made.
    EXPECT_EQ(pool->MadeCount(), 0u);

    engine::SceneObject* stray = E().CreateObject("NoEntity");
    // Unlike a repeated return, which only logs a warning, an object without an entity makes the
    // call throw.
    EXPECT_THROW(pool->ReturnEntityInPool(stray), std::invalid_argument);
}

// Random show/hide/harvest sequences over a few chunks: placed plus parked always equals made, and no object
// is ever both placed and parked.
TEST_F(ObjectPoolTest, PlacedPlusParkedEqualsMadeOverRandomSequences) {
    // The fixed seed repeats the same sequence on every run, so the step number in a failure can
    // be reached again.
    std::mt19937 rng(9);
    std::vector<std::vector<engine::SceneObject*>> chunks(4);
    const std::shared_ptr<engine::Template> kinds[] = {rock, oak};
    for (int step = 0; step < 3000; ++step) {
        auto& list = chunks[rng() % chunks.size()];
        switch (rng() % 4) {
            case 0:
            case 1:  // show: place a few
                for (int i = 0, n = static_cast<int>(rng() % 4); i < n; ++i) list.push_back(Place(kinds[rng() % 2]));
                break;
            case 2:  // hide: every listed object goes back
                for (engine::SceneObject* o : list) pool->ReturnEntityInPool(o);
                list.clear();
                break;
            default:  // harvest one, sometimes returned twice by two hits in one step
                // The check also keeps the modulo below from dividing by zero.
                if (!list.empty()) {
                    const size_t k = rng() % list.size();
                    pool->ReturnEntityInPool(list[k]);
                    // The repeat must change nothing. With 5 made and 3 placed, one harvest leaves
                    // 2 placed and 3 parked; queuing it twice would give 2 + 4 = 6 against 5.
                    if (rng() % 2) pool->ReturnEntityInPool(list[k]);
                    list.erase(list.begin() + static_cast<long>(k));
                }
        }
        // Counted from the test's own lists, so the pool's tallies are checked against an
        // independent figure.
        size_t placed = 0;
        for (const auto& l : chunks) placed += l.size();
        ASSERT_EQ(placed + pool->ParkedCount(), pool->MadeCount()) << "step " << step;
    }
    // Equal totals could still hide a listed object that is parked, so each remaining one is
    // checked by itself.
    for (const auto& l : chunks)
        for (engine::SceneObject* o : l) {
            EXPECT_FALSE(pool->IsParked(o));
            EXPECT_TRUE(o->IsActiveInTree());
        }
}

// Every resource the biomes scatter comes out of the pool as a hittable entity with a collider and its model.
TEST_F(ObjectPoolTest, EveryScatteredResourceTemplateIsAPoolableEntityWithColliderAndModel) {
    int kinds = 0;
    for (const std::string& key : E().GetAssets().KeysIn("GameConfig/LocalConfig/Biomes", ".json")) {
        auto biome = E().GetAssets().Load<BiomeConfig>(key);
        ASSERT_TRUE(biome) << key;
        for (const auto& res : biome->biomeResConfigs) {
            SCOPED_TRACE(key);
            engine::SceneObject* o = pool->GetEntityInPool(res.resTemplate);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->Tag(), "Entity");
            EXPECT_NE(o->Get<Entity>(), nullptr);
            EXPECT_NE(o->Get<engine::Collider>(), nullptr);
            auto* model = o->GetInChildren<engine::ModelInstance>();
            ASSERT_NE(model, nullptr);
            EXPECT_NE(model->Root(), nullptr) << model->model;
            // Returned at once, so a later entry with the same entity configuration can reuse it.
            pool->ReturnEntityInPool(o);
            ++kinds;
        }
    }
    // Counts entries, not distinct resources, and keeps the test from passing when no biome was
    // found and the loops never ran.
    EXPECT_GT(kinds, 10);
    EXPECT_TRUE(log_.Texts(engine::LogLevel::Error).empty());
}

}  // namespace

#pragma once
// A level world on the headless backend: game manager with the shipped configurations, the entity
// pool, the terrain manager and a viewer object, stepped by hand.
#include "support/EngineFixture.h"
#include "support/QuietLogin.h"

#include "GameConfig/BiomeConfig.h"
#include "core/ObjectPoolManager.h"
#include "entities/Entity.h"
#include "game/GameManager.h"
#include "navigation/NavigationGroup.h"
#include "world/TerrainChunkGenerator.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"

#include "engine/scene/SceneManager.h"

#include <chrono>
#include <set>
#include <thread>

class TerrainTest : public EngineTest {
protected:
    TerrainTest() {
        // The game's own start-up: manager, configurations, registry; the login stays out of the way (its
        // prompt would cover the HUD of the tests that open it).
        InstallQuietLogin(saveRoot_.Path());
        EXPECT_TRUE(E().Scenes().LoadNow("Bootstrap"));
        E().Frame(kDt);
        gm = GameManager::Instance();
        EXPECT_TRUE(gm->IsStarted());
        biome = E().GetAssets().Load<BiomeConfig>("GameConfig/LocalConfig/Biomes/Wildlands");
        pool = E().CreateObject("ObjectPoolManager")->Add<ObjectPoolManager>();
        tm = E().CreateObject("TerrainManager")->Add<TerrainManager>();
        gm->objectPoolManager = pool;
        gm->terrainManager = tm;
        viewer = E().CreateObject("Viewer");
        WorldFrame::SetCameraTarget(viewer);
    }

    void Load(int seed = 20240601) { tm->LoadTerrain(seed, biome, [] {}, [] {}); }
    // Frames until every stored chunk is built (workers are real threads; the cap is for a slow machine).
    bool FramesUntilGenerated(double seconds = 120.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            E().Frame(kDt);
            if (tm->IsTerrainGenerated()) return true;
            if (tm->terrainChunkDataThreadInfoQueue->Count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void WaitForWorkers() {
        if (tm->WorkerPool()) tm->WorkerPool()->WaitIdle();
    }
    void MoveViewer(const glm::vec3& scenePosition) { viewer->SetPosition(scenePosition); }
    std::shared_ptr<TerrainChunk> ChunkAt(int x, int y) const {
        const auto it = tm->terrainChunkDictionary.find({x, y});
        return it == tm->terrainChunkDictionary.end() ? nullptr : it->second;
    }
    // Every entity object is placed in exactly one chunk's list or parked (inactive) under the
    // entity root, and the two counts add up to every entity object there is.
    void ExpectPoolInvariant() {
        std::set<const engine::SceneObject*> placed;
        for (const auto& [coord, chunk] : tm->terrainChunkDictionary)
            for (const auto& h : chunk->entityObjects) {
                ASSERT_TRUE(h) << "a chunk lists a dead object";
                EXPECT_TRUE(placed.insert(h.Get()).second) << "an object placed twice";
                EXPECT_TRUE(h->IsActiveLocally());
                EXPECT_EQ(h->Parent(), chunk->chunkMeshObject.Get());
            }
        size_t parked = 0;
        for (engine::SceneObject* child : tm->terrainEntityRoot->Children()) {
            if (!child->IsAlive() || child->Get<Entity>() == nullptr) continue;
            EXPECT_FALSE(child->IsActiveLocally());
            EXPECT_EQ(placed.count(child), 0u);
            ++parked;
        }
        EXPECT_EQ(placed.size() + parked, E().FindAll<Entity>(true).size());
    }

    static constexpr float kDt = 1.0f / 60.0f;
    GameManager* gm = nullptr;
    std::shared_ptr<BiomeConfig> biome;
    ObjectPoolManager* pool = nullptr;
    TerrainManager* tm = nullptr;
    engine::SceneObject* viewer = nullptr;
};

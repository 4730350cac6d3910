// 21 monsters from the real spawner chasing the player over the 169 shown chunks of a streamed level:
// their work per physics step against the bare detection queries, and how long the main thread waits
// for the merged grid's lock while their path searches run, against the lock with no search running.
#include "core/MainThreadDispatcher.h"
#include "core/ObjectPoolManager.h"
#include "core/StateMachine.h"
#include "entities/MonsterManager.h"
#include "entities/Monsters.h"
#include "entities/RandomPositionFinder.h"
#include "game/GameManager.h"
#include "navigation/AsyncPathfinding.h"
#include "navigation/NavigationGroup.h"
#include "navigation/PathfindingAgent.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Level {
    std::unique_ptr<engine::Engine> engine;
    TerrainManager* terrain = nullptr;
    engine::SceneObject* player = nullptr;
    std::vector<Monsters*> monsters;

    Level() {
        engine::Log::SetConsole(false);
        engine = std::make_unique<engine::Engine>(engine::CreateHeadlessBackend());
        engine->Scenes().LoadNow("Bootstrap");
        engine->Frame(1.0f / 60.0f);
        GameManager* gm = GameManager::Instance();
        gm->objectPoolManager = engine->CreateObject("ObjectPoolManager")->Add<ObjectPoolManager>();
        terrain = engine->CreateObject("TerrainManager")->Add<TerrainManager>();
        gm->terrainManager = terrain;
        auto playerTemplate = engine->GetAssets().Load<engine::Template>("GameResources/Characters/Player");
        player = engine->Instantiate(*playerTemplate);
        player->SetPosition({0, 40, 0});
        WorldFrame::SetCameraTarget(player);
        terrain->LoadTerrain(20240601, engine->GetAssets().Load<BiomeConfig>("GameConfig/LocalConfig/Biomes/Wildlands"),
                             [] {}, [] {});
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (!terrain->IsTerrainGenerated() && Clock::now() < until) engine->Frame(1.0f / 60.0f);
        // Stand the player on the ground.
        engine::RaycastHit hits[8];
        const int n = engine::Physics::Raycast({0.3f, 200, 0.3f}, {0, -1, 0}, 400, hits, 8);
        for (int i = 0; i < n; ++i)
            if (hits[i].collider->Owner()->CompareTag("Ground")) {
                player->SetPosition(hits[i].point);
                break;
            }
        engine::Physics::SyncTransforms();

        engine::SceneObject* world = engine->CreateObject("WorldManager");
        world->Add<RandomPositionFinder>();
        MonsterManager* spawner = world->Add<MonsterManager>();
        // The spawner's own ring is beyond the leash; these stand 6 to 14 units out, all hunting.
        spawner->minRadius = 6.0f;
        spawner->maxRadius = 14.0f;
        for (int i = 0; i < 40 && spawner->monsterEntities.size() < 21; ++i) spawner->RefreshMonsterEntity();
        engine->RunPendingStarts();
        for (const auto& h : spawner->monsterEntities) {
            Monsters* m = h->Get<Monsters>();
            m->isPlayerDetected = true;
            m->playerTarget = player;
            monsters.push_back(m);
        }
        engine->Frame(1.0f / 60.0f);  // patrol sees the detection: every monster follows
        AsyncPathfinding::WaitIdle();
        MainThreadDispatcher::Drain();
    }

    int Chasing() const {
        return static_cast<int>(std::count_if(monsters.begin(), monsters.end(), [](const Monsters* m) {
            return m->stateMachine->GetCurrentState() == static_cast<int>(Monsters::MonsterStateEnum::跟随);
        }));
    }
};

Level& World() {
    static Level level;
    return level;
}

// The monsters' hooks of one physics step: the player search and the chase test of each.
void BM_ChasePhysicsStep(benchmark::State& state) {
    Level& w = World();
    for (auto _ : state)
        for (Monsters* m : w.monsters) {
            m->OnPhysicsStep();
            m->stateMachine->OnPhysicsStep();
        }
    state.counters["monsters"] = static_cast<double>(w.monsters.size());
    state.counters["chasing"] = w.Chasing();
    state.counters["shown_chunks"] = static_cast<double>(w.terrain->terrainChunkDictionary.size());
}
BENCHMARK(BM_ChasePhysicsStep)->Unit(benchmark::kMicrosecond);

// Baseline: one bare 5-unit sphere query per monster, the least a player search can cost.
void BM_BareDetectionQueries(benchmark::State& state) {
    Level& w = World();
    std::vector<engine::Collider*> found;
    for (auto _ : state)
        for (Monsters* m : w.monsters) {
            engine::Physics::OverlapSphere(m->Owner()->Position(), 5.0f, found);
            benchmark::DoNotOptimize(found.data());
        }
}
BENCHMARK(BM_BareDetectionQueries)->Unit(benchmark::kMicrosecond);

// Every monster re-aims at the player at once (21 searches queued); meanwhile the main thread takes the
// grid's lock as a chunk change would, again and again. The longest single wait is the figure.
void LockWait(benchmark::State& state, bool searching) {
    Level& w = World();
    std::mutex& lock = w.terrain->navigationGroup->grids->lock;
    double longest = 0.0, total = 0.0;
    int64_t takes = 0;
    for (auto _ : state) {
        std::atomic<bool> idle{!searching};
        std::thread watcher;
        if (searching) {
            for (Monsters* m : w.monsters) m->RequestPathTo(w.player->Position());
            watcher = std::thread([&idle] {
                AsyncPathfinding::WaitIdle();
                idle = true;
            });
        }
        const auto end = Clock::now() + std::chrono::milliseconds(20);
        do {
            const auto t0 = Clock::now();
            lock.lock();
            const double waited = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            lock.unlock();
            longest = std::max(longest, waited);
            total += waited;
            ++takes;
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // a frame's other work
        } while (searching ? !idle : Clock::now() < end);
        if (watcher.joinable()) watcher.join();
        MainThreadDispatcher::Drain();
    }
    state.counters["max_wait_ms"] = longest;
    state.counters["mean_wait_ms"] = takes ? total / static_cast<double>(takes) : 0.0;
    state.counters["lock_takes"] = static_cast<double>(takes);
}

// What one of those searches holds the lock for: the 21 chase queries, searched in turn on this thread.
void BM_ChaseSearches(benchmark::State& state) {
    Level& w = World();
    NavigationGrids& grids = *w.terrain->navigationGroup->grids;
    double longest = 0.0;
    int expansions = 0;
    for (auto _ : state)
        for (Monsters* m : w.monsters) {
            const auto t0 = Clock::now();
            std::lock_guard lock(grids.lock);
            auto path = NavigationPathfinding::FindPathInWorld(WorldFrame::ToWorld(m->Owner()->Position()),
                                                               WorldFrame::ToWorld(w.player->Position()), grids);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            expansions = std::max(expansions, NavigationPathfinding::LastExpansionCount());
            benchmark::DoNotOptimize(path);
        }
    state.counters["longest_search_ms"] = longest;
    state.counters["most_expansions"] = expansions;
}
BENCHMARK(BM_ChaseSearches)->Unit(benchmark::kMillisecond);

void BM_MainThreadLockWaitWhileSearching(benchmark::State& state) { LockWait(state, true); }
BENCHMARK(BM_MainThreadLockWaitWhileSearching)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Baseline: the same lock taken with no search running.
void BM_MainThreadLockWaitIdle(benchmark::State& state) { LockWait(state, false); }
BENCHMARK(BM_MainThreadLockWaitIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

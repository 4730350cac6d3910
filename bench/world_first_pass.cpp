// The first pass of a level's world, headless: 169 chunks through the real terrain manager, from
// LoadTerrain to the completion test, with every worker of the pool and with one. Wall time per pass is
// the benchmark's time; the counters give the main thread's CPU over the pass per chunk (main_cpu_us),
// its measured build and grid pieces per chunk (build_us, grid_us) and the frames the pass took.
#include "LevelWorld.h"

#include "world/ChunkWorkerPool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The level's objects as the level load makes them, up to the terrain.
struct Level {
    engine::Engine engine;
    LevelObjects world;
    TerrainManager* terrain = nullptr;

    explicit Level(int workers) : world(MakeLevelObjects(engine, workers)), terrain(world.terrain) {
        if (terrain != nullptr) engine.Frame(kStep);
    }

    // Frames until the completion test fires; false when it does not within the cap.
    bool FirstPass(int& frames) { return StreamFirstPass(engine, world, 20000, frames); }
};

void BM_FirstPass(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    double cpu = 0.0, build = 0.0, grid = 0.0, frames = 0.0, chunks = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>(workers);
        if (level->terrain == nullptr) {
            state.SkipWithError("the level world could not be set up");
            return;
        }
        state.ResumeTiming();
        const double cpu0 = ThreadCpuMicros();
        int n = 0;
        const bool complete = level->FirstPass(n);
        const double spent = ThreadCpuMicros() - cpu0;
        state.PauseTiming();
        if (!complete) {
            state.SkipWithError("the first pass did not complete");
            return;
        }
        const TerrainManager::WorkFigures& w = level->terrain->Figures();
        cpu += spent;
        build += w.buildMs * 1e3;
        grid += w.gridMs * 1e3;
        frames += n;
        chunks += static_cast<double>(level->terrain->terrainChunkDictionary.size());
        level.reset();
        state.ResumeTiming();
    }
    state.counters["main_cpu_us"] = cpu / chunks;
    state.counters["build_us"] = build / chunks;
    state.counters["grid_us"] = grid / chunks;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["workers"] = workers > 0 ? workers : ChunkWorkerPool::DefaultWorkerCount();
}
// 0: hardware threads less one, as the game runs it; 1: a single worker.
BENCHMARK(BM_FirstPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

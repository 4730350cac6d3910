// One chunk worker job (biomes, meshes, mask, scatter, placements) against its biome map
// alone, and the 169 jobs of a first pass on the bounded pool against one worker.
#include "GameConfig/BiomeConfig.h"
#include "GameConfig/GameRuntimeConfig.h"
#include "world/BiomeGenerator.h"
#include "world/ChunkResultQueue.h"
#include "world/ChunkWorkerPool.h"
#include "world/TerrainChunkTempData.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t kSeed = 20240601;

struct Configs {
    std::shared_ptr<GameRuntimeConfig> runtime;
    std::shared_ptr<BiomeConfig> biome;
};

const Configs& Shipped() {
    static Configs c = [] {
        engine::Log::SetConsole(false);
        engine::Assets assets;
        Configs out;
        out.runtime = assets.Load<GameRuntimeConfig>("GameConfig/LocalConfig/GameRuntimeConfig");
        out.biome = assets.Load<BiomeConfig>("GameConfig/LocalConfig/Biomes/Wildlands");
        return out;
    }();
    return c;
}

TerrainChunkTempData::Source SourceAt(int k) {
    TerrainChunkTempData::Source s;
    s.coord = {k % 13 - 6, k / 13 % 13 - 6};
    s.seed = kSeed;
    s.gameRuntimeConfig = Shipped().runtime;
    s.biomeConfig = Shipped().biome;
    return s;
}

void BM_ChunkWorkerJob(benchmark::State& state) {
    int k = 0;
    for (auto _ : state) {
        TerrainChunkTempData data(SourceAt(k++));
        benchmark::DoNotOptimize(data.biomeResTempDatas.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChunkWorkerJob)->Unit(benchmark::kMicrosecond);

// Baseline: the chunk's biome map, the first step of the job.
void BM_ChunkBiomeMapOnly(benchmark::State& state) {
    int k = 0;
    for (auto _ : state) {
        const auto s = SourceAt(k++);
        BiomeGenerator generator;
        auto codes = generator.GenBiomesScale(16 * s.coord.x, 16 * s.coord.y, 16, 16, kSeed, 1);
        benchmark::DoNotOptimize(codes.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChunkBiomeMapOnly)->Unit(benchmark::kMicrosecond);

// 169 jobs posted at once and drained from their queue, as a first pass does; argument = workers.
void BM_FirstPassWorkers(benchmark::State& state) {
    ChunkWorkerPool pool(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto queue = std::make_shared<ChunkResultQueue<TerrainChunkTempData>>();
        for (int k = 0; k < 169; ++k)
            pool.Post([queue, source = SourceAt(k)] { queue->Push(TerrainChunkTempData(source)); });
        pool.WaitIdle();
        benchmark::DoNotOptimize(queue->Count());
    }
    state.SetItemsProcessed(state.iterations() * 169);
}
BENCHMARK(BM_FirstPassWorkers)->Arg(1)->Arg(ChunkWorkerPool::DefaultWorkerCount())->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

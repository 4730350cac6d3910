// Biome map of one chunk, against allocating and filling the same arrays.
#include "world/BiomeGenerator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Array sizes of a 16 x 16 run: the 40 steps, then the temporaries of its 18 zoom steps.
const std::vector<int32_t> kRunArrays = {
    81, 196, 144, 441, 361, 289, 225, 169, 121, 81, 49, 25, 36, 64, 36, 16, 16, 16, 25, 49,
    25, 49, 25, 36, 81, 49, 100, 256, 16, 16, 16, 16, 25, 36, 81, 196, 144, 100, 256, 256,
    196, 484, 36, 64, 36, 36, 64, 100, 64, 64, 100, 324,
    36, 36, 36, 36, 64, 100, 196, 324,
};

void BM_GenBiomesChunk(benchmark::State& state) {
    int32_t chunk = static_cast<int32_t>(state.thread_index()) * 1000;
    for (auto _ : state) {
        BiomeGenerator generator;  // one per chunk, as the chunk workers do
        std::vector<int32_t> codes = generator.GenBiomesScale(16 * (chunk % 13 - 6), 16 * (chunk / 13), 16, 16, 20240601, 1);
        benchmark::DoNotOptimize(codes.data());
        ++chunk;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenBiomesChunk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenBiomesChunk)->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

// Baseline: the generator (with its colour table) plus the arrays of one run, each allocated,
// zeroed and written once, with nothing computed.
void BM_TouchChunkArrays(benchmark::State& state) {
    int32_t value = 0;
    for (auto _ : state) {
        BiomeGenerator generator;
        std::vector<IntArray> arrays;
        arrays.reserve(kRunArrays.size());
        for (int32_t size : kRunArrays) {
            IntArray a = IntCache::getIntCache(size);
            for (int32_t& v : a) v = value++;
            arrays.push_back(a);
        }
        benchmark::DoNotOptimize(arrays.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TouchChunkArrays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TouchChunkArrays)->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

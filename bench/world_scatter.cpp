// Noise mask and the three scatter layers of one chunk, against allocating and filling the
// same arrays.
#include "world/NoiseGenerator.h"
#include "world/PoissonDiscSampling.h"
#include "world/ScatterPointGenerator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Ordered from the widest spacing to the narrowest. Layers, thinning passes and the benchmark
// argument all use the same index, so the order must match big, middle, small.
constexpr float kRadii[3] = {3.0f, 1.5f, 0.7f};
constexpr int32_t kSeed = 20240601;

struct ChunkScatter {
    Array2D<float> mask;
    std::vector<glm::vec2> big, middle, small;
};

ChunkScatter Scatter(int32_t cx, int32_t cy) {
    ChunkScatter out;
    // The offset moves 16 units per chunk and flips the sign of y: chunk (2, 3) gives (32, -48),
    // the offset BM_NoiseMaskOnly passes.
    out.mask = NoiseGenerator::CreateNosie01(16, 16, 2, 6.0f, 2.0f, kSeed,
                                             glm::vec2(16.0f * static_cast<float>(cx), -16.0f * static_cast<float>(cy)), 16.0f);
    std::vector<glm::vec2>* layers[3] = {&out.big, &out.middle, &out.small};
    for (int k = 0; k < 3; ++k) {
        // Neither the seed nor the region depends on the chunk. Only the mask offset changes
        // between iterations.
        std::vector<glm::vec2> points = PoissonDiscSampling::GeneratePoints(kRadii[k], {16.0f, 16.0f}, kSeed, 10, false);
        points = ScatterPointGenerator::RemoveRandomPoints(points, kSeed, 0.5f);
        *layers[k] = ScatterPointGenerator::PointAddNoise(points, out.mask, 16);
    }
    // The order matters: middle is reduced against big first, so small is then tested against the
    // middle points that remain, and last against big.
    out.middle = PoissonDiscSampling::Subtract(out.big, out.middle, kRadii[0], kRadii[1]);
    out.small = PoissonDiscSampling::Subtract(out.middle, out.small, kRadii[1], kRadii[2]);
    out.small = PoissonDiscSampling::Subtract(out.big, out.small, kRadii[0], kRadii[2]);
    return out;
}

void BM_ChunkMaskAndScatter(benchmark::State& state) {
    int32_t chunk = 0;
    for (auto _ : state) {
        // x runs from -6 to 6 and y goes up by one after 13 chunks, so chunk 14 is (-5, 1).
        ChunkScatter s = Scatter(chunk % 13 - 6, chunk / 13);
        benchmark::DoNotOptimize(s.small.data());
        ++chunk;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChunkMaskAndScatter)->Unit(benchmark::kMicrosecond);

// Baseline: the mask, the three Poisson grids and point lists of the sizes one chunk
// produces, each allocated and every element written once.
void BM_TouchScatterArrays(benchmark::State& state) {
    size_t counts[3];
    // Counted before the timed loop, so the sampling itself does not enter the baseline.
    for (int k = 0; k < 3; ++k) counts[k] = PoissonDiscSampling::GeneratePoints(kRadii[k], {16.0f, 16.0f}, kSeed, 10, false).size();
    float value = 0.0f;
    for (auto _ : state) {
        Array2D<float> mask(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) mask(x, y) = value++;
        benchmark::DoNotOptimize(&mask(0, 0));
        for (int k = 0; k < 3; ++k) {
            // A cell's diagonal equals the radius. For 3.0 the side is 16 / 2.12 = 7.54, rounded
            // up to 8; the other two radii give 16 and 33.
            const int side = static_cast<int>(std::ceil(16.0f / (kRadii[k] / 1.4142135f)));
            Array2D<int32_t> grid(side, side);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) grid(x, y) = x + y;
            // Nothing is reserved, so the baseline also pays for the vectors growing.
            std::vector<glm::vec2> points, spawn, kept, masked;
            for (size_t n = 0; n < counts[k]; ++n) {
                points.emplace_back(value, value);
                spawn.emplace_back(value, value);
            }
            // Half the points are kept and a quarter masked: 41 points give 20 and 10. The second
            // loop reads kept, so its count must not exceed the first.
            for (size_t n = 0; n < counts[k] / 2; ++n) kept.push_back(points[n]);
            for (size_t n = 0; n < counts[k] / 4; ++n) masked.push_back(kept[n]);
            benchmark::DoNotOptimize(&grid(0, 0));
            benchmark::DoNotOptimize(masked.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TouchScatterArrays)->Unit(benchmark::kMicrosecond);

void BM_NoiseMaskOnly(benchmark::State& state) {
    for (auto _ : state) {
        Array2D<float> mask = NoiseGenerator::CreateNosie01(16, 16, 2, 6.0f, 2.0f, kSeed, glm::vec2(32.0f, -48.0f), 16.0f);
        benchmark::DoNotOptimize(&mask(0, 0));
    }
}
BENCHMARK(BM_NoiseMaskOnly)->Unit(benchmark::kMicrosecond);

void BM_PoissonLayer(benchmark::State& state) {
    // The argument is an index into kRadii, so only 0 to 2 are valid.
    const float radius = kRadii[state.range(0)];
    for (auto _ : state) {
        std::vector<glm::vec2> points = PoissonDiscSampling::GeneratePoints(radius, {16.0f, 16.0f}, kSeed, 10, false);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_PoissonLayer)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

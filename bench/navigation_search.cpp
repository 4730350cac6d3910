// A* on a 3 by 3 chunk grid (96 by 96 nodes, 30 % blocked) over a fixed set of random queries: the game's
// search (flat blocks, per-search stamps, heap of packed keys) against the plain search (every node reset,
// scanned open list).
#include "../tests/support/LiteralPathfinding.h"

#include "engine/core/Log.h"
#include "navigation/NavigationPathfinding.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Builds one random map and 200 start and goal pairs from a fixed seed, so both searches answer
// the same questions on the same nodes in every run.
struct Fixture {
    NavigationGrids grids;
    literal::Grid plain;
    std::vector<std::pair<glm::vec3, glm::vec3>> queries;
    Fixture() {
        std::mt19937 rng(96);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        NavigationBlocks blocks;
        for (int c = 0; c < 96; ++c)
            for (int r = 0; r < 96; ++r) blocks.Set({c, r}, u(rng) >= 0.3f);
        for (const auto& b : blocks.Blocks()) grids.AddBlock(b);
        // Copied only after every block is in, since the plain search must see the same map.
        plain = literal::Copy(grids);
        // Nodes lie 0.5 apart, so 47.5 is the position of the last one, index 95.
        std::uniform_real_distribution<float> pos(0.0f, 47.5f);
        for (int q = 0; q < 200; ++q) queries.push_back({{pos(rng), 0, pos(rng)}, {pos(rng), 0, pos(rng)}});
        engine::Log::SetConsole(false);
    }
};

// Built on the first call, which both benchmarks make before their timed loop, so setup is not
// measured.
Fixture& F() {
    static Fixture f;
    return f;
}

void BM_SearchFast(benchmark::State& state) {
    Fixture& f = F();
    size_t i = 0;
    int64_t expansions = 0;
    for (auto _ : state) {
        // Wraps round after the last query: iteration 200 takes query 0 again.
        const auto& q = f.queries[i++ % f.queries.size()];
        benchmark::DoNotOptimize(NavigationPathfinding::FindPathInWorld(q.first, q.second, f.grids));
        // Read straight after each search, because the count covers just the latest one.
        expansions += NavigationPathfinding::LastExpansionCount();
    }
    state.counters["expansions/s"] = benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchFast);

void BM_SearchPlain(benchmark::State& state) {
    Fixture& f = F();
    size_t i = 0;
    int64_t total = 0;
    NavigationPath path;
    for (auto _ : state) {
        const auto& q = f.queries[i++ % f.queries.size()];
        int expansions = 0;
        benchmark::DoNotOptimize(literal::FindPath(q.first, q.second, f.plain, path, expansions, false));
        total += expansions;
    }
    state.counters["expansions/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchPlain);

}  // namespace

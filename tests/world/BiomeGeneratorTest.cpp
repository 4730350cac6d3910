// Whole runs of the generator: step list, seams, determinism, allowed codes, bad requests.
#include "world/BiomeGenerator.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace {

// Runs one request on a new generator, so two results can agree only through their coordinates,
// seed and scale, not through state left behind by an earlier run. The tests lean on this when
// they compare a large area with parts generated separately.
std::vector<int32_t> Generate(int32_t x, int32_t y, int32_t w, int32_t h, int32_t seed, int32_t scale = 1) {
    BiomeGenerator g;
    return g.GenBiomesScale(x, y, w, h, seed, scale);
}

// Copies the tile (tx, ty, tw, th) out of a row-major map of width w.
std::vector<int32_t> Tile(const std::vector<int32_t>& map, int32_t w, int32_t tx, int32_t ty, int32_t tw, int32_t th) {
    std::vector<int32_t> out;
    // The index is not checked, so the tile must lie inside the map. With w = 32, the tile at (16,
    // 16) starts at index 16 + 16 * 32 = 528.
    for (int32_t i = 0; i < th; ++i)
        for (int32_t j = 0; j < tw; ++j) out.push_back(map[(tx + j) + (ty + i) * w]);
    return out;
}

TEST(BiomeGenerator, StepListOfAChunk) {
    // Each number is the cell count of a square step. A zoom asks its parent for side / 2 + 2 and
    // a neighbour layer for side + 2, so the last 16 x 16 biome step needs 10 x 10, that one 7 x
    // 7, and that one 9 x 9: 256, 100, 49, 81 read backwards.
    const std::vector<size_t> expected = {
        81, 196, 144, 441, 361, 289, 225, 169, 121, 81, 49, 25, 36, 64, 36, 16, 16, 16, 25, 49,
        25, 49,  25,  36,  81,  49,  100, 256,                                                   // biome stack
        16, 16,  16,  16,  25,  36,  81,  196, 144, 100, 256,                                    // river stack
        256,                                                                                     // final map
    };
    // One list has to fit origins at zero, below zero and far out, because step sizes may depend
    // on the size of the request but not on its position.
    for (int32_t x : {0, -16, 4096}) {
        BiomeGenerator g;
        const std::vector<int32_t> result = g.GenBiomes(x, 32, 16, 16, 1234);
        // Has to stop the test on a mismatch, since the fixed indices below would otherwise read
        // past the end.
        ASSERT_EQ(g.stepBiome.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(g.stepBiome[k].size(), expected[k]) << "step " << k;
        // SameArray compares identity, not contents: the last biome step and the last river step
        // must be the very arrays that the mixing step reads from the members.
        EXPECT_TRUE(g.stepBiome[27].SameArray(g.worldBiome));
        EXPECT_TRUE(g.stepBiome[38].SameArray(g.river));
        EXPECT_EQ(g.stepBiome[39].ToVector(), result);
        for (int32_t v : g.river) EXPECT_TRUE(v == -1 || v == 101) << v;
    }
}

TEST(BiomeGenerator, SeamsBetweenSeparatelyGeneratedAreas) {
    // A 32 x 32 area equals its four 16 x 16 quarters.
    const struct {
        // The origins cover negative, far and odd values; (17, -3) makes zooms start in the middle
        // of a block.
        int32_t x, y, seed, scale;
    } cases[] = {
        {0, 0, 1, 1},       {0, 0, 20240601, 1}, {-16, -16, 7, 1},      {-32, 48, -99, 1}, {-1000, -2000, 5, 1},
        {17, -3, 123, 1},   {0, 0, 42, 2},       {-16, -16, 42, 2},     {-48, 16, 3, 2},   {123456, -654321, 11, 1},
    };
    for (const auto& c : cases) {
        const std::vector<int32_t> whole = Generate(c.x, c.y, 32, 32, c.seed, c.scale);
        const int32_t side = 32 * c.scale;
        ASSERT_EQ(whole.size(), static_cast<size_t>(side * side));
        for (int32_t qy = 0; qy < 2; ++qy)
            for (int32_t qx = 0; qx < 2; ++qx) {
                // The origin moves in request units while the tile moves in output cells. At scale
                // 2 a shift of 16 in the request is a shift of 32 cells in a map 64 wide.
                const std::vector<int32_t> quarter = Generate(c.x + 16 * qx, c.y + 16 * qy, 16, 16, c.seed, c.scale);
                const int32_t q = 16 * c.scale;
                EXPECT_EQ(quarter, Tile(whole, side, q * qx, q * qy, q, q))
                    << "seed " << c.seed << " at " << c.x << "," << c.y << " scale " << c.scale << " quarter " << qx
                    << "," << qy;
            }
    }
}

TEST(BiomeGenerator, WideRequestsKeepTheirRivers) {
    // Past 155 cells the biome layer covers more cells than the river layer starts from; the
    // river map must still line up with the chunks.
    const int32_t side = 192;
    const int32_t origin = -96;
    const int32_t seed = 7;
    const std::vector<int32_t> whole = Generate(origin, origin, side, side, seed);
    ASSERT_EQ(whole.size(), static_cast<size_t>(side * side));
    for (int32_t ty = 0; ty < side / 16; ++ty)
        for (int32_t tx = 0; tx < side / 16; ++tx) {
            const std::vector<int32_t> chunk = Generate(origin + 16 * tx, origin + 16 * ty, 16, 16, seed);
            ASSERT_EQ(chunk, Tile(whole, side, 16 * tx, 16 * ty, 16, 16)) << "chunk " << tx << "," << ty;
        }
    // Without any river cell, the comparisons above would pass and say nothing about rivers.
    EXPECT_NE(std::count(whole.begin(), whole.end(), 101), 0) << "a 192 x 192 area has some river";
}

TEST(BiomeGenerator, ScaleSamplesTheFinerGrid) {
    BiomeGenerator g;
    const std::vector<int32_t> scaled = g.GenBiomesScale(3, -2, 16, 16, 77, 2);
    EXPECT_EQ(scaled.size(), 1024u);
    // Scale multiplies origin and size alike: (3, -2) becomes (6, -4) and 16 becomes 32, hence
    // 1024 cells.
    EXPECT_EQ(scaled, Generate(6, -4, 32, 32, 77));
}

TEST(BiomeGenerator, DeterministicAcrossInstancesRunsAndThreads) {
    const std::vector<int32_t> reference = Generate(-64, 80, 16, 16, 555);
    BiomeGenerator reused;
    for (int run = 0; run < 3; ++run) {
        // Uses another seed and origin each time, so steps, seeds or arrays kept from this run
        // would show up in the next comparison.
        reused.GenBiomes(run * 100, 7, 16, 16, 1 + run);  // other runs in between
        EXPECT_EQ(reused.GenBiomes(-64, 80, 16, 16, 555), reference);
    }

    // Many threads, each with its own generator, over the same chunks.
    constexpr int kThreads = 8;
    // Sized before the threads start, so the outer vector never reallocates and each thread writes
    // only its own element without a lock.
    std::vector<std::vector<std::vector<int32_t>>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &results] {
            BiomeGenerator g;
            for (int c = 0; c < 24; ++c) results[t].push_back(g.GenBiomes(16 * (c - 12), -16 * c, 16, 16, 555));
        });
    for (auto& th : threads) th.join();
    for (int c = 0; c < 24; ++c) {
        const std::vector<int32_t> single = Generate(16 * (c - 12), -16 * c, 16, 16, 555);
        for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[t][c], single) << "thread " << t << " chunk " << c;
    }
}

TEST(BiomeGenerator, FinalCodesStayInTheAllowedSet) {
    const std::set<int32_t> allowed = {0, 2, 3, 4, 11, 12, 13, 19, 20, 21, 22, 23, 24, 101, 301};
    std::set<int32_t> seen;
    // Biomes span hundreds of cells, so sample chunks scattered far apart over many worlds.
    uint32_t hash = 12345;
    // The fixed start gives the same places on every run. Unsigned arithmetic wraps without
    // undefined behaviour, the shift drops the low bits, which repeat quickly in such a generator,
    // and the result lies in -200000..200000.
    const auto next = [&hash] {
        hash = hash * 1103515245u + 12345u;
        return static_cast<int32_t>((hash >> 8) % 400001) - 200000;
    };
    for (int32_t seed = -30; seed < 30; ++seed) {
        BiomeGenerator g;
        for (int c = 0; c < 16; ++c) {
            // Declarators are initialised from left to right, so x takes the first draw. As two
            // function arguments the order would be unspecified.
            const int32_t x = next(), y = next();
            for (int32_t v : g.GenBiomes(x, y, 16, 16, seed * 7919)) {
                EXPECT_TRUE(allowed.count(v)) << "code " << v << " with seed " << seed * 7919;
                seen.insert(v);
            }
        }
    }
    // Over this many places every final biome turns up, land, water and river alike.
    EXPECT_EQ(seen, allowed);
}

TEST(BiomeGenerator, WorldHasLandAndSea) {
    const std::vector<int32_t> map = Generate(-128, -128, 256, 256, 1);
    const auto count = [&](int32_t code) { return std::count(map.begin(), map.end(), code); };
    // The cast comes before the division; integer division would give 0.
    const double water = static_cast<double>(count(0) + count(19)) / map.size();
    EXPECT_GT(water, 0.05);
    EXPECT_LT(water, 0.95);
}

TEST(BiomeGenerator, RefusesRequestsOutsideTheSupportedRange) {
    const struct {
        int32_t x, y, w, h, scale;
        // The prefix tells which check refused. At scale 1 the range check of GenBiomes answers;
        // scale 0, or a product such as 2^30 * 4 that does not fit 32 bits, is stopped earlier in
        // GenBiomesScale.
        const char* line;
    } cases[] = {
        {0, 0, 0, 16, 1, "GenBiomes: area (0, 0, 0, 16) is outside the supported range"},
        {0, 0, 16, -1, 1, "GenBiomes: area (0, 0, 16, -1) is outside the supported range"},
        {-1073741824, 0, 16, 16, 1, "GenBiomes: area (-1073741824, 0, 16, 16) is outside the supported range"},
        {1073741820, 0, 16, 16, 1, "GenBiomes: area (1073741820, 0, 16, 16) is outside the supported range"},
        {0, 1073741823, 16, 2, 1, "GenBiomes: area (0, 1073741823, 16, 2) is outside the supported range"},
        {0, 0, 16, 16, 0, "GenBiomesScale: area (0, 0, 16, 16) at scale 0 is out of range"},
        {1 << 30, 0, 16, 16, 4, "GenBiomesScale: area (1073741824, 0, 16, 16) at scale 4 is out of range"},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so exactly one message is expected.
        engine::LogCapture capture;
        BiomeGenerator g;
        EXPECT_TRUE(g.GenBiomesScale(c.x, c.y, c.w, c.h, 1, c.scale).empty()) << c.line;
        EXPECT_TRUE(g.stepBiome.empty());
        EXPECT_EQ(capture.Texts(engine::LogLevel::Error), std::vector<std::string>{c.line});
    }
    // The edges of the range still work.
    EXPECT_EQ(Generate(-1073741823, 1073741824 - 16, 16, 16, 1).size(), 256u);
}

TEST(BiomeGenerator, DebugSwitchLogsTheRunTime) {
    engine::LogCapture capture;
    BiomeGenerator g;
    g.GenBiomes(-16, 32, 16, 16, 1);
    EXPECT_TRUE(capture.Lines().empty());
    g.isDebug = true;
    g.GenBiomes(-16, 32, 16, 16, 1);
    const auto lines = capture.Texts(engine::LogLevel::Info);
    ASSERT_EQ(lines.size(), 1u);
    // The time varies from run to run, so only the start and the unit are compared. Searching
    // backwards from position 0 can match only at the start.
    EXPECT_EQ(lines[0].rfind("Biome Chunk:AreaX-16 AreaY32 execution time: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 2), "ms");
}

TEST(IntCache, FreshZeroedArrays) {
    IntArray a = IntCache::getIntCache(10);
    IntArray b = IntCache::getIntCache(10);
    ASSERT_EQ(a.size(), 10u);
    // Equal contents are not enough: each call must hand out its own storage, or one layer would
    // overwrite another.
    EXPECT_FALSE(a.SameArray(b));
    for (int32_t v : a) EXPECT_EQ(v, 0);
    a[3] = 9;
    IntCache::releaseIntCache(a);
    // Releasing clears the cells, yet the handle still points at readable storage.
    EXPECT_EQ(a[3], 0);
    EXPECT_TRUE(IntCache::getIntCache(0).empty());
    IntCache::releaseIntCache(IntArray());  // nothing given: nothing happens
}

}  // namespace

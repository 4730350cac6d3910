// Rules of the single layers and of the generator's random source.
#include "world/BiomeGenerator.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using B = BiomeGenerator::BiomeType;
// Layers store plain integers, and a scoped enum does not convert to one by itself.
constexpr int32_t Code(B b) { return static_cast<int32_t>(b); }

IntArray Array(std::initializer_list<int32_t> values) {
    IntArray a(values.size());
    size_t k = 0;
    for (int32_t v : values) a[k++] = v;
    return a;
}

// A parent layer that answers a fixed array and checks that it was asked for the right area.
struct FixedParent {
    IntArray cells;
    int32_t x, y, w, h;
    // Read after the layer has returned, so the layer's parent argument must refer to this object;
    // if it kept a copy, the count here would stay 0.
    int calls = 0;
    // Uses EXPECT because the ASSERT macros of the test library return without a value and cannot
    // stand in a function that returns an array.
    IntArray operator()(int32_t ax, int32_t ay, int32_t aw, int32_t ah) {
        ++calls;
        EXPECT_EQ(ax, x);
        EXPECT_EQ(ay, y);
        EXPECT_EQ(aw, w);
        EXPECT_EQ(ah, h);
        return cells;
    }
};

// A parent layer whose cells hold a hash of their absolute coordinates, as a real layer's do.
const auto CoordinateParent = [](int32_t x, int32_t y, int32_t w, int32_t h) {
    IntArray a(static_cast<size_t>(w) * h);
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j) a[j + i * w] = ((x + j) * 7 + (y + i) * 13) % 5;
    return a;
};

// The 3 x 3 parent of one margin-layer cell, named by compass position.
IntArray Neighbourhood(int32_t nw, int32_t n, int32_t ne, int32_t w, int32_t c, int32_t e, int32_t sw, int32_t s,
                       int32_t se) {
    // Row by row, so index 4 is the centre, 0, 2, 6 and 8 are the corners and 1, 3, 5 and 7 the
    // edges.
    return Array({nw, n, ne, w, c, e, sw, s, se});
}

// Pins the exact state and the first draws. A change in the seeding arithmetic would still give
// plausible maps, but every existing seed would produce another world.
TEST(BiomeRandom, TestVectorFromSeedOne) {
    BiomeGenerator g;
    g.worldGenSeed = 1;
    g.InitChunkSeed(2, 3);
    EXPECT_EQ(static_cast<uint64_t>(g.chunkSeed), 0x63C7E2B1B96420E1ULL);
    const std::vector<int32_t> expected = {1, 3, 3, 9, 4};
    std::vector<int32_t> got;
    for (int k = 0; k < 5; ++k) got.push_back(g.nextInt(10));
    EXPECT_EQ(got, expected);
}

TEST(BiomeRandom, NextIntStaysInRangeForAnyState) {
    const struct {
        // Written straight into the generator, since seeding by coordinates would hardly reach
        // such extremes. The remainder of a negative number is negative in C++, -1 % 7 being -1,
        // so a plain remainder would leave the range.
        int64_t state;
        int32_t n;
    } cases[] = {
        {INT64_MIN, 10}, {-1, 7}, {-(int64_t{1} << 40), 3}, {INT64_MAX, 299999}, {0, 1}, {-123456789012345LL, 13},
    };
    for (const auto& c : cases) {
        BiomeGenerator g;
        g.worldGenSeed = -5;
        g.chunkSeed = c.state;
        // Each draw also moves the state on, so the range is tested for the states that follow as
        // well.
        for (int k = 0; k < 50; ++k) {
            const int32_t r = g.nextInt(c.n);
            EXPECT_GE(r, 0) << c.state;
            EXPECT_LT(r, c.n) << c.state;
        }
    }
}

TEST(BiomeRandom, SameCoordinatesGiveSameState) {
    BiomeGenerator a, b;
    a.worldGenSeed = b.worldGenSeed = 42;
    a.InitChunkSeed(1000, -7);
    a.nextInt(5);
    b.InitChunkSeed(1000, -7);
    b.nextInt(5);
    // Comparing states is stricter than comparing draws, because different states can give the
    // same small number.
    EXPECT_EQ(a.chunkSeed, b.chunkSeed);
}

// A value that occurs more often than the others wins without a draw: 5, 7, 8, 7 gives 7. Two
// pairs are settled by a draw of two, with the first argument as candidate 0, and four different
// values by a draw of four.
TEST(BiomeChoices, SelectModeOrRandom) {
    // drawN: the size of the draw that decides (0: no draw); then the candidates by index.
    const struct {
        int32_t a, b, c, d;
        int drawN;
        std::vector<int32_t> candidates;
    } cases[] = {
        {5, 7, 5, 7, 2, {5, 7}},       {5, 7, 7, 5, 2, {5, 7}},       {7, 5, 5, 7, 2, {7, 5}},
        {5, 5, 7, 8, 0, {5}},          {7, 8, 5, 5, 0, {5}},          {3, 3, 3, 9, 0, {3}},
        {4, 4, 4, 4, 0, {4}},          {1, 2, 3, 4, 4, {1, 2, 3, 4}}, {9, 1, 9, 9, 0, {9}},
        {5, 5, 7, 7, 2, {5, 7}},       {5, 7, 8, 7, 0, {7}},          {5, 7, 8, 8, 0, {8}},
        {5, 7, 7, 7, 0, {7}},          {5, 7, 7, 8, 0, {7}},          {6, 6, 6, 1, 0, {6}},
    };
    for (const auto& c : cases) {
        // The second generator is seeded alike and replays by hand the draws the rule should make;
        // the same twin serves in the tests that follow.
        BiomeGenerator g, ref;
        g.worldGenSeed = ref.worldGenSeed = 77;
        g.InitChunkSeed(11, 12);
        ref.InitChunkSeed(11, 12);
        const int32_t got = g.SelectModeOrRandom(c.a, c.b, c.c, c.d);
        const int32_t expected = c.drawN == 0 ? c.candidates[0] : c.candidates[ref.nextInt(c.drawN)];
        EXPECT_EQ(got, expected) << c.a << c.b << c.c << c.d;
        // Equal states prove that the number of draws is right. One draw too many would pass the
        // value check but shift every later choice in the same cell.
        EXPECT_EQ(g.chunkSeed, ref.chunkSeed) << "draws of " << c.a << c.b << c.c << c.d;
    }
}

TEST(BiomeChoices, SelectRandomAndRandomSelectModeDrawOnce) {
    BiomeGenerator g, ref;
    g.worldGenSeed = ref.worldGenSeed = 3;
    g.InitChunkSeed(5, 6);
    ref.InitChunkSeed(5, 6);
    EXPECT_EQ(g.SelectRandom(10, 20), ref.nextInt(2) == 0 ? 10 : 20);
    const int32_t list[4] = {10, 20, 30, 40};
    // Follows on from the state after the first choice, so the two draws are checked in sequence.
    EXPECT_EQ(g.RandomSelectMode(10, 20, 30, 40), list[ref.nextInt(4)]);
    EXPECT_EQ(g.chunkSeed, ref.chunkSeed);
}

TEST(BiomeLayers, IslandIsOneInTenLand) {
    BiomeGenerator g;
    g.worldGenSeed = 9;
    const IntArray out = g.GenLayerIsland(100, 200, 40, 30);
    ASSERT_EQ(out.size(), 1200u);
    BiomeGenerator ref;
    ref.worldGenSeed = 9;
    int land = 0;
    for (int32_t i = 0; i < 30; ++i)
        for (int32_t j = 0; j < 40; ++j) {
            // Each cell is seeded from its absolute position before its draw, which makes its
            // value independent of the area it is requested in.
            ref.InitChunkSeed(100 + j, 200 + i);
            EXPECT_EQ(out[j + i * 40], ref.nextInt(10) == 0 ? 1 : 0);
            land += out[j + i * 40];
        }
    // One in ten of 1200 cells is about 120; the limits leave ample room around that.
    EXPECT_GT(land, 60);
    EXPECT_LT(land, 190);
    ASSERT_EQ(g.stepBiome.size(), 1u);
    // The recorded step is the returned array itself, not a copy of it.
    EXPECT_TRUE(g.stepBiome[0].SameArray(out));
}

// The final random state reveals how many draws the last block made. Equal corners let the plain
// zoom settle the diagonal cell by mode, leaving two draws, while the fuzzy zoom draws for it as
// well and makes three.
TEST(BiomeLayers, ZoomOfUniformParentDrawsTwicePerBlock) {
    for (bool fuzzy : {false, true}) {
        BiomeGenerator g;
        g.worldGenSeed = 21;
        const auto parent = [](int32_t, int32_t, int32_t w, int32_t h) {
            // Every cell is the same, so the output is known whatever the draws say, and only
            // their number is left to test.
            IntArray a(static_cast<size_t>(w) * h);
            for (auto& v : a) v = 7;
            return a;
        };
        const IntArray out = fuzzy ? g.LayerFuzzZoom(40, 60, 6, 4, parent) : g.LayerZoom(40, 60, 6, 4, parent);
        ASSERT_EQ(out.size(), 24u);
        for (int32_t v : out) EXPECT_EQ(v, 7);
        // Parent area (20, 30, 5, 4); the last block that reaches the output is seeded at
        // (2 * 22, 2 * 31).
        BiomeGenerator ref;
        ref.worldGenSeed = 21;
        ref.InitChunkSeed(44, 62);
        for (int k = 0; k < (fuzzy ? 3 : 2); ++k) ref.nextInt(2);
        EXPECT_EQ(g.chunkSeed, ref.chunkSeed);
        EXPECT_EQ(g.stepBiome.size(), 1u) << "the temporary array is not a step";
    }
}

TEST(BiomeLayers, ZoomAtOddOriginStartsOneColumnRight) {
    BiomeGenerator g;
    g.worldGenSeed = 5;
    const IntArray wide = g.LayerZoom(4, 8, 4, 3, CoordinateParent);
    const IntArray odd = g.LayerZoom(5, 8, 2, 3, CoordinateParent);
    // Columns 4 and 5 come from the same parent column, since 5 / 2 is 2. An odd origin therefore
    // starts with the right half of that block, and column j here is column j + 1 of the wide
    // result.
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 2; ++j) EXPECT_EQ(odd[j + i * 2], wide[j + 1 + i * 4]) << j << "," << i;
}

TEST(BiomeLayers, ZoomBlockRule) {
    // One block from the parent e l / f m, seeded at twice the parent corner: the first cell
    // is e, then the cell below draws between e and f, the one to the right between e and l,
    // and the diagonal one takes the mode of the four.
    BiomeGenerator g;
    g.worldGenSeed = 8;
    // A 2 x 2 output needs 2 / 2 + 2 = 3 parent cells each way, from half the origin. In the
    // letters above e = 1, l = 2, f = 3 and m = 4; the zeros only feed blocks outside the output.
    FixedParent parent{Array({1, 2, 0, 3, 4, 0, 0, 0, 0}), 10, 20, 3, 3};
    const IntArray out = g.LayerZoom(20, 40, 2, 2, parent);
    EXPECT_EQ(parent.calls, 1);
    BiomeGenerator ref;
    ref.worldGenSeed = 8;
    ref.InitChunkSeed(20, 40);
    // The order of the draws is part of the rule: asking for the right cell before the lower one
    // would hand each the other's random number.
    const int32_t lower = ref.SelectRandom(1, 3);
    const int32_t right = ref.SelectRandom(1, 2);
    // Four different values have no mode, so this case makes the third draw too.
    const int32_t diagonal = ref.SelectModeOrRandom(1, 2, 3, 4);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], right);
    EXPECT_EQ(out[2], lower);
    EXPECT_EQ(out[3], diagonal);
}

TEST(BiomeLayers, AddIsland) {
    const struct {
        const char* name;
        IntArray parent;
    } cases[] = {
        {"all water", Neighbourhood(0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"one corner 3", Neighbourhood(0, 0, 3, 0, 0, 0, 0, 0, 0)},
        {"one corner 4", Neighbourhood(0, 0, 0, 0, 0, 0, 0, 0, 4)},
        {"mixed corners", Neighbourhood(2, 0, 4, 0, 0, 0, 1, 0, 3)},
        {"coast", Neighbourhood(0, 1, 1, 1, 2, 1, 1, 1, 1)},
        {"forest coast", Neighbourhood(1, 1, 0, 1, 4, 1, 1, 1, 1)},
        {"inland", Neighbourhood(1, 0, 1, 0, 2, 0, 1, 0, 1)},
    };
    for (const auto& c : cases) {
        for (int32_t seed : {1, 2, 3, 40, 500, -6}) {
            // Together with the seeds this gives 36 different random states for each
            // neighbourhood, so the branches of the rule get a chance to occur.
            for (int32_t x : {100, 101, 102, 103, 104, 105}) {
                BiomeGenerator g;
                g.worldGenSeed = seed;
                FixedParent parent{c.parent, x, 50, 3, 3};
                const int32_t got = g.AddIsland(x, 50, 1, 1, parent)[0];
                // The same rule drawn by hand.
                BiomeGenerator ref;
                ref.worldGenSeed = seed;
                ref.InitChunkSeed(x, 50);
                const int32_t centre = c.parent[4];
                // Only the corners count. The inland case has water on all four edges and still
                // keeps its centre without a draw.
                const int32_t corners[4] = {c.parent[0], c.parent[2], c.parent[6], c.parent[8]};
                int32_t expected = centre;
                const bool anyLand = corners[0] || corners[1] || corners[2] || corners[3];
                const bool anyWater = !corners[0] || !corners[1] || !corners[2] || !corners[3];
                if (centre == 0 && anyLand) {
                    // Gives each land corner the same chance in a single pass. The first is always
                    // taken, as a draw of one can only be 0, the second replaces it with chance
                    // 1/2, the third with 1/3; with four land corners each ends at 1/4.
                    int32_t pick = 0, n = 1;
                    for (int32_t k : corners)
                        if (k != 0) {
                            if (ref.nextInt(n) == 0) pick = k;
                            ++n;
                        }
                    // The picked land survives one time in three and otherwise falls back to
                    // water, except that 4 stays 4 either way. The draw is made even then, so the
                    // state moves on.
                    expected = ref.nextInt(3) == 0 ? pick : (pick == 4 ? 4 : 0);
                } else if (centre > 0 && anyWater) {
                    // A land cell with water at a corner turns to water one time in five; a centre
                    // of 4 keeps its value.
                    expected = ref.nextInt(5) == 0 ? (centre == 4 ? 4 : 0) : centre;
                }
                EXPECT_EQ(got, expected) << c.name << " seed " << seed;
                // Only the centre, a corner or 0 can come out.
                const bool known = got == 0 || got == centre || got == corners[0] || got == corners[1] ||
                                   got == corners[2] || got == corners[3];
                EXPECT_TRUE(known) << c.name;
                // Cells without a draw are not even seeded, so the state stays untouched.
                if (std::string(c.name) == "all water") {
                    EXPECT_EQ(g.chunkSeed, 0);
                }
            }
        }
    }
}

// Layers without draws: one cell from its 3 x 3 parent.
TEST(BiomeLayers, NeighbourRules) {
    using Op = IntArray (BiomeGenerator::*)(int32_t, int32_t, int32_t, int32_t, BiomeGenerator::LayerFunc);
    // The first three layers look at edges only, as the diagonal rows show. Cool-warm turns 1
    // beside 3 or 4 into 2, heat-ice turns 4 beside 1 or 2 into 3, and deep ocean turns 0 with
    // four 0 edges into 19. For the shore, 0 makes a coast and 19 does not. The river layer
    // compares parity for numbers from 2 up: 8 beside 5 is a border and gives 101, while 7, 9, 11,
    // 299999 and 3 are all odd and give -1.
    const struct {
        const char* name;
        // A member pointer lets one loop run every layer that has this signature.
        Op op;
        IntArray parent;
        int32_t expected;
    } cases[] = {
        {"cool-warm: edge 3", &BiomeGenerator::GetIntsCoolWarm, Neighbourhood(0, 3, 0, 1, 1, 1, 0, 1, 0), 2},
        {"cool-warm: edge 4", &BiomeGenerator::GetIntsCoolWarm, Neighbourhood(0, 1, 0, 1, 1, 1, 0, 4, 0), 2},
        {"cool-warm: diagonal only", &BiomeGenerator::GetIntsCoolWarm, Neighbourhood(3, 1, 4, 1, 1, 1, 4, 1, 3), 1},
        {"cool-warm: centre not 1", &BiomeGenerator::GetIntsCoolWarm, Neighbourhood(0, 3, 0, 3, 2, 3, 0, 3, 0), 2},
        {"cool-warm: centre 4 stays", &BiomeGenerator::GetIntsCoolWarm, Neighbourhood(0, 3, 0, 3, 4, 3, 0, 3, 0), 4},
        {"heat-ice: edge 1", &BiomeGenerator::GetIntsHeatIce, Neighbourhood(0, 4, 0, 1, 4, 4, 0, 4, 0), 3},
        {"heat-ice: edge 2", &BiomeGenerator::GetIntsHeatIce, Neighbourhood(0, 4, 0, 4, 4, 2, 0, 4, 0), 3},
        {"heat-ice: diagonal only", &BiomeGenerator::GetIntsHeatIce, Neighbourhood(1, 4, 2, 4, 4, 4, 2, 4, 1), 4},
        {"heat-ice: centre 1 stays", &BiomeGenerator::GetIntsHeatIce, Neighbourhood(0, 2, 0, 2, 1, 2, 0, 2, 0), 1},
        {"deep ocean: all water", &BiomeGenerator::AddDeepOcean, Neighbourhood(1, 0, 1, 0, 0, 0, 1, 0, 1), 19},
        {"deep ocean: land edge", &BiomeGenerator::AddDeepOcean, Neighbourhood(0, 0, 0, 0, 0, 2, 0, 0, 0), 0},
        {"deep ocean: land stays", &BiomeGenerator::AddDeepOcean, Neighbourhood(0, 0, 0, 0, 3, 0, 0, 0, 0), 3},
        {"shore: pine at coast", &BiomeGenerator::LayerShore,
         Neighbourhood(21, 21, 21, 21, Code(B::Forest_Pine), 0, 21, 21, 21), 0},
        {"shore: savanna at coast", &BiomeGenerator::LayerShore, Neighbourhood(13, 0, 13, 13, 13, 13, 13, 13, 13), 12},
        {"shore: savanna inland", &BiomeGenerator::LayerShore, Neighbourhood(0, 11, 0, 11, 13, 11, 0, 11, 0), 13},
        {"shore: ocean stays", &BiomeGenerator::LayerShore, Neighbourhood(0, 0, 0, 0, 0, 0, 0, 0, 0), 0},
        {"shore: deep ocean at coast", &BiomeGenerator::LayerShore, Neighbourhood(19, 19, 19, 0, 19, 19, 19, 19, 19), 0},
        {"shore: tundra at coast", &BiomeGenerator::LayerShore, Neighbourhood(0, 0, 0, 2, 301, 2, 0, 2, 0), 0},
        {"shore: only deep water near", &BiomeGenerator::LayerShore, Neighbourhood(0, 19, 0, 19, 11, 19, 0, 19, 0), 11},
        {"smooth: n = s only", &BiomeGenerator::LayerSmooth, Neighbourhood(0, 5, 0, 2, 9, 3, 0, 5, 0), 5},
        {"smooth: w = e only", &BiomeGenerator::LayerSmooth, Neighbourhood(0, 5, 0, 2, 9, 2, 0, 6, 0), 2},
        {"smooth: none equal", &BiomeGenerator::LayerSmooth, Neighbourhood(0, 5, 0, 2, 9, 3, 0, 6, 0), 9},
        {"river: class 2 beside 3", &BiomeGenerator::LayerRiver, Neighbourhood(0, 4, 0, 6, 8, 10, 0, 5, 0), 101},
        {"river: ocean inside ocean", &BiomeGenerator::LayerRiver, Neighbourhood(5, 0, 5, 0, 0, 0, 5, 0, 5), -1},
        {"river: one region", &BiomeGenerator::LayerRiver, Neighbourhood(0, 7, 0, 9, 11, 299999, 0, 3, 0), -1},
        {"river: coast", &BiomeGenerator::LayerRiver, Neighbourhood(0, 2, 0, 2, 2, 0, 0, 2, 0), 101},
    };
    for (const auto& c : cases) {
        BiomeGenerator g;
        g.worldGenSeed = 4;
        // The parent is asked at the same origin, not one cell earlier, with two extra cells each
        // way. Output cell (0, 0) therefore sits on parent cell (1, 1), the centre of the
        // neighbourhood.
        FixedParent parent{c.parent, 300, 400, 3, 3};
        // The brackets are needed because a call binds tighter than the member pointer operator.
        const IntArray out = (g.*c.op)(300, 400, 1, 1, parent);
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0], c.expected) << c.name;
        EXPECT_EQ(parent.calls, 1) << c.name;
        EXPECT_EQ(g.stepBiome.size(), 1u) << c.name;
    }
}

TEST(BiomeLayers, SmoothWithBothPairsDrawsOnce) {
    for (int32_t x = 0; x < 20; ++x) {
        BiomeGenerator g;
        g.worldGenSeed = 13;
        // Both opposite pairs match, 5 above and below and 2 left and right, so neither can win
        // without a draw; 0 picks the left and right pair.
        FixedParent parent{Neighbourhood(0, 5, 0, 2, 9, 2, 0, 5, 0), 1000 + x, 7, 3, 3};
        const int32_t got = g.LayerSmooth(1000 + x, 7, 1, 1, parent)[0];
        BiomeGenerator ref;
        ref.worldGenSeed = 13;
        ref.InitChunkSeed(1000 + x, 7);
        EXPECT_EQ(got, ref.nextInt(2) == 0 ? 2 : 5);
    }
}

TEST(BiomeLayers, BiomeClasses) {
    const struct {
        int32_t climate;
        int32_t n;  // size of the draw, 0 for none
        // Indexed by the draw, so repeats are weights: climate 1 gives 13 in four of six cases,
        // climate 3 gives 301 in one of twelve.
        std::vector<int32_t> byDraw;
    } cases[] = {
        {1, 6, {11, 12, 13, 13, 13, 13}},
        {2, 3, {11, 2, 2}},
        {3, 12, {301, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {4, 6, {4, 20, 22, 23, 24, 21}},
        {19, 12, {301, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19}},
        {0, 0, {0}},
        {13, 0, {13}},
    };
    for (const auto& c : cases) {
        for (int32_t x = 500; x < 540; ++x) {
            BiomeGenerator g;
            g.worldGenSeed = 99;
            // The layer looks at no neighbours, so it asks for exactly the area it fills.
            FixedParent parent{Array({c.climate}), x, 600, 1, 1};
            const int32_t got = g.LayerBiome(x, 600, 1, 1, parent)[0];
            BiomeGenerator ref;
            ref.worldGenSeed = 99;
            ref.InitChunkSeed(x, 600);
            EXPECT_EQ(got, c.n == 0 ? c.byDraw[0] : c.byDraw[ref.nextInt(c.n)]) << c.climate;
            if (c.n == 0) {
                // The state is still the initial 0, which shows that the cell was not even seeded.
                EXPECT_EQ(g.chunkSeed, 0) << "no draw for " << c.climate;
            }
        }
    }
}

TEST(BiomeLayers, RemoveTooMuchOceanAndAddSnow) {
    for (int32_t x = 0; x < 30; ++x) {
        BiomeGenerator g, ref;
        g.worldGenSeed = ref.worldGenSeed = 17;
        // Land at the corners does not matter; four water edges are enough to give the cell an
        // even chance of becoming 1.
        FixedParent water{Neighbourhood(1, 0, 1, 0, 0, 0, 1, 0, 1), x, 3, 3, 3};
        ref.InitChunkSeed(x, 3);
        EXPECT_EQ(g.RemoveTooMuchOcean(x, 3, 1, 1, water)[0], ref.nextInt(2) == 0 ? 1 : 0);
        FixedParent nearLand{Neighbourhood(0, 0, 0, 0, 0, 1, 0, 0, 0), x, 3, 3, 3};
        // One land edge rules the change out, so the result is fixed at every coordinate.
        EXPECT_EQ(g.RemoveTooMuchOcean(x, 3, 1, 1, nearLand)[0], 0);

        FixedParent land{Neighbourhood(0, 0, 0, 0, 1, 0, 0, 0, 0), x, 3, 3, 3};
        // Seeded again because the draw above has moved the state on.
        ref.InitChunkSeed(x, 3);
        const int32_t r = ref.nextInt(6);
        // Of six equally likely draws, 0 gives 4, 1 gives 3 and the other four leave 1.
        EXPECT_EQ(g.LayerAddSnow(x, 3, 1, 1, land)[0], r == 0 ? 4 : r == 1 ? 3 : 1);
        FixedParent sea{Neighbourhood(1, 1, 1, 1, 0, 1, 1, 1, 1), x, 3, 3, 3};
        EXPECT_EQ(g.LayerAddSnow(x, 3, 1, 1, sea)[0], 0);
    }
}

TEST(BiomeLayers, SpecialMarksAreNotSteps) {
    BiomeGenerator g;
    g.worldGenSeed = 31;
    const auto parent = [](int32_t, int32_t, int32_t w, int32_t h) {
        IntArray a(static_cast<size_t>(w) * h);
        // Mixes water and land by index. Output cell k is later compared with parent cell k, so
        // the layer must ask for the same area, without a margin.
        for (size_t k = 0; k < a.size(); ++k) a[k] = k % 3 == 0 ? 0 : 11;
        return a;
    };
    const IntArray out = g.GetIntsSpecial(70, 80, 30, 30, parent);
    EXPECT_TRUE(g.stepBiome.empty());
    int marked = 0;
    for (size_t k = 0; k < out.size(); ++k) {
        if (k % 3 == 0) {
            EXPECT_EQ(out[k], 0);
            continue;
        }
        // The biome code stays in the low eight bits and the mark sits above them: code 11 with
        // mark 5 is 5 * 256 + 11 = 1291.
        EXPECT_EQ(out[k] & 0xFF, 11);
        const int32_t mark = out[k] >> 8;
        EXPECT_GE(mark, 0);
        EXPECT_LE(mark, 15);
        marked += mark != 0;
    }
    // With no marks at all the range checks above would pass without testing anything.
    EXPECT_GT(marked, 0);
}

// Values below 2 pass unchanged and larger ones shrink to their parity, 2 for even and 3 for odd,
// so the numbers of the river start fall into two classes whose borders become rivers.
TEST(BiomeRiver, RandomRiverValue) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {300000, 2}, {299999, 3}, {-1, -1}};
    for (const auto& [v, expected] : cases) EXPECT_EQ(BiomeGenerator::RandomRiverValue(v), expected) << v;
}

TEST(BiomeRiver, InitNumbersLandCellsOnly) {
    BiomeGenerator g;
    g.worldGenSeed = 12;
    const IntArray biomes = Array({0, 19, 301, 11, 0, 2});
    // Must come before the first river layer, which reads its cells from this source instead of
    // calling a parent.
    g.SetRiverSource(biomes, 40, 50, 3, 2);
    const IntArray out = g.LayerRiverInit(40, 50, 3, 2);
    for (size_t k = 0; k < 6; ++k) {
        // Only code 0 stays 0; 19 and 301 are numbered just like 11 and 2.
        if (biomes[k] == 0) {
            EXPECT_EQ(out[k], 0);
            continue;
        }
        BiomeGenerator ref;
        ref.worldGenSeed = 12;
        // Turns the index back into coordinates: k = 4 in a width of 3 is cell (41, 51).
        ref.InitChunkSeed(40 + static_cast<int32_t>(k % 3), 50 + static_cast<int32_t>(k / 3));
        // The numbers run from 2 to 300000, so a numbered cell can never be mistaken for water.
        EXPECT_EQ(out[k], ref.nextInt(299999) + 2);
    }
}

TEST(BiomeRiver, InitReadsByCoordinateInsideALargerSource) {
    BiomeGenerator g;
    g.worldGenSeed = 3;
    IntArray source(20 * 10);
    for (size_t k = 0; k < source.size(); ++k) source[k] = (k % 7 == 0) ? 0 : 11;
    g.SetRiverSource(source, 100, 200, 20, 10);
    const IntArray inner = g.LayerRiverInit(100, 200, 8, 4);
    // The two arrays have different widths. Cell (1, 1) is source index 21, which is water;
    // reading the source with the width of the request would land on index 9, which is not.
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 8; ++j) EXPECT_EQ(inner[j + i * 8] == 0, source[j + i * 20] == 0) << j << "," << i;
}

TEST(BiomeRiver, InitOutsideTheSourceIsRefused) {
    engine::LogCapture capture;
    BiomeGenerator g;
    g.SetRiverSource(IntArray(4), 10, 10, 2, 2);
    // The request reaches one column and one row past the 2 x 2 source. It is logged as an error,
    // yet an array of the requested size still comes back.
    const IntArray out = g.LayerRiverInit(10, 10, 3, 3);
    EXPECT_EQ(out.size(), 9u);
    EXPECT_TRUE(capture.Contains("LayerRiverInit: area (10, 10, 3, 3) is not covered by the biome layer"));
}

TEST(BiomeRiver, Mix) {
    const struct {
        int32_t biome, mark, expected;
    } cases[] = {
        {0, 101, 0}, {19, 101, 19}, {301, 101, 101}, {12, 101, 101}, {12, -1, 12}, {0, -1, 0}, {21, 101, 101},
    };
    BiomeGenerator g;
    // The mix takes no parent but reads both members cell by cell, so they are filled by hand with
    // the same length.
    g.worldBiome = IntArray(std::size(cases));
    g.river = IntArray(std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        g.worldBiome[k] = cases[k].biome;
        // A mark of 101 replaces the biome except on 0 and 19, and -1 leaves the biome as it is.
        g.river[k] = cases[k].mark;
    }
    const IntArray out = g.LayerRiverMix(static_cast<int32_t>(std::size(cases)), 1);
    for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(out[k], cases[k].expected) << cases[k].biome;
    ASSERT_EQ(g.stepBiome.size(), 1u);
}

TEST(BiomeColours, ByName) {
    BiomeGenerator g;
    const struct {
        int32_t code;
        glm::vec4 colour;
    } cases[] = {
        {101, {0.0f, 0.285f, 1.0f, 1.0f}},       {1, {0.896f, 0.551f, 0.021f, 1.0f}},
        {0, {0.117f, 0.231f, 0.528f, 1.0f}},     {16, {0.547f, 0.547f, 0.547f, 1.0f}},
        {301, {0.396f, 0.835f, 0.849f, 1.0f}},   {-1, {0.0f, 0.0f, 0.0f, 1.0f}},
        {5, {0.0f, 0.0f, 0.0f, 1.0f}},           {6, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) EXPECT_EQ(g.GetBiomeColor(c.code), c.colour) << c.code;
    // Adding or removing a default colour means changing this count.
    EXPECT_EQ(g.DefaultBiomeColors.size(), 21u);
    // A code without a name is written as its number.
    EXPECT_EQ(BiomeGenerator::BiomeTypeName(-1), "-1");
    EXPECT_EQ(BiomeGenerator::BiomeTypeName(24), "Forest_Ginkgo");
}

}  // namespace

// Noise mask, Poisson-disc sampling and the thinning of scatter points.
#include "world/NoiseGenerator.h"
#include "world/PerlinNoise.h"
#include "world/PoissonDiscSampling.h"
#include "world/ScatterPointGenerator.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

using P = PoissonDiscSampling;

// The chunk's mask as the chunk worker asks for it.
Array2D<float> ChunkMask(int32_t cx, int32_t cy, int32_t seed) {
    // The y offset is negated because the mask subtracts it when it samples, while the x offset is
    // added. Chunk (3, -2) passes (48, 32), so both axes still advance by 16 cells per chunk.
    return NoiseGenerator::CreateNosie01(16, 16, 2, 6.0f, 2.0f, seed,
                                         glm::vec2(16.0f * static_cast<float>(cx), -16.0f * static_cast<float>(cy)), 16.0f);
}

// Passes when part can be had from whole by leaving points out: same order, nothing added or
// altered. One walk is enough because taking the earliest match leaves the most points for the
// rest. An empty part passes.
bool IsSubsequence(const std::vector<glm::vec2>& part, const std::vector<glm::vec2>& whole) {
    size_t k = 0;
    for (const glm::vec2& p : whole)
        if (k < part.size() && part[k] == p) ++k;
    return k == part.size();
}

// Distinct x values make each point recognisable, so the thinning tests can tell which ones
// stayed.
std::vector<glm::vec2> Row(int n) {
    std::vector<glm::vec2> points;
    for (int k = 0; k < n; ++k) points.emplace_back(static_cast<float>(k), 0.5f);
    return points;
}

// Samples x from -50 to about 23.6 and y from 1000 to about 1057.7, so that negative, positive and
// larger coordinates are covered. The steps 0.37 and 0.29 keep shifting the position inside the
// lattice cell.
TEST(PerlinNoise, PureAndBounded) {
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            const float x = -50.0f + 0.37f * static_cast<float>(i);
            const float y = 1000.0f + 0.29f * static_cast<float>(j);
            const float n = PerlinNoise::Noise(x, y);
            low = std::min(low, n);
            high = std::max(high, n);
            // Continuous: a small step changes the value a little.
            EXPECT_LT(std::fabs(PerlinNoise::Noise(x + 0.001f, y) - n), 0.01f);
        }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 1.0f);
    // The bounds alone would accept a constant; these two lines demand that the noise really
    // spreads over the range.
    EXPECT_LT(low, 0.25f);
    EXPECT_GT(high, 0.75f);
    // Gradient noise is zero at whole coordinates, and the shift into 0..1 turns that zero into
    // 0.5, for negative coordinates as well.
    EXPECT_FLOAT_EQ(PerlinNoise::Noise(3.0f, -7.0f), 0.5f) << "zero at the lattice points";
    EXPECT_EQ(PerlinNoise::Noise(12.25f, 0.75f), PerlinNoise::Noise(12.25f, 0.75f));
}

TEST(NoiseMask, ZeroOrOneAndBothPresent) {
    const Array2D<float> mask = ChunkMask(3, -2, 99);
    ASSERT_EQ(mask.SizeX(), 16);
    ASSERT_EQ(mask.SizeY(), 16);
    int ones = 0;
    for (int cy = -3; cy <= 3; ++cy)
        for (int cx = -3; cx <= 3; ++cx) {
            const Array2D<float> m = ChunkMask(cx, cy, 99);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    EXPECT_TRUE(m(x, y) == 0.0f || m(x, y) == 1.0f);
                    ones += m(x, y) == 1.0f;
                }
        }
    // Over 49 chunks of 256 cells, 12544 in all, the ones must number between 2508 and 10035, so
    // neither value may take over the mask.
    EXPECT_GT(ones, 49 * 256 / 5);
    EXPECT_LT(ones, 49 * 256 * 4 / 5);
}

TEST(NoiseMask, NeighbouringChunksJoinWithoutSeams) {
    // A 48 x 48 mask whose cells sample the same world cells as the 3 x 3 chunks around
    // (cx, cy): its half size is 24 instead of 8, so its offset moves by 16 to make up.
    const struct {
        int32_t cx, cy, seed;
    } cases[] = {{0, 0, 1}, {-1, -1, 20240601}, {5, -7, -3}, {-300, 250, 42}};
    for (const auto& c : cases) {
        // With cx = cy = 0 the big offset is (0, 0) and its cell 0 samples 0 - 24 = -24. Chunk -1
        // has x offset -16 and its cell 0 samples 0 - 8 - 16 = -24 too. In y the chunk offset is
        // +16 and is subtracted, which again gives -24.
        const Array2D<float> big = NoiseGenerator::CreateNosie01(
            48, 48, 2, 6.0f, 2.0f, c.seed,
            glm::vec2(16.0f * static_cast<float>(c.cx - 1) + 16.0f, -16.0f * static_cast<float>(c.cy - 1) - 16.0f), 16.0f);
        for (int ty = 0; ty < 3; ++ty)
            for (int tx = 0; tx < 3; ++tx) {
                const Array2D<float> chunk = ChunkMask(c.cx - 1 + tx, c.cy - 1 + ty, c.seed);
                // The comparison is exact, as both masks must reach the same noise coordinate for
                // the same world cell. The first mismatch ends the test, so a shifted mask does
                // not print thousands of failures.
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        ASSERT_EQ(chunk(x, y), big(16 * tx + x, 16 * ty + y))
                            << "chunk " << c.cx - 1 + tx << "," << c.cy - 1 + ty << " cell " << x << "," << y;
            }
    }
}

// A scale of zero or below gives the same mask as 0.0001. Without octaves nothing is summed, and
// the mask equals a newly made array.
TEST(NoiseMask, EdgeArguments) {
    const glm::vec2 offset(32.0f, -48.0f);
    EXPECT_EQ(NoiseGenerator::CreateNosie01(16, 16, 2, 6.0f, 2.0f, 5, offset, 0.0f),
              NoiseGenerator::CreateNosie01(16, 16, 2, 6.0f, 2.0f, 5, offset, 0.0001f));
    EXPECT_EQ(NoiseGenerator::CreateNosie01(16, 16, 2, 6.0f, 2.0f, 5, offset, -3.0f),
              NoiseGenerator::CreateNosie01(16, 16, 2, 6.0f, 2.0f, 5, offset, 0.0001f));
    for (int32_t octave : {0, -2}) {
        const Array2D<float> none = NoiseGenerator::CreateNosie01(16, 16, octave, 6.0f, 2.0f, 5, offset, 16.0f);
        EXPECT_EQ(none, Array2D<float>(16, 16)) << octave;
    }
    // The first argument is the number of rows: 3, 5 gives SizeX 5 and SizeY 3. The square chunk
    // masks cannot show this order.
    const Array2D<float> wide = NoiseGenerator::CreateNosie01(3, 5, 1, 2.0f, 0.5f, 5, offset, 4.0f);
    EXPECT_EQ(wide.SizeX(), 5);
    EXPECT_EQ(wide.SizeY(), 3);
    // By that order the zero is the row count, yet SizeX is 0 as well: a mask without rows comes
    // back empty in both directions.
    EXPECT_EQ(NoiseGenerator::CreateNosie01(0, 16, 2, 6.0f, 2.0f, 5, offset, 16.0f).SizeX(), 0);
    EXPECT_NE(ChunkMask(0, 0, 1), ChunkMask(0, 0, 2)) << "the seed moves the noise";
}

// Covers one full turn, the range of angles that the sampling loop draws. The reference is
// computed in double so that its own rounding does not use up the tolerance of 2e-7, which is only
// a few float steps near 1.
TEST(PoissonDisc, SinCosMatchesTheMathsLibrary) {
    for (int k = 0; k <= 10000; ++k) {
        const float angle = static_cast<float>(k) * (2.0f * 3.1415927f / 10000.0f);
        float s, c;
        P::SinCos(angle, s, c);
        EXPECT_NEAR(s, std::sin(static_cast<double>(angle)), 2e-7) << angle;
        EXPECT_NEAR(c, std::cos(static_cast<double>(angle)), 2e-7) << angle;
    }
}

// The minimum counts matter because an empty or very sparse result would meet the distance and
// region checks without effort. The cases include a negative seed, narrow regions and a circle.
TEST(PoissonDisc, PointsKeepTheirDistanceInsideTheRegion) {
    const struct {
        float radius;
        glm::vec2 region;
        int32_t seed, samples;
        bool circular;
        size_t atLeast;
    } cases[] = {
        {3.0f, {16, 16}, 1, 10, false, 10},    {1.5f, {16, 16}, 1, 10, false, 50},
        {0.7f, {16, 16}, 1, 10, false, 250},   {0.7f, {16, 16}, -77, 10, false, 250},
        {1.0f, {30, 10}, 5, 30, false, 150},   {2.0f, {20, 20}, 9, 10, true, 30},
        {0.5f, {3, 40}, 123, 5, false, 150},
    };
    for (const auto& c : cases) {
        const std::vector<glm::vec2> points = P::GeneratePoints(c.radius, c.region, c.seed, c.samples, c.circular);
        EXPECT_GE(points.size(), c.atLeast) << c.radius << " seed " << c.seed;
        // A second call with the same arguments must match point for point, so no state may carry
        // over from one call to the next.
        EXPECT_EQ(points, P::GeneratePoints(c.radius, c.region, c.seed, c.samples, c.circular));
        for (size_t a = 0; a < points.size(); ++a) {
            const glm::vec2 p = points[a];
            // The far edges are excluded. For a 16 x 16 chunk this keeps the whole part of a
            // coordinate within 0..15, the cells of the mask.
            EXPECT_TRUE(p.x >= 0.0f && p.x < c.region.x && p.y >= 0.0f && p.y < c.region.y) << p.x << "," << p.y;
            if (c.circular) {
                EXPECT_TRUE(P::isInsideCircle(c.region, c.region.x / 2.0f, p));
            }
            for (size_t b = a + 1; b < points.size(); ++b) {
                const glm::vec2 d = p - points[b];
                // Squared lengths avoid a root. A distance equal to the radius is allowed, as in
                // IsValid.
                ASSERT_GE(d.x * d.x + d.y * d.y, c.radius * c.radius) << "points " << a << " and " << b;
            }
        }
    }
    EXPECT_NE(P::GeneratePoints(1.5f, {16, 16}, 1, 10, false), P::GeneratePoints(1.5f, {16, 16}, 2, 10, false));
}

// The sampling loop drawn one attempt at a time over the index grid, as the algorithm reads.
std::vector<glm::vec2> ReferencePoints(float radius, glm::vec2 region, int32_t seed, int32_t samples, bool circular) {
    engine::SeededRandom random(seed);
    // A cell with side radius / sqrt(2) has a diagonal equal to the radius, so it need hold only
    // one point. Radius 3 gives cells of about 2.12, and ceil(16 / 2.12) = 8 cells per side.
    const float cellSize = radius / 1.4142135f;
    Array2D<int32_t> grid(static_cast<int>(std::ceil(region.x / cellSize)), static_cast<int>(std::ceil(region.y / cellSize)));
    std::vector<glm::vec2> points;
    // The centre of the region only starts the search. It goes into neither points nor grid, so it
    // is absent from the result and does not push candidates away.
    std::vector<glm::vec2> spawn = {region / 2.0f};
    while (!spawn.empty()) {
        // The upper bound is exclusive, so the index stays valid, and the loop condition ensures
        // that at least one entry is left.
        const int32_t index = random.NextInt(0, static_cast<int32_t>(spawn.size()));
        const glm::vec2 centre = spawn[index];
        bool accepted = false;
        for (int32_t attempt = 0; attempt < samples; ++attempt) {
            // Angle first, then distance, and both are drawn even when the candidate fails. The
            // order fixes which random number goes where; swapping the two lines would give other
            // points for the same seed.
            const float angle = static_cast<float>(random.NextDouble()) * 3.1415927f * 2.0f;
            const float distance = static_cast<float>(P::NextDouble(random, radius, 2.0 * radius));
            float s, c;
            P::SinCos(angle, s, c);
            // The sine goes to x and the cosine to y, so angle 0 points along y. Exchanging them
            // would mirror the offsets and change the result.
            const glm::vec2 candidate = centre + glm::vec2(s, c) * distance;
            if (P::IsValid(candidate, region, cellSize, radius, points, grid, circular)) {
                points.push_back(candidate);
                spawn.push_back(candidate);
                // The point is already in the list, so its size is a position counted from 1, and
                // 0 is left to mean an empty cell. The limit to the last cell covers a quotient
                // that rounds up to the grid size.
                grid(std::min(static_cast<int>(candidate.x / cellSize), grid.SizeX() - 1),
                     std::min(static_cast<int>(candidate.y / cellSize), grid.SizeY() - 1)) = static_cast<int32_t>(points.size());
                accepted = true;
                // The remaining attempts are not drawn, so the next spawn index uses the very next
                // random number.
                break;
            }
        }
        // Erasing keeps the order of the others. Moving the last entry into the gap would be
        // quicker, but later indices would then pick different centres. With samples at 0 or below
        // no attempt runs, the first centre is removed here and the loop ends.
        if (!accepted) spawn.erase(spawn.begin() + index);
    }
    return points;
}

TEST(PoissonDisc, SameAsDrawingOneAttemptAtATime) {
    const struct {
        float radius;
        glm::vec2 region;
        int32_t seed, samples;
        bool circular;
    } cases[] = {
        {3.0f, {16, 16}, 20240601, 10, false}, {1.5f, {16, 16}, 7, 10, false}, {0.7f, {16, 16}, -3, 10, false},
        {1.0f, {20, 12}, 5, 40, false},        {2.0f, {20, 20}, 9, 3, true},    {0.9f, {16, 16}, 1, 17, false},
    };
    // Exact equality means that GeneratePoints must use up the random numbers just as the plain
    // loop does. One extra or missing draw after a success would shift the points that follow.
    for (const auto& c : cases)
        EXPECT_EQ(P::GeneratePoints(c.radius, c.region, c.seed, c.samples, c.circular),
                  ReferencePoints(c.radius, c.region, c.seed, c.samples, c.circular))
            << c.radius << " seed " << c.seed;
}

TEST(PoissonDisc, SameResultOnEveryThread) {
    const std::vector<glm::vec2> expected = P::GeneratePoints(0.7f, {16, 16}, 31, 10, false);
    std::vector<std::vector<glm::vec2>> results(6);
    std::vector<std::thread> threads;
    // Each thread writes to its own element. The vector gets its six elements before the first
    // thread starts and is not resized later, so the captured references stay valid until the
    // joins.
    for (auto& r : results) threads.emplace_back([&r] { r = P::GeneratePoints(0.7f, {16, 16}, 31, 10, false); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, expected);
}

TEST(PoissonDisc, RefusedArguments) {
    // A NaN radius compares false with 0 both ways, so the refusal has to be worded as "not above
    // 0"; a check for radius <= 0 would let it through. A sample count of 0 or below is no error:
    // the result is empty and the log stays quiet.
    const struct {
        float radius;
        glm::vec2 region;
        int32_t samples;
        bool logs;
    } cases[] = {
        {0.0f, {16, 16}, 10, true},
        {-1.0f, {16, 16}, 10, true},
        {std::numeric_limits<float>::quiet_NaN(), {16, 16}, 10, true},
        {1.0f, {0, 16}, 10, true},
        {1.0f, {16, 16}, 0, false},  // no attempt: the start point is dropped and nothing is found
        {1.0f, {16, 16}, -5, false},
    };
    for (const auto& c : cases) {
        engine::LogCapture capture;
        EXPECT_TRUE(P::GeneratePoints(c.radius, c.region, 3, c.samples, false).empty()) << c.radius;
        EXPECT_EQ(capture.Texts(engine::LogLevel::Error).size(), c.logs ? 1u : 0u) << c.radius;
    }
    engine::LogCapture capture;
    P::GeneratePoints(0.0f, {16, 16}, 3, 10, false);
    EXPECT_TRUE(capture.Contains("GeneratePoints: radius 0 is not above 0"));
}

TEST(PoissonDisc, IsValid) {
    Array2D<int32_t> grid(12, 12);
    const float radius = 1.0f;
    const float cell = radius / 1.4142135f;
    const std::vector<glm::vec2> points = {{4.0f, 4.0f}};
    // The entry 1 names points[0], since cells count from 1. The point falls in cell (5, 5), as 4
    // / 0.707 = 5.66, and the 8 x 8 region needs ceil(8 / 0.707) = 12 cells per side.
    grid(static_cast<int>(4.0f / cell), static_cast<int>(4.0f / cell)) = 1;
    // The circle is centred at (4, 4) with radius 4. (0.3, 0.3) is about 5.2 away and fails, while
    // (4, 1) is 3 away and passes; it also clears the stored point by more than the radius.
    const struct {
        glm::vec2 candidate;
        bool circular, valid;
    } cases[] = {
        {{5.0f, 4.0f}, false, true},    // exactly the radius away
        {{4.9f, 4.0f}, false, false},   // closer
        {{4.0f, 4.0f}, false, false},
        {{7.0f, 7.0f}, false, true},
        {{-0.01f, 3.0f}, false, false}, // outside the region
        {{8.0f, 3.0f}, false, false},   // x = width is outside
        {{0.3f, 0.3f}, true, false},    // in the square, not in the circle
        {{4.0f, 1.0f}, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(P::IsValid(c.candidate, {8, 8}, cell, radius, points, grid, c.circular), c.valid)
            << c.candidate.x << "," << c.candidate.y;

    // A grid smaller than the region: the cell index is kept inside it.
    Array2D<int32_t> small(2, 2);
    small(1, 1) = 1;
    // 15.5 / 1 gives cell 15, which is brought back to 1, where the stored point lies. The
    // distance is about 0.42, too close for radius 1 but enough for radius 0.1 in the next line.
    EXPECT_FALSE(P::IsValid({15.5f, 15.5f}, {16, 16}, 1.0f, 1.0f, {{15.2f, 15.2f}}, small, false));
    EXPECT_TRUE(P::IsValid({15.5f, 15.5f}, {16, 16}, 1.0f, 0.1f, {{15.2f, 15.2f}}, small, false));
}

TEST(PoissonDisc, CircleAndNextDouble) {
    // The first argument is the size of the region, so the centre is (5, 5). (10, 5) is exactly 5
    // away and counts as inside; (1, 1) is about 5.66 away.
    EXPECT_TRUE(P::isInsideCircle({10, 10}, 5.0f, {10, 5}));  // on the boundary
    EXPECT_FALSE(P::isInsideCircle({10, 10}, 5.0f, {1, 1}));
    // Two generators with the same seed run in step: b foretells the draw that a uses, which also
    // shows that NextDouble takes one number per call. The range is 3.0 - 1.5 = 1.5 wide, and its
    // upper end is excluded.
    engine::SeededRandom a(8), b(8);
    for (int k = 0; k < 100; ++k) {
        const double v = P::NextDouble(a, 1.5, 3.0);
        EXPECT_DOUBLE_EQ(v, 1.5 * b.NextDouble() + 1.5);
        EXPECT_GE(v, 1.5);
        EXPECT_LT(v, 3.0);
    }
}

TEST(Scatter, RemoveRandomPoints) {
    const struct {
        int count;
        float share;
        size_t kept;
        bool warns;
    } cases[] = {
        {7, 0.5f, 4, false}, {7, 0.0f, 7, false}, {7, 1.0f, 0, false}, {10, 0.25f, 8, false},
        {7, 1.5f, 0, true},  {7, -0.2f, 7, true}, {0, 0.5f, 0, false}, {300, 0.5f, 150, false},
    };
    for (const auto& c : cases) {
        engine::LogCapture capture;
        const std::vector<glm::vec2> points = Row(c.count);
        const std::vector<glm::vec2> kept = ScatterPointGenerator::RemoveRandomPoints(points, 11, c.share);
        EXPECT_EQ(kept.size(), c.kept) << c.count << " x " << c.share;
        EXPECT_TRUE(IsSubsequence(kept, points));
        EXPECT_EQ(kept, ScatterPointGenerator::RemoveRandomPoints(points, 11, c.share));
        // The capture covers both calls of this case, so 2 stands for one warning per call.
        EXPECT_EQ(capture.Texts(engine::LogLevel::Warning).size(), c.warns ? 2u : 0u);
    }
    EXPECT_NE(ScatterPointGenerator::RemoveRandomPoints(Row(50), 1, 0.5f),
              ScatterPointGenerator::RemoveRandomPoints(Row(50), 2, 0.5f));
}

// A point takes the mask cell given by the whole part of its coordinates: (15.99, 3.0) and (15.0,
// 3.99) both read cell (15, 3) and stay, while (15.0, 4.0) reads the cell above it. Points outside
// the chunk are dropped, and x = 16 already counts as outside.
TEST(Scatter, PointAddNoise) {
    Array2D<float> mask(16, 16);
    mask(15, 3) = 1.0f;
    mask(0, 0) = 1.0f;
    const struct {
        glm::vec2 point;
        bool kept;
    } cases[] = {
        {{16.0f, 3.0f}, false}, {{-0.5f, 3.0f}, false}, {{15.99f, 3.0f}, true}, {{15.0f, 3.99f}, true},
        {{15.0f, 4.0f}, false}, {{0.0f, 0.0f}, true},   {{0.5f, 16.5f}, false}, {{3.0f, 3.0f}, false},
    };
    for (const auto& c : cases) {
        const auto kept = ScatterPointGenerator::PointAddNoise({c.point}, mask, 16);
        EXPECT_EQ(kept.size(), c.kept ? 1u : 0u) << c.point.x << "," << c.point.y;
    }
    // A mask smaller than the chunk never reads past its end.
    EXPECT_TRUE(ScatterPointGenerator::PointAddNoise({{10.0f, 10.0f}}, Array2D<float>(4, 4), 16).empty());
}

TEST(Scatter, SubtractByDistance) {
    const std::vector<glm::vec2> larger = {{5.0f, 5.0f}, {12.0f, 12.0f}};
    const std::vector<glm::vec2> small = {{8.6f, 5.0f}, {8.8f, 5.0f}, {5.0f, 5.0f}, {12.0f, 8.4f}, {1.0f, 14.0f}};
    const auto kept = P::Subtract(larger, small, 3.0f, 0.7f);
    EXPECT_EQ(kept, (std::vector<glm::vec2>{{8.8f, 5.0f}, {1.0f, 14.0f}}));
    for (const glm::vec2& p : larger) EXPECT_EQ(std::count(kept.begin(), kept.end(), p), 0);
    EXPECT_EQ(P::Subtract({}, small, 3.0f, 0.7f), small);
}

// Here each point brings its own radius. Next to (5, 5) the limit is 2 + 0.5 = 2.5, so 7.4 goes
// and 7.6 stays; next to (10, 10) it is 1.5, so 11.4 goes. Unlike the other overload, this one
// adds the larger points after the survivors.
TEST(Scatter, SubtractCombinePoints) {
    const std::vector<P::CombinePoint> larger = {{2.0f, {5, 5}}, {1.0f, {10, 10}}};
    const std::vector<P::CombinePoint> small = {{0.5f, {7.4f, 5}}, {0.5f, {7.6f, 5}}, {0.5f, {10, 11.4f}}, {0.5f, {1, 1}}};
    const auto result = P::Subtract(larger, small);
    const std::vector<P::CombinePoint> expected = {{0.5f, {7.6f, 5}}, {0.5f, {1, 1}}, {2.0f, {5, 5}}, {1.0f, {10, 10}}};
    EXPECT_EQ(result, expected);
}

TEST(Scatter, GenerateMixPoints) {
    // Not const, because the call sorts this list itself from large to small, as the check below
    // the call expects.
    std::vector<float> radii = {0.5f, 2.0f, 1.0f};
    const auto points = P::GenerateMixPoints(radii, {16, 16}, 4);
    EXPECT_EQ(radii, (std::vector<float>{2.0f, 1.0f, 0.5f}));
    ASSERT_FALSE(points.empty());
    // Largest layer last, unthinned; no point crowds one of another layer.
    const auto largest = P::GeneratePoints(2.0f, {16, 16}, 4, 1, false);
    ASSERT_GE(points.size(), largest.size());
    for (size_t k = 0; k < largest.size(); ++k) {
        // Counts back from the end of the result. Point for point equality shows that the largest
        // layer was sampled with the same seed and one attempt per centre.
        EXPECT_EQ(points[points.size() - largest.size() + k].point, largest[k]);
    }
    for (size_t a = 0; a < points.size(); ++a)
        for (size_t b = a + 1; b < points.size(); ++b) {
            // Points of one layer are only kept a single radius apart by the sampler, less than
            // the sum of two equal radii tested below, so they are left out.
            if (points[a].radius == points[b].radius) continue;
            const glm::vec2 d = points[a].point - points[b].point;
            EXPECT_GT(std::sqrt(d.x * d.x + d.y * d.y), points[a].radius + points[b].radius);
        }
    std::vector<float> none;
    EXPECT_TRUE(P::GenerateMixPoints(none, {16, 16}, 4).empty());
}

// An end number at or above the count returns all points and logs a message, even when the two are
// equal. A negative one leaves nothing, like 0, and logs nothing.
TEST(Scatter, LimitPointNumber) {
    const struct {
        int count, endNumber;
        size_t left;
        bool logs;
    } cases[] = {{5, 5, 5, true}, {5, 9, 5, true}, {1, 0, 0, false}, {10, 3, 3, false}, {4, -2, 0, false}};
    for (const auto& c : cases) {
        engine::LogCapture capture;
        engine::SeededRandom random(6);
        const std::vector<glm::vec2> points = Row(c.count);
        const auto left = P::LimitPointNumber(random, points, c.endNumber);
        EXPECT_EQ(left.size(), c.left) << c.count << " to " << c.endNumber;
        EXPECT_TRUE(IsSubsequence(left, points));
        EXPECT_EQ(capture.Contains("限制数量过多"), c.logs);
    }
    // The last point is never the one removed from a pair: the draw stops one short.
    for (int seed = 0; seed < 20; ++seed) {
        engine::SeededRandom random(seed);
        EXPECT_EQ(P::LimitPointNumber(random, Row(2), 1), (std::vector<glm::vec2>{{1.0f, 0.5f}}));
    }
}

TEST(Scatter, ChunkLayersAreReproducible) {
    // The chunk worker's chain: candidates, thinning, mask, separation.
    const auto layers = [](int32_t cx, int32_t cy, int32_t seed) {
        const Array2D<float> mask = ChunkMask(cx, cy, seed);
        std::vector<std::vector<glm::vec2>> out;
        for (float r : {3.0f, 1.5f, 0.7f}) {
            // The seed carries no chunk position, so the candidates and the thinning are the same
            // in each chunk; only the mask depends on cx and cy.
            auto points = P::GeneratePoints(r, {16, 16}, seed, 10, false);
            points = ScatterPointGenerator::RemoveRandomPoints(points, seed, 0.5f);
            out.push_back(ScatterPointGenerator::PointAddNoise(points, mask, 16));
        }
        // The middle layer has to be reduced before the next line uses it. Otherwise middle points
        // that are themselves dropped here would still clear small points around them. The
        // distances are 3 + 1.5 = 4.5, then 1.5 + 0.7 = 2.2 and 3 + 0.7 = 3.7.
        out[1] = P::Subtract(out[0], out[1], 3.0f, 1.5f);
        out[2] = P::Subtract(out[1], out[2], 1.5f, 0.7f);
        out[2] = P::Subtract(out[0], out[2], 3.0f, 0.7f);
        return out;
    };
    const auto first = layers(4, -9, 777);
    EXPECT_EQ(first, layers(4, -9, 777));
    EXPECT_NE(first, layers(5, -9, 777)) << "chunks differ through their masks";
    size_t total = 0;
    for (const auto& layer : first) {
        total += layer.size();
        for (const glm::vec2& p : layer) EXPECT_TRUE(p.x >= 0 && p.x < 16 && p.y >= 0 && p.y < 16);
    }
    // Empty layers would pass the equality and range checks above, so at least one point must
    // remain.
    EXPECT_GT(total, 0u);
}

}  // namespace

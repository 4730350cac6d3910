/*
 * Scatters points that keep a minimum distance, and combines or thins such sets. GeneratePoints
 * grows a set outwards from the region's centre, with PointGrid answering whether a candidate has
 * room. GenerateMixPoints runs it once per radius, largest first, and uses Subtract to drop
 * smaller discs that touch those already placed. Randomness comes from SeededRandom, so the number
 * and order of draws are part of the result: changing either moves the points for a given seed.
 */
#include "world/PoissonDiscSampling.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr float kPi = 3.1415927f;

// Needs a count of at least 1, or the clamp's bounds would cross. GeneratePoints gets that by
// rounding a positive ratio up, and IsValid returns early for an empty grid.
int CellIndex(float coordinate, float cellSize, int count) {
    // Rounding can put a coordinate just below the region's edge into the cell past the
    // grid; keep every index inside it.
    return std::clamp(static_cast<int>(coordinate / cellSize), 0, count - 1);
}

// Squaring 1e18 gives 1e36 per axis, still below the float maximum of about 3.4e38, so the
// distance to an empty cell stays finite and far beyond ordinary radii.
constexpr glm::vec2 kFarAway{-1.0e18f, -1.0e18f};

}  // namespace

// The circle is centred in the region, whose size is the first argument. A point exactly on the
// rim counts as inside.
bool PoissonDiscSampling::isInsideCircle(glm::vec2 sampleRegion, float sampleRadius, glm::vec2 point) {
    const glm::vec2 d = point - sampleRegion / 2.0f;
    return d.x * d.x + d.y * d.y <= sampleRadius * sampleRadius;
}

// Maps one draw linearly onto the range: a draw of 0.25 between 2 and 4 gives 2.5.
double PoissonDiscSampling::NextDouble(engine::SeededRandom& ran, double minValue, double maxValue) {
    return (maxValue - minValue) * ran.NextDouble() + minValue;
}

// The grid holds each point's position in the list plus one, with 0 for an empty cell. Without a
// grid only the region tests apply.
bool PoissonDiscSampling::IsValid(glm::vec2 candidate, glm::vec2 sampleRegionSize, float cellSize, float radius,
                                  const std::vector<glm::vec2>& points, const Array2D<int32_t>& grid,
                                  bool circularRegion) {
    // The negated form also rejects NaN coordinates, which fail every comparison.
    if (!(candidate.x >= 0.0f && candidate.x < sampleRegionSize.x && candidate.y >= 0.0f &&
          candidate.y < sampleRegionSize.y))
        return false;
    if (circularRegion && !isInsideCircle(sampleRegionSize, sampleRegionSize.x / 2.0f, candidate)) return false;
    if (grid.SizeX() == 0 || grid.SizeY() == 0) return true;
    const int cellX = CellIndex(candidate.x, cellSize, grid.SizeX());
    const int cellY = CellIndex(candidate.y, cellSize, grid.SizeY());
    // Two cells each way are enough for cells of side radius / sqrt 2: a point three columns away
    // has two whole cells in between, about 1.41 radii.
    const int endX = std::min(cellX + 2, grid.SizeX() - 1);
    const int endY = std::min(cellY + 2, grid.SizeY() - 1);
    const float radiusSquared = radius * radius;
    for (int x = std::max(0, cellX - 2); x <= endX; ++x) {
        for (int y = std::max(0, cellY - 2); y <= endY; ++y) {
            const int32_t k = grid(x, y);
            if (k <= 0 || static_cast<size_t>(k) > points.size()) continue;  // empty, or not a point of the list
            const glm::vec2 d = candidate - points[static_cast<size_t>(k) - 1];
            // Strict, so points exactly one radius apart are both allowed.
            if (d.x * d.x + d.y * d.y < radiusSquared) return false;
        }
    }
    return true;
}

namespace {

// The accepted points by grid cell for the sampling loop: each cell of side radius / sqrt 2
// holds at most one point, stored by position (a far-away point when empty), with a border of
// two empty cells so that the 5 x 5 neighbourhood of any cell needs no clamping. It answers
// exactly what IsValid answers over the index grid.
class PointGrid {
public:
    PointGrid(int sizeX, int sizeY, float cellSize)
        : sizeX_(sizeX), sizeY_(sizeY), stride_(sizeX + 4), cellSize_(cellSize),
          cells_(static_cast<size_t>(sizeX + 4) * static_cast<size_t>(sizeY + 4), kFarAway) {}

    void Add(glm::vec2 p) { cells_[Slot(CellIndex(p.x, cellSize_, sizeX_), CellIndex(p.y, cellSize_, sizeY_))] = p; }

    // True when no stored point is nearer than the radius. The candidate itself need not have been
    // added.
    bool Clear(glm::vec2 candidate, float radiusSquared) const {
        const glm::vec2* centre = &cells_[Slot(CellIndex(candidate.x, cellSize_, sizeX_), CellIndex(candidate.y, cellSize_, sizeY_))];
        const auto near = [&](int dx, int dy) {
            const glm::vec2 d = candidate - centre[dx + dy * stride_];
            return d.x * d.x + d.y * d.y < radiusSquared;
        };
        // The nearest cells first: most rejected candidates are stopped there.
        bool crowded = false;
        // Results are OR-ed together without leaving early, which keeps the loop body free of a
        // branch on each distance.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) crowded |= near(dx, dy);
        if (crowded) return false;
        // The outer ring: rows -2 and 2 in full, then columns -2 and 2 for the three rows between.
        // That is 16 cells, which with the 9 above make the 5 x 5 block with none tested twice.
        for (int dx = -2; dx <= 2; ++dx) crowded |= near(dx, -2) | near(dx, 2);
        for (int dy = -1; dy <= 1; ++dy) crowded |= near(-2, dy) | near(2, dy);
        return !crowded;
    }

private:
    // The shift by 2 skips the border. For sizeX = 10 the stride is 14 and cell (0, 0) is slot 30,
    // so its neighbour at (-2, -2) is slot 0, still inside the array.
    size_t Slot(int x, int y) const { return static_cast<size_t>(x + 2) + static_cast<size_t>(y + 2) * static_cast<size_t>(stride_); }

    int sizeX_, sizeY_, stride_;
    float cellSize_;
    std::vector<glm::vec2> cells_;
};

}  // namespace

// Picks a random spawn point each round and tries candidates between one and two radii from it.
// The first that fits becomes both a result and a new spawn point; a spawn point whose attempts
// all fail is retired. With no attempts allowed the result is empty.
std::vector<glm::vec2> PoissonDiscSampling::GeneratePoints(float radius, glm::vec2 sampleRegionSize, int32_t seed,
                                                           int32_t numSamplesBeforeRejection, bool circularRegion) {
    std::vector<glm::vec2> points;
    if (!(radius > 0.0f)) {
        engine::Log::ErrorF("GeneratePoints: radius {0} is not above 0", radius);
        return points;
    }
    if (!(sampleRegionSize.x > 0.0f && sampleRegionSize.y > 0.0f)) {
        engine::Log::ErrorF("GeneratePoints: region {0} x {1} is empty", sampleRegionSize.x, sampleRegionSize.y);
        return points;
    }
    engine::SeededRandom random(seed);
    // The cell's diagonal equals the radius, which is why a cell has room for one point. Radius 2
    // gives cells of about 1.414, and a side of 10 needs 8 of them.
    const float cellSize = radius / 1.4142135f;
    PointGrid grid(static_cast<int>(std::ceil(sampleRegionSize.x / cellSize)),
                   static_cast<int>(std::ceil(sampleRegionSize.y / cellSize)), cellSize);
    // The centre only starts the search: it is neither in the result nor in the grid, so it blocks
    // no candidate.
    std::vector<glm::vec2> spawnPoints = {sampleRegionSize / 2.0f};
    const float radiusSquared = radius * radius;

    // The attempts of a round are drawn and turned into candidates in batches, which keeps the
    // sine polynomials out of the test loop; after an accepted candidate the generator is put
    // back to where drawing one attempt at a time would have left it.
    constexpr int32_t kBatch = 16;
    float angles[kBatch], distances[kBatch], sines[kBatch], cosines[kBatch];
    while (!spawnPoints.empty()) {
        const int32_t spawnIndex = random.NextInt(0, static_cast<int32_t>(spawnPoints.size()));
        const glm::vec2 centre = spawnPoints[static_cast<size_t>(spawnIndex)];
        bool accepted = false;
        for (int32_t first = 0; first < numSamplesBeforeRejection && !accepted; first += kBatch) {
            const int32_t count = std::min(kBatch, numSamplesBeforeRejection - first);
            // A copy of the generator's state, to rewind to if a candidate of this batch is
            // accepted.
            const engine::SeededRandom batchStart = random;
            for (int32_t k = 0; k < count; ++k) {
                // Angle first, then distance, for each attempt in turn; swapping them or drawing
                // all the angles first would change the points for a seed.
                angles[k] = static_cast<float>(random.NextDouble()) * kPi * 2.0f;
                distances[k] = static_cast<float>(NextDouble(random, radius, 2.0 * static_cast<double>(radius)));
            }
            for (int32_t k = 0; k < count; ++k) SinCos(angles[k], sines[k], cosines[k]);
            for (int32_t k = 0; k < count; ++k) {
                const glm::vec2 candidate = centre + glm::vec2(sines[k], cosines[k]) * distances[k];
                // The same region test as in IsValid; the two need to change together.
                const bool inside = candidate.x >= 0.0f && candidate.x < sampleRegionSize.x && candidate.y >= 0.0f &&
                                    candidate.y < sampleRegionSize.y &&
                                    (!circularRegion || isInsideCircle(sampleRegionSize, sampleRegionSize.x / 2.0f, candidate));
                if (!inside || !grid.Clear(candidate, radiusSquared)) continue;
                points.push_back(candidate);
                spawnPoints.push_back(candidate);
                grid.Add(candidate);
                accepted = true;
                random = batchStart;
                // Acceptance at k = 4 means five attempts, so ten draws are replayed and those of
                // the later attempts are undone. This relies on NextDouble advancing the generator
                // exactly as one NextBits does.
                for (int32_t draw = 0; draw < 2 * (k + 1); ++draw) random.NextBits();  // two draws per attempt
                break;
            }
        }
        // Erasing keeps the order of the rest. Moving the last element into the gap would be
        // quicker, but later indices would then pick other spawn points.
        if (!accepted) spawnPoints.erase(spawnPoints.begin() + spawnIndex);
    }
    return points;
}

// Returns only the survivors of small, in their order. With radii 3 and 1, a point at distance 4
// is dropped, since touching counts as crowded.
std::vector<glm::vec2> PoissonDiscSampling::Subtract(const std::vector<glm::vec2>& larger,
                                                     const std::vector<glm::vec2>& small, float largerRadius,
                                                     float smallRadius) {
    const float limit = largerRadius + smallRadius;
    std::vector<glm::vec2> result;
    result.reserve(small.size());
    for (const glm::vec2& q : small) {
        const bool crowded = std::any_of(larger.begin(), larger.end(), [&](const glm::vec2& p) {
            const glm::vec2 d = p - q;
            return std::sqrt(d.x * d.x + d.y * d.y) <= limit;
        });
        if (!crowded) result.push_back(q);
    }
    return result;
}

// Unlike the overload above, each pair is tested with its own radii and the result also includes
// all of larger, after the survivors of small.
std::vector<PoissonDiscSampling::CombinePoint> PoissonDiscSampling::Subtract(const std::vector<CombinePoint>& larger,
                                                                             const std::vector<CombinePoint>& small) {
    std::vector<CombinePoint> result;
    result.reserve(small.size() + larger.size());
    for (const CombinePoint& q : small) {
        const bool crowded = std::any_of(larger.begin(), larger.end(), [&](const CombinePoint& p) {
            const glm::vec2 d = p.point - q.point;
            return std::sqrt(d.x * d.x + d.y * d.y) <= p.radius + q.radius;
        });
        if (!crowded) result.push_back(q);
    }
    result.insert(result.end(), larger.begin(), larger.end());
    return result;
}

std::vector<PoissonDiscSampling::CombinePoint> PoissonDiscSampling::GenerateMixPoints(std::vector<float>& radiusGroup,
                                                                                      glm::vec2 regionSize,
                                                                                      int32_t seed) {
    // Sorts the caller's own vector. The order matters because discs placed earlier win over later
    // ones.
    std::sort(radiusGroup.begin(), radiusGroup.end(), std::greater<float>());
    std::vector<CombinePoint> result;
    for (size_t k = 0; k < radiusGroup.size(); ++k) {
        const float r = radiusGroup[k];
        PoissonLayer layer{r, {}};
        // Later, smaller radii get more attempts: {1, 3, 2} is handled as 3, 2, 1 with 1, 2 and 3
        // attempts. Spacing never goes under 0.3, which also keeps a radius of 0 from being
        // refused, but the point still records r itself.
        for (const glm::vec2& p : GeneratePoints(std::max(r, 0.3f), regionSize, seed, static_cast<int32_t>(k) + 1, false))
            layer.points.push_back({r, p});
        result = k == 0 ? layer.points : Subtract(result, layer.points);
    }
    return result;
}

// Works on a copy and removes points at random, keeping the order of the rest. Ten points with
// endNumber 4 need n = 6 removals. When there is nothing to remove, the generator is not advanced.
std::vector<glm::vec2> PoissonDiscSampling::LimitPointNumber(engine::SeededRandom& random,
                                                             const std::vector<glm::vec2>& vectors,
                                                             int32_t endNumber) {
    std::vector<glm::vec2> result = vectors;
    // Below 0 would ask for more removals than there are points.
    const int64_t n = static_cast<int64_t>(result.size()) - std::max(endNumber, 0);
    if (n <= 0) {
        engine::Log::Info("限制数量过多");
        return result;
    }
    for (int64_t k = 0; k < n; ++k) {
        const int32_t index = random.NextInt(0, static_cast<int32_t>(result.size()) - 1);
        result.erase(result.begin() + index);
    }
    return result;
}

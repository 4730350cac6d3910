/*
 * Cuts a point list down in two ways: a seeded draw drops a share of it, and a mask keeps the
 * points that stand on cells of exactly 1. Both functions hold no state and return a new list in
 * input order, so a caller can chain them.
 */
#include "world/ScatterPointGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"

#include <cmath>

std::vector<glm::vec2> ScatterPointGenerator::RemoveRandomPoints(const std::vector<glm::vec2>& points, int32_t seed,
                                                                 float removePercentage) {
    // Above 1 would ask for more distinct points than there are and never finish.
    if (!(removePercentage >= 0.0f && removePercentage <= 1.0f)) {
        engine::Log::WarningF("RemoveRandomPoints: share {0} clamped into 0 to 1", removePercentage);
        // A NaN share fails the test above as well and becomes 0, so nothing is removed.
        removePercentage = removePercentage > 1.0f ? 1.0f : 0.0f;
    }
    engine::SeededRandom random(seed);
    const int32_t count = static_cast<int32_t>(points.size());
    // The cast drops the fraction: 10 points at 0.25 give 2.5, so 2 go.
    const int32_t target = static_cast<int32_t>(static_cast<float>(count) * removePercentage);
    std::vector<char> removed(points.size(), 0);
    // A repeated index only costs another draw, so exactly target distinct points end up flagged.
    for (int32_t collected = 0; collected < target;) {
        char& flag = removed[static_cast<size_t>(random.NextInt(0, count))];
        if (!flag) {
            flag = 1;
            ++collected;
        }
    }
    std::vector<glm::vec2> kept;
    kept.reserve(points.size() - static_cast<size_t>(target));
    for (size_t k = 0; k < points.size(); ++k)
        if (!removed[k]) kept.push_back(points[k]);
    return kept;
}

std::vector<glm::vec2> ScatterPointGenerator::PointAddNoise(const std::vector<glm::vec2>& points,
                                                            const Array2D<float>& noise, int32_t chunkSize) {
    std::vector<glm::vec2> kept;
    for (const glm::vec2& p : points) {
        const float fx = std::floor(p.x);
        const float fy = std::floor(p.y);
        // Tested as floats before the cast to int, so NaN or huge coordinates are dropped and not
        // converted.
        if (!(fx >= 0.0f && fy >= 0.0f && fx < static_cast<float>(chunkSize) && fy < static_cast<float>(chunkSize)))
            continue;
        const int x = static_cast<int>(fx);
        const int y = static_cast<int>(fy);
        if (noise.Contains(x, y) && noise(x, y) == 1.0f) kept.push_back(p);
    }
    return kept;
}

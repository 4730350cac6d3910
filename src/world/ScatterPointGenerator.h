#pragma once
// Thinning and masking of scatter points.
#include "world/Array2D.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

class ScatterPointGenerator {
public:
    // Removes the share removePercentage (0 to 1; clamped into it) of the points, picked by a
    // generator seeded with seed; the others keep their order.
    static std::vector<glm::vec2> RemoveRandomPoints(const std::vector<glm::vec2>& points, int32_t seed,
                                                     float removePercentage);
    // The points whose cell [floor x, floor y] lies in the chunk and holds 1 in the mask.
    static std::vector<glm::vec2> PointAddNoise(const std::vector<glm::vec2>& points, const Array2D<float>& noise,
                                                int32_t chunkSize);
};

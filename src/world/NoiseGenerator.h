#pragma once
// The 0/1 noise mask that decides where scatter points may stand.
#include "world/Array2D.h"

#include <glm/vec2.hpp>

#include <cstdint>

class NoiseGenerator {
public:
    // Octaves of Perlin noise over [xsize, ysize] cells; cells whose sum is above 0 become 1,
    // the rest 0. The octave offsets depend on the seed only, so chunks that pass their world
    // corner as offset (x, -z) join without seams.
    static Array2D<float> CreateNosie01(int32_t ysize, int32_t xsize, int32_t octave, float lacunarity,
                                        float persistance, int32_t seed, glm::vec2 offset, float scale);
};

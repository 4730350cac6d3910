/*
 * Sums octaves of PerlinNoise per cell and thresholds the sum into a 0/1 mask. The seeded
 * generator is used only to draw one offset per octave before the cell loops, so no cell depends
 * on the order of the loops.
 */
#include "world/NoiseGenerator.h"

#include "world/PerlinNoise.h"

#include "engine/core/SeededRandom.h"

#include <algorithm>
#include <vector>

Array2D<float> NoiseGenerator::CreateNosie01(int32_t ysize, int32_t xsize, int32_t octave, float lacunarity,
                                             float persistance, int32_t seed, glm::vec2 offset, float scale) {
    Array2D<float> mask(xsize, ysize);
    engine::SeededRandom random(seed);
    const int32_t octaves = std::max(octave, 0);
    std::vector<glm::vec2> octaveOffsets(static_cast<size_t>(octaves));
    for (glm::vec2& o : octaveOffsets) {
        const int32_t a = random.NextInt(-100000, 100000);
        const int32_t b = random.NextInt(-100000, 100000);
        // Subtracting turns a corner passed as -z back into +z, so both sample coordinates grow
        // with the world's.
        o = glm::vec2(static_cast<float>(a) + offset.x, static_cast<float>(b) - offset.y);
    }
    // Written as a negation so that NaN is replaced too; scale is a divisor below.
    if (!(scale > 0.0f)) scale = 0.0001f;

    const float halfWidth = static_cast<float>(xsize) / 2.0f;
    const float halfHeight = static_cast<float>(ysize) / 2.0f;
    for (int32_t y = 0; y < mask.SizeY(); ++y) {
        for (int32_t x = 0; x < mask.SizeX(); ++x) {
            float amplitude = 1.0f;
            float frequency = 1.0f;
            float value = 0.0f;
            for (const glm::vec2& o : octaveOffsets) {
                const float sampleX = frequency * ((static_cast<float>(x) - halfWidth + o.x) / scale);
                const float sampleY = frequency * ((static_cast<float>(y) - halfHeight + o.y) / scale);
                const float n = PerlinNoise::Noise(sampleX, sampleY);
                // Noise of about 0 to 1 is stretched to about -1 to 1, so octaves can cancel out.
                // With no octaves the sum stays 0 and the mask is all 0.
                value += (2.0f * n - 1.0f) * amplitude;
                amplitude *= persistance;
                frequency *= lacunarity;
            }
            mask(x, y) = value > 0.0f ? 1.0f : 0.0f;
        }
    }
    return mask;
}

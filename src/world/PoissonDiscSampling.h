#pragma once
// Poisson-disc sampling: points no closer than a radius, drawn from a seeded generator so
// that equal arguments give equal points on every platform. Pure; safe on any thread.
#include "world/Array2D.h"

#include "engine/core/SeededRandom.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

class PoissonDiscSampling {
public:
    // A point with its own exclusion radius.
    struct CombinePoint {
        float radius = 0.0f;
        glm::vec2 point{0.0f};
        friend bool operator==(const CombinePoint&, const CombinePoint&) = default;
    };
    // One sampling pass at one radius.
    struct PoissonLayer {
        float radius = 0.0f;
        std::vector<CombinePoint> points;
    };

    // Points inside [0, width) x [0, height) (and the inscribed circle when circularRegion),
    // none closer than radius to another. A radius of 0 or less is logged and gives none.
    static std::vector<glm::vec2> GeneratePoints(float radius, glm::vec2 sampleRegionSize, int32_t seed,
                                                 int32_t numSamplesBeforeRejection, bool circularRegion);
    static bool IsValid(glm::vec2 candidate, glm::vec2 sampleRegionSize, float cellSize, float radius,
                        const std::vector<glm::vec2>& points, const Array2D<int32_t>& grid, bool circularRegion);
    static bool isInsideCircle(glm::vec2 sampleRegion, float sampleRadius, glm::vec2 point);
    static double NextDouble(engine::SeededRandom& ran, double minValue, double maxValue);

    // The small points farther than largerRadius + smallRadius from every larger point.
    static std::vector<glm::vec2> Subtract(const std::vector<glm::vec2>& larger, const std::vector<glm::vec2>& small,
                                           float largerRadius, float smallRadius);
    // The small points clear of every larger point (by the sum of their radii), then the
    // larger points.
    static std::vector<CombinePoint> Subtract(const std::vector<CombinePoint>& larger,
                                              const std::vector<CombinePoint>& small);
    // Layers from the largest radius down, each cleared of the ones above it. Sorts
    // radiusGroup from the largest to the smallest.
    static std::vector<CombinePoint> GenerateMixPoints(std::vector<float>& radiusGroup, glm::vec2 regionSize,
                                                       int32_t seed);
    // Removes random points until endNumber are left.
    static std::vector<glm::vec2> LimitPointNumber(engine::SeededRandom& random, const std::vector<glm::vec2>& vectors,
                                                   int32_t endNumber);

    // Sine and cosine by our own polynomials, so that the sampled points do not depend on the
    // platform's maths library. Branch-free, so that loops over many angles vectorise.
    static void SinCos(float angle, float& sine, float& cosine) {
        // Reduce to r in [-pi/4, pi/4] around the nearest multiple of pi/2 (in two parts, to
        // keep the low bits), then Taylor polynomials good to a few float ulps there.
        const float t = angle * 0.63661977f + 0.5f;
        int32_t q = static_cast<int32_t>(t);
        q -= static_cast<float>(q) > t ? 1 : 0;  // floor for negative angles too
        const float quarterTurns = static_cast<float>(q);
        const float r = (angle - quarterTurns * 1.5703125f) - quarterTurns * 4.8382679e-4f;
        const float r2 = r * r;
        const float s = r * (1.0f + r2 * (-1.6666667e-1f + r2 * (8.3333333e-3f + r2 * (-1.9841270e-4f + r2 * 2.7557319e-6f))));
        const float c = 1.0f + r2 * (-0.5f + r2 * (4.1666667e-2f + r2 * (-1.3888889e-3f + r2 * (2.4801587e-5f - r2 * 2.7557319e-7f))));
        const bool odd = (q & 1) != 0;
        const float sineSign = (q & 2) != 0 ? -1.0f : 1.0f;
        const float cosineSign = ((q + 1) & 2) != 0 ? -1.0f : 1.0f;
        sine = (odd ? c : s) * sineSign;
        cosine = (odd ? s : c) * cosineSign;
    }
};

#include "world/PerlinNoise.h"

#include <array>
#include <cstdint>

namespace {

// The permutation of 0..255, shuffled once at compile time by a fixed generator and stored
// twice so that lookups of a + 1 need no wrap.
constexpr std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    uint64_t state = 0x5EEDC0FFEE123457ULL;
    for (int i = 255; i > 0; --i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const int j = static_cast<int>((state >> 33) % static_cast<uint64_t>(i + 1));
        const uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    std::array<uint8_t, 512> doubled{};
    for (int i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<uint8_t, 512> kPermutation = MakePermutation();

// Floor without a call into the maths library (the sample coordinates stay far inside int64).
float FloorOf(float v) {
    const float t = static_cast<float>(static_cast<int64_t>(v));
    return t > v ? t - 1.0f : t;
}

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lerp(float a, float b, float t) { return a + t * (b - a); }

// One of eight gradients: the four diagonals and the four axes. A table rather than a switch:
// the hash is random, so a branch on it would be mispredicted most of the time.
constexpr float kGradientX[8] = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 0.0f};
constexpr float kGradientY[8] = {1.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f};

float Gradient(int hash, float x, float y) { return kGradientX[hash & 7] * x + kGradientY[hash & 7] * y; }

}  // namespace

float PerlinNoise::Noise(float x, float y) {
    const float fx = FloorOf(x);
    const float fy = FloorOf(y);
    const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
    const int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = Fade(dx);
    const float v = Fade(dy);

    const int a = kPermutation[xi] + yi;
    const int b = kPermutation[xi + 1] + yi;
    const float n00 = Gradient(kPermutation[a], dx, dy);
    const float n10 = Gradient(kPermutation[b], dx - 1.0f, dy);
    const float n01 = Gradient(kPermutation[a + 1], dx, dy - 1.0f);
    const float n11 = Gradient(kPermutation[b + 1], dx - 1.0f, dy - 1.0f);
    const float n = Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);  // about -1 to 1
    return (n + 1.0f) * 0.5f;
}

/*
 * Feeds every random value from one shared state, seeded from the clock at static initialisation;
 * calling Seed again with a fixed number makes the sequence repeatable. NextU32 advances the state
 * and the other methods scale its result.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

#include <chrono>

namespace engine {
namespace {

// xoshiro128** with a splitmix64 seed: small, fast, and the same on every platform.
struct State {
    uint32_t s[4];
};

State g_state;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

const bool g_seeded = [] {
    Random::Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return true;
}();

}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    g_state.s[0] = static_cast<uint32_t>(a);
    g_state.s[1] = static_cast<uint32_t>(a >> 32);
    g_state.s[2] = static_cast<uint32_t>(b);
    // Keeps the state from being all zeros, from which the generator would return only zeros.
    g_state.s[3] = static_cast<uint32_t>(b >> 32) | 1u;
}

uint32_t Random::NextU32() {
    uint32_t* s = g_state.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// Divides by the largest 32-bit value, so both 0 and 1 can come out.
float Random::Value() { return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0); }

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Scales the draw by multiply and shift: Range(0, 10) with a draw of 0x80000000 gives 5. The
    // result never reaches b.
    return static_cast<int>(a + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

glm::vec3 Random::InsideUnitSphere() {
    // Redraws points of the cube that fall outside the sphere, which keeps the spread even; about
    // 52% are accepted.
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace engine

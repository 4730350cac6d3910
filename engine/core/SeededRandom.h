#pragma once
// Seeded pseudo-random numbers with a fixed algorithm (SplitMix64) and our own range mapping,
// so one seed gives the same sequence on every platform and compiler; the standard library's
// distributions differ between implementations. An instance belongs to one thread at a time;
// instances share nothing, so worker threads each make their own.
#include <cstdint>

namespace engine {

class SeededRandom {
public:
    explicit SeededRandom(int64_t seed = 0) : state_(static_cast<uint64_t>(seed)) {}

    // 64 uniformly distributed bits.
    uint64_t NextBits() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A whole number from min to max - 1, without bias; min when max is not above min.
    int32_t NextInt(int32_t min, int32_t max);
    // A number from 0 up to (not including) 1, with 53 random bits.
    double NextDouble() { return static_cast<double>(static_cast<int64_t>(NextBits() >> 11)) * 0x1.0p-53; }

private:
    uint64_t state_;
};

}  // namespace engine

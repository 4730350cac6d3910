#include "engine/core/SeededRandom.h"

namespace engine {

int32_t SeededRandom::NextInt(int32_t min, int32_t max) {
    if (max <= min) return min;
    const uint64_t range = static_cast<uint64_t>(int64_t{max} - int64_t{min});  // 1 to 2^32 - 1
    // Multiply a 32-bit draw by the range and keep the high half; redraw the few low halves
    // that would favour some results.
    uint64_t product = (NextBits() >> 32) * range;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < range) {
        const uint32_t threshold = static_cast<uint32_t>((0x100000000ULL - range) % range);
        while (low < threshold) {
            product = (NextBits() >> 32) * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int32_t>(int64_t{min} + static_cast<int64_t>(product >> 32));
}

}  // namespace engine

/*
 * Builds and checks GUID text: two 64-bit draws from one process-wide generator get their version
 * and variant bits stamped in, then are spelled out as hex digits, highest nibble first.
 */
#include "engine/core/Guid.h"

#include <mutex>
#include <random>

namespace engine {

std::string NewGuid() {
    static std::mutex mutex;
    static std::mt19937_64 gen{std::random_device{}()};
    uint64_t a, b;
    {
        // Both draws change the shared generator, so they sit under the lock; the rest works on
        // locals.
        std::lock_guard lock(mutex);
        a = gen();
        b = gen();
    }
    a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        uint64_t word = i < 16 ? a : b;
        int shift = 60 - 4 * (i % 16);
        // Counts digits, not characters: dashes before digits 8, 12, 16 and 20 land at characters
        // 8, 13, 18 and 23, where IsGuid looks.
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        out += hex[(word >> shift) & 0xF];
    }
    return out;
}

bool IsGuid(std::string_view t) {
    if (t.size() != 36) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace engine

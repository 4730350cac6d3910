/*
 * Turns numbers into text and tests UTF-8 text. Both text tests walk the bytes through one shared
 * decoder, which moves their index past each good sequence, and they stop at the first bad one.
 * Empty text passes both tests, and no state is kept between calls.
 */
#include "engine/core/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

std::string FormatGeneral(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0) return "0";  // -0 too
    return fmt::format("{}", value);
}

std::string FormatGeneral(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";
    return fmt::format("{}", value);
}

std::string FormatFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    // fmt formats the exact binary value, so only true ties reach the tie rule, which is to even.
    std::string s = fmt::format("{:.{}f}", value, decimals);
    // -0.004 with 2 decimals prints as "-0.00" and becomes "0.00"; "-0.01" has another digit and
    // "-inf" has letters, so both keep their sign.
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.00"
    return s;
}

namespace {

// Decodes one code point at `i`, advancing it; -1 for a malformed sequence.
long NextCodePoint(std::string_view t, size_t& i) {
    const auto c = static_cast<unsigned char>(t[i]);
    int extra = 0;
    long cp = 0;
    long least = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, least = 0x10000;
    } else {
        // A continuation byte or 0xF8 and above cannot start a sequence. On failure `i` stays put,
        // so a caller that loops on must stop here or never end.
        return -1;
    }
    // The last continuation byte sits at i + extra, so that index must be inside the text before
    // the loop reads it.
    if (i + static_cast<size_t>(extra) >= t.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(t[i + k]);
        if ((b & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: C2 A0 gives (0x02 << 6) | 0x20 = 0xA0.
        cp = (cp << 6) | (b & 0x3F);
    }
    // `least` rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool IsUnicodeSpace(long cp) {
    switch (cp) {
        case 0x20: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default: return cp >= 0x2000 && cp <= 0x200A;
    }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (NextCodePoint(text, i) < 0) return false;
    return true;
}

bool IsBlankText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const long cp = NextCodePoint(text, i);
        if (cp < 0 || !IsUnicodeSpace(cp)) return false;
    }
    return true;
}

}  // namespace engine

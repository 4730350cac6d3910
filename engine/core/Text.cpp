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
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.00"
    return s;
}

}  // namespace engine

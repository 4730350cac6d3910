#pragma once
// Number formats shared by every caller: general prints the shortest form that reads back ("100", "2.5");
// fixed rounds exact halves to even ("F2" of 0.125 is "0.12").
#include <string>
#include <string_view>

namespace engine {

std::string FormatGeneral(double value);
// Shortest text of the float itself (0.1f gives "0.1", not its double expansion).
std::string FormatGeneral(float value);
std::string FormatFixed(double value, int decimals);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, surrogates or code points
// past U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Empty or only white space, Unicode's included (the full-width space U+3000, no-break spaces, the
// spaces of U+2000 to U+200A and the line and paragraph separators). Malformed UTF-8 is not blank.
bool IsBlankText(std::string_view text);

}  // namespace engine

#pragma once
// Number formats shared by every caller: general prints the shortest form that reads back ("100", "2.5");
// fixed rounds exact halves to even ("F2" of 0.125 is "0.12").
#include <string>

namespace engine {

std::string FormatGeneral(double value);
// Shortest text of the float itself (0.1f gives "0.1", not its double expansion).
std::string FormatGeneral(float value);
std::string FormatFixed(double value, int decimals);

}  // namespace engine

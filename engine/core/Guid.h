#pragma once
#include <string>
#include <string_view>

namespace engine {

// A new random GUID: 36 characters, lowercase hexadecimal in groups of 8-4-4-4-12. Any thread.
std::string NewGuid();
// True for exactly that form.
bool IsGuid(std::string_view text);

}  // namespace engine

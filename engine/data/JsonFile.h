#pragma once
// Reading stored and authored JSON safely: regular files only, a bounded size, a bounded nesting depth.
// The parser itself copes with deep nesting, but copies and destructors of the tree it builds recurse,
// so deep values are refused before parsing.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    static constexpr size_t kMaxBytes = 16u << 20;  // saves and assets alike
    static constexpr int kMaxDepth = 256;           // deepest template tree plus its fields, with room
    size_t maxBytes = kMaxBytes;
    int maxDepth = kMaxDepth;
};

enum class FileReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    std::string error;  // without the path
    bool Ok() const { return status == FileReadStatus::Ok; }
};

// Opens without blocking (a FIFO never stalls the caller), checks that it is a regular file and reads at
// most `maxBytes`. With `followLinks` false a link in the last component is refused.
FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, bool followLinks);

// Deepest nesting of arrays and objects, stopping early once past `limit`.
int JsonDepth(std::string_view text, int limit);

// Parses into `out`; false with a reason (malformed, too deep) otherwise. Never throws.
template <class J>
bool ParseJsonLimited(std::string_view text, int maxDepth, J& out, std::string& error) {
    if (JsonDepth(text, maxDepth) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    out = J::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        error = "malformed JSON";
        return false;
    }
    return true;
}

// True when `path` (its existing part resolved through links) lies inside `root`.
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace engine

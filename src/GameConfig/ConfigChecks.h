#pragma once
// Load-time checks shared by the configuration kinds; each error names the file and the field.
#include "engine/data/Fields.h"

#include <string>

namespace config_checks {

// Keeps the field path on the context while a check runs, so Fail names the field.
class FieldScope {
public:
    FieldScope(engine::FieldContext& ctx, std::string name) : ctx_(ctx) { ctx_.stack.push_back(std::move(name)); }
    ~FieldScope() { ctx_.stack.pop_back(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    engine::FieldContext& ctx_;
};

inline std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }

// Keys of assets made by other tools (sprites, sounds, materials, animation sets): empty or a plain
// relative key, never a path out of the asset folder.
void AssetKey(engine::FieldContext& ctx, const char* field, const std::string& key);
// Errors guard against crashes and dangling references; a value that is only unusual is a warning.
enum class Level { Error, Warning };
void Positive(engine::FieldContext& ctx, const char* field, float value, Level level = Level::Error);
void AtLeast(engine::FieldContext& ctx, const char* field, int value, int minimum, Level level = Level::Error);
void Fraction(engine::FieldContext& ctx, const char* field, float value);
// Upper bounds keep a value within what the game can build, allocate or place; `why` says what.
void AtMost(engine::FieldContext& ctx, const char* field, int value, int maximum, const std::string& why);
// A number (not NaN) of at least `minimum`.
void AtLeast(engine::FieldContext& ctx, const char* field, float value, float minimum,
             const std::string& why);
// A finite value within [minimum, maximum]; the values of a vector are named by their index.
void Within(engine::FieldContext& ctx, const char* field, float value, float minimum, float maximum,
            const std::string& why);

}  // namespace config_checks

/*
 * Checks single configuration values and reports bad ones through the context, leaving the values
 * as they are. A check opens its FieldScope once the value has failed, so the field's name is on
 * the path while the message is reported and gone afterwards. The float checks negate the wanted
 * condition instead of testing the opposite, because every comparison with NaN is false and NaN
 * would otherwise pass.
 */
#include "GameConfig/ConfigChecks.h"

#include <cstdio>

namespace config_checks {

void AssetKey(engine::FieldContext& ctx, const char* field, const std::string& key) {
    // Empty means no asset and passes. It must be tested first, as front() on an empty string is
    // undefined.
    if (key.empty()) return;
    // Refuses ".." anywhere in the key, so "a..b" fails as well as "../a".
    if (key.find("..") != std::string::npos || key.front() == '/' || key.find('\\') != std::string::npos) {
        FieldScope s(ctx, field);
        ctx.Fail("'" + key + "' is not an asset key");
    }
}

namespace {
void Report(engine::FieldContext& ctx, Level level, const std::string& message) {
    if (level == Level::Error) ctx.Fail(message);
    else ctx.Warn(message);
}
}  // namespace

void Positive(engine::FieldContext& ctx, const char* field, float value, Level level) {
    if (!(value > 0.0f)) {
        FieldScope s(ctx, field);
        Report(ctx, level, (level == Level::Error ? "must be above 0, found " : "is usually above 0, found ") +
                               std::to_string(value));
    }
}

void AtLeast(engine::FieldContext& ctx, const char* field, int value, int minimum, Level level) {
    if (value < minimum) {
        FieldScope s(ctx, field);
        Report(ctx, level, (level == Level::Error ? "must be at least " : "is usually at least ") +
                               std::to_string(minimum) + ", found " + std::to_string(value));
    }
}

void Fraction(engine::FieldContext& ctx, const char* field, float value) {
    if (!(value >= 0.0f && value <= 1.0f)) {
        FieldScope s(ctx, field);
        ctx.Fail("must lie within 0..1, found " + std::to_string(value));
    }
}

namespace {
// Shortest form, so a bound reads "0.25" and a found value "3e+38".
std::string Number(float v) {
    char buf[32];
    // std::to_string would print 0.0000001 as "0.000000", hiding why the value failed.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

void AtMost(engine::FieldContext& ctx, const char* field, int value, int maximum, const std::string& why) {
    if (value > maximum) {
        FieldScope s(ctx, field);
        ctx.Fail("must be at most " + std::to_string(maximum) + " (" + why + "), found " +
                 std::to_string(value));
    }
}

void AtLeast(engine::FieldContext& ctx, const char* field, float value, float minimum,
             const std::string& why) {
    // Infinity passes here; Within refuses it when its maximum is finite. A call without `why`
    // picks the int overload, which would truncate 0.5 to 0.
    if (!(value >= minimum)) {
        FieldScope s(ctx, field);
        ctx.Fail("must be at least " + Number(minimum) + " (" + why + "), found " + Number(value));
    }
}

void Within(engine::FieldContext& ctx, const char* field, float value, float minimum, float maximum,
            const std::string& why) {
    // Both bounds are allowed values.
    if (!(value >= minimum && value <= maximum)) {
        FieldScope s(ctx, field);
        ctx.Fail("must lie within " + Number(minimum) + ".." + Number(maximum) + " (" + why + "), found " +
                 Number(value));
    }
}

}  // namespace config_checks

#pragma once
// A calendar instant: 100-nanosecond ticks since 0001-01-01 00:00:00 UTC. Tick 0 is the minimum date,
// which callers read as "failed". Values are always instants in UTC; local time is only for showing.
#include "engine/data/Fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DateTime {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;
    // 9999-12-31 23:59:59.9999999
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;
    // 1970-01-01 00:00:00 UTC
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks) : ticks_(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks)) {}

    static constexpr DateTime MinValue() { return DateTime(); }
    constexpr int64_t Ticks() const { return ticks_; }
    constexpr bool IsMin() const { return ticks_ == 0; }

    static DateTime UtcNow();
    static DateTime FromUnixMilliseconds(int64_t ms) { return DateTime(UnixEpochTicks + ms * TicksPerMillisecond); }
    // None for a date outside 0001..9999 or a field out of range.
    static std::optional<DateTime> FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                           int64_t subTicks = 0);

    struct Civil {
        int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
        int64_t subTicks = 0;  // below one second
    };
    Civil ToUtcCivil() const;
    // The same instant on the device's clock (its time zone and daylight saving).
    Civil ToLocalCivil() const;

    // Stored form: "yyyy-MM-ddTHH:mm:ss.fffffffZ" (always UTC, so a file means the same instant anywhere).
    std::string ToStoredText() const;
    static std::optional<DateTime> ParseStoredText(std::string_view text);
    // Shown form, local time: "2024/5/1 20:34:56".
    std::string ToLocalText() const;
    // Local date "yyyy-MM-dd".
    std::string ToLocalDate() const;

    DateTime AddTicks(int64_t ticks) const { return DateTime(ticks_ + ticks); }

    auto operator<=>(const DateTime&) const = default;

private:
    int64_t ticks_ = 0;
};

// Stored form in records and save files: the UTC text above.
void FieldRead(const Json& j, DateTime& value, FieldContext& ctx);
void FieldWrite(Json& j, const DateTime& value, FieldContext& ctx);

}  // namespace engine

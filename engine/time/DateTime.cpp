/*
 * Converts between a count of 100-nanosecond ticks and calendar fields, in UTC or in the device's
 * time zone, and reads and writes the stored text form. Two day-number helpers that undo each
 * other do the calendar work: FromUtc checks its fields and then goes through one, and CivilOf
 * splits a tick count through the other. The text functions sit on top of these, so stored text
 * passes the same range checks as fields given directly. The field hooks at the end plug the
 * stored form into the data layer.
 */
#include "engine/time/DateTime.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace engine {

namespace {

// Days since 0001-01-01 of a proleptic Gregorian date (the civil-days algorithm shifted to year 1).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, so a leap day is the last day of its year and needs no
    // special case. January and February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * mp + 2) / 5 gives the days before month mp counted from March: 0 for March, 31 for
    // April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 0001-01-01 the year becomes 0 and doe is 306, and 306 - 719468 + 719162 is 0, so the
    // minimum date is day 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162;  // 1970-based, then to year 1
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The divisions take out the leap days passed so far in the 400-year era, so that dividing by
    // 365 cannot land in the wrong year near a year's end.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table, so it must already be known to lie in 1..12.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Ticks must not be negative, or the remainders would give negative fields. The DateTime
// constructor and the clamp in ToLocalCivil see to that.
DateTime::Civil CivilOf(int64_t ticks) {
    DateTime::Civil c;
    int64_t days = ticks / DateTime::TicksPerDay;
    int64_t rest = ticks % DateTime::TicksPerDay;
    CivilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(rest / DateTime::TicksPerHour);
    rest %= DateTime::TicksPerHour;
    c.minute = static_cast<int>(rest / DateTime::TicksPerMinute);
    rest %= DateTime::TicksPerMinute;
    c.second = static_cast<int>(rest / DateTime::TicksPerSecond);
    c.subTicks = rest % DateTime::TicksPerSecond;
    return c;
}

// Reads exactly `n` digits.
bool Digits(std::string_view s, size_t pos, size_t n, int64_t& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = 0; i < n; ++i) {
        char ch = s[pos + i];
        if (ch < '0' || ch > '9') return false;
        out = out * 10 + (ch - '0');
    }
    return true;
}

}  // namespace

DateTime DateTime::UtcNow() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    int64_t ticks100ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return DateTime(UnixEpochTicks + ticks100ns);
}

std::optional<DateTime> DateTime::FromUtc(int year, int month, int day, int hour, int minute, int second,
                                          int64_t subTicks) {
    // The order matters: the month is checked before DaysInMonth uses it as an index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || subTicks < 0 ||
        subTicks >= TicksPerSecond)
        return std::nullopt;
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return DateTime(days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
                    subTicks);
}

DateTime::Civil DateTime::ToUtcCivil() const { return CivilOf(ticks_); }

DateTime::Civil DateTime::ToLocalCivil() const {
    // The zone's offset at this instant, from the C library's view of the device's time zone.
    int64_t unixSeconds = (ticks_ - UnixEpochTicks) / TicksPerSecond;
    // Division rounds toward zero, so half a second before 1970 would give second 0. Stepping back
    // one gives -1, the second that instant lies in.
    if (ticks_ < UnixEpochTicks && (ticks_ - UnixEpochTicks) % TicksPerSecond != 0) --unixSeconds;
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return CivilOf(ticks_);
    int64_t shifted = ticks_ + static_cast<int64_t>(local.tm_gmtoff) * TicksPerSecond;
    // Near either end of the range the zone offset can push the shown time past it, so the result
    // is held at the limit.
    if (shifted < 0) shifted = 0;
    if (shifted > MaxTicks) shifted = MaxTicks;
    return CivilOf(shifted);
}

std::string DateTime::ToStoredText() const {
    Civil c = ToUtcCivil();
    // Every field has a fixed width, so stored texts sort in time order when compared as plain
    // strings.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", c.year, c.month, c.day, c.hour, c.minute, c.second,
                       c.subTicks);
}

std::optional<DateTime> DateTime::ParseStoredText(std::string_view s) {
    int64_t y, mo, d, h, mi, se, frac = 0;
    // Twenty characters is the shortest form, one without a fraction, and this makes the read of
    // s[19] below valid.
    if (s.size() < 20 || !Digits(s, 0, 4, y) || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi) ||
        s[16] != ':' || !Digits(s, 17, 2, se))
        return std::nullopt;
    size_t pos = 19;
    if (s[pos] == '.') {
        ++pos;
        size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        size_t n = pos - start;
        if (n == 0 || n > 7) return std::nullopt;
        Digits(s, start, n, frac);
        // Scales a short fraction up to ticks: ".5" reads as 5 and becomes 5000000, half a second.
        for (size_t i = n; i < 7; ++i) frac *= 10;
    }
    // The Z must be the last character, so trailing text is refused. The length is compared first,
    // which keeps s[pos] within the text.
    if (pos + 1 != s.size() || s[pos] != 'Z') return std::nullopt;
    return FromUtc(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d), static_cast<int>(h),
                   static_cast<int>(mi), static_cast<int>(se), frac);
}

std::string DateTime::ToLocalText() const {
    Civil c = ToLocalCivil();
    return fmt::format("{}/{}/{} {:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

std::string DateTime::ToLocalDate() const {
    Civil c = ToLocalCivil();
    return fmt::format("{:04}-{:02}-{:02}", c.year, c.month, c.day);
}

void FieldRead(const Json& j, DateTime& value, FieldContext& ctx) {
    if (!j.is_string()) return detail::TypeError(ctx, "a UTC date text", j);
    auto parsed = DateTime::ParseStoredText(j.get<std::string>());
    if (!parsed) return ctx.Fail("'" + j.get<std::string>() + "' is not a date of the form yyyy-MM-ddTHH:mm:ss.fffffffZ");
    // Assigned only after a successful parse, so a failed read leaves the caller's value as it
    // was.
    value = *parsed;
}

void FieldWrite(Json& j, const DateTime& value, FieldContext&) { j = value.ToStoredText(); }

}  // namespace engine

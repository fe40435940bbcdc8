#pragma once
// A wall-clock reading: civil date and time at a fixed offset from UTC. The calendar
// arithmetic is our own (proleptic Gregorian), so it never depends on the machine's zone.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
    int32_t year = 1970;
    int32_t month = 1;   // 1..12
    int32_t day = 1;     // 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
    int32_t dayOfWeek = 4;  // 0 = Sunday
    int32_t dayOfYear = 1;  // 1..366
    int32_t offsetSeconds = 0;  // local = UTC + offset

    // Rounded to the millisecond. A non-finite input logs an error and gives the epoch.
    static DateTime FromUnixSeconds(double seconds, int32_t offsetSeconds = 0);
    static DateTime FromUnixMilliseconds(int64_t milliseconds, int32_t offsetSeconds = 0);

    // From the civil fields (dayOfWeek and dayOfYear are ignored), back to UTC.
    double ToUnixSeconds() const;
    int64_t ToUnixMilliseconds() const;

    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const;

    // Pattern letters: yyyy yy y, MMMM MMM MM M, dddd ddd dd d, HH H, hh h, mm m, ss s,
    // f..fffffff (fraction), tt t (AM/PM), zzz zz z (offset). Text in '...' or "..."
    // and a character after '\' are copied as they are; other characters pass through.
    std::string Format(std::string_view pattern) const;

    bool operator==(const DateTime&) const = default;
};

// Days since 1970-01-01 of a civil date, and back.
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day);
void CivilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day);

}  // namespace engine

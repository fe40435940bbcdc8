/*
 * Converts between Unix time and civil fields, and prints the fields by a pattern. Both directions
 * rest on DaysFromCivil and CivilFromDays, which count years from March so that the leap day comes
 * last. The offset is added before a time is split into fields and taken off again in
 * ToUnixMilliseconds. Adding seconds or days makes that round trip, so carries into months and
 * years need no code of their own.
 */
#include "engine/platform/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr int64_t MsPerDay = 86'400'000;

constexpr const char* MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
constexpr const char* DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Hand-edited fields may be out of range; print nothing rather than read past the tables.
std::string NameOf(const char* const* table, int32_t count, int32_t index, size_t letters) {
    if (index < 0 || index >= count) return {};
    std::string name = table[index];
    return letters < name.size() ? name.substr(0, letters) : name;
}

// Plain division rounds toward zero; this rounds down. One millisecond before the epoch gives day
// -1, where a / b would give 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string Padded(int64_t value, int32_t width) { return fmt::format("{:0{}}", value, width); }

// One or two letters drop the minutes: 19800 seconds prints as +5, +05 or +05:30.
std::string Offset(int32_t offsetSeconds, int32_t letters) {
    char sign = offsetSeconds < 0 ? '-' : '+';
    int32_t total = std::abs(offsetSeconds) / 60;
    int32_t h = total / 60, m = total % 60;
    if (letters == 1) return fmt::format("{}{}", sign, h);
    if (letters == 2) return fmt::format("{}{:02}", sign, h);
    return fmt::format("{}{:02}:{:02}", sign, h, m);
}

}  // namespace

int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day) {
    // January and February count as the last months of the previous year.
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yoe = year - era * 400;                                   // [0, 399]
    // Months run from March = 0, and the fraction yields the days before each: 31 for April, 61
    // for May.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;  // [0, 365]
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;              // [0, 146096]
    // 400 years always hold 146097 days. The last term makes 1970-01-01 day 0: 4 × 146097 + 135080
    // - 719468.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t doe = days - era * 146097;
    // Takes out the leap days so that 365 divides evenly. On the last day of an era, 146096, this
    // gives 145999 / 365 = 399; the plain quotient would be 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    // Back from March = 0: 9 is December, 10 is January, which belongs to the next civil year.
    month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int32_t>(yoe + era * 400 + (month <= 2));
}

DateTime DateTime::FromUnixMilliseconds(int64_t milliseconds, int32_t offsetSeconds) {
    DateTime t;
    t.offsetSeconds = offsetSeconds;
    const int64_t local = milliseconds + static_cast<int64_t>(offsetSeconds) * 1000;
    const int64_t days = FloorDiv(local, MsPerDay);
    // Never negative, thanks to the floor: -1 ms becomes day -1 with 86399999 left, 23:59:59.999
    // on 31 December 1969.
    int64_t rest = local - days * MsPerDay;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int32_t>(rest / 3'600'000);
    rest %= 3'600'000;
    t.minute = static_cast<int32_t>(rest / 60'000);
    rest %= 60'000;
    t.second = static_cast<int32_t>(rest / 1000);
    t.millisecond = static_cast<int32_t>(rest % 1000);
    const int64_t wd = (days + 4) % 7;  // 1970-01-01 was a Thursday
    // Before the epoch the remainder can be negative: day -5 gives -1, which becomes 6, Saturday.
    t.dayOfWeek = static_cast<int32_t>(wd < 0 ? wd + 7 : wd);
    t.dayOfYear = static_cast<int32_t>(days - DaysFromCivil(t.year, 1, 1) + 1);
    return t;
}

DateTime DateTime::FromUnixSeconds(double seconds, int32_t offsetSeconds) {
    // About ±292 million years fit in int64 milliseconds; refuse what does not.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) {
        Log::Errorf("DateTime: unix time {} is out of range; using the epoch", seconds);
        return FromUnixMilliseconds(0, offsetSeconds);
    }
    // The limit above keeps the product within 9.0e18, below the int64 maximum of about 9.22e18.
    return FromUnixMilliseconds(static_cast<int64_t>(std::llround(seconds * 1000.0)), offsetSeconds);
}

int64_t DateTime::ToUnixMilliseconds() const {
    const int64_t days = DaysFromCivil(year, month, day);
    // Day and time fields simply add up, so hour 25 means 1 o'clock on the next day.
    const int64_t ms = days * MsPerDay + static_cast<int64_t>(hour) * 3'600'000 +
                       static_cast<int64_t>(minute) * 60'000 + static_cast<int64_t>(second) * 1000 + millisecond;
    return ms - static_cast<int64_t>(offsetSeconds) * 1000;
}

double DateTime::ToUnixSeconds() const { return static_cast<double>(ToUnixMilliseconds()) / 1000.0; }

DateTime DateTime::AddSeconds(double seconds) const {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e12) {
        Log::Errorf("DateTime: cannot add {} seconds; keeping the time", seconds);
        return *this;
    }
    return FromUnixMilliseconds(ToUnixMilliseconds() + static_cast<int64_t>(std::llround(seconds * 1000.0)),
                                offsetSeconds);
}

// A day here is a fixed 86400 seconds; fractions work, and the limit of AddSeconds applies.
DateTime DateTime::AddDays(double days) const { return AddSeconds(days * 86400.0); }

std::string DateTime::Format(std::string_view pattern) const {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            size_t end = pattern.find(c, i + 1);
            // An unclosed quote runs to the end of the pattern.
            if (end == std::string_view::npos) end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == '\\') {
            // A lone backslash at the end prints nothing.
            if (i + 1 < pattern.size()) out.push_back(pattern[i + 1]);
            i += 2;
            continue;
        }
        // A run of one repeated letter forms a single field, and its length picks the form.
        size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c) ++n;
        const int32_t run = static_cast<int32_t>(n);
        const int32_t two = std::min(run, 2);
        // Hours 0 and 12 both show as 12, and 13 as 1.
        const int32_t hour12 = hour % 12 == 0 ? 12 : hour % 12;
        switch (c) {
            case 'y':
                // For 2005, y prints 5 and yy prints 05; longer runs print the whole year, padded
                // to the run.
                if (run <= 2) out += Padded(year % 100, run);
                else out += Padded(year, run);
                break;
            case 'M':
                if (run <= 2) out += Padded(month, run);
                else out += NameOf(MonthNames, 12, month - 1, run == 3 ? size_t{3} : std::string::npos);
                break;
            case 'd':
                if (run <= 2) out += Padded(day, run);
                else out += NameOf(DayNames, 7, dayOfWeek, run == 3 ? size_t{3} : std::string::npos);
                break;
            case 'H': out += Padded(hour, two); break;
            case 'h': out += Padded(hour12, two); break;
            case 'm': out += Padded(minute, two); break;
            case 's': out += Padded(second, two); break;
            case 'f': {
                const int32_t digits = std::min(run, 7);
                // Pads to seven digits, then cuts without rounding: 7 ms becomes 0070000, so ff
                // prints 00 and fff prints 007.
                std::string frac = Padded(millisecond, 3) + "0000";
                out += frac.substr(0, static_cast<size_t>(digits));
                break;
            }
            case 't': out += run == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM"); break;
            case 'z': out += Offset(offsetSeconds, std::min(run, 3)); break;
            default: out.append(n, c); break;
        }
        i += n;
    }
    return out;
}

}  // namespace engine

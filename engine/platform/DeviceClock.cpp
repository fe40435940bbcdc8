/*
 * Answers time and zone questions either from the system clock or from values injected by a test.
 * The time and zone getters go through Read, which picks the source, and then convert its 100 ns
 * Unix ticks to seconds, DateTime or file time. SetForTest switches to the injected pair,
 * AdvanceForTest moves only its time, and ResetToSystem switches back. One mutex guards the
 * injected state, so ticks and offset are read as a pair.
 */
#include "engine/platform/DeviceClock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct ClockState {
    std::mutex mutex;
    bool injected = false;
    int64_t unixTicks = 0;  // 100 ns since 1970 UTC
    int32_t offsetSeconds = 0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

int64_t SystemUnixTicks() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, DeviceClock::TicksPerSecond>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The offset belongs to the given moment rather than to the zone in general, so daylight saving is
// included when it applies at that time.
int32_t SystemOffsetAt(int64_t unixTicks) {
    std::time_t t = static_cast<std::time_t>(unixTicks / DeviceClock::TicksPerSecond);
    std::tm local{};
    // When the time cannot be converted the offset falls back to 0, so local time then equals UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

// One consistent reading of time and zone.
void Read(int64_t& unixTicks, int32_t& offsetSeconds) {
    ClockState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (s.injected) {
            unixTicks = s.unixTicks;
            offsetSeconds = s.offsetSeconds;
            return;
        }
    }
    // The offset is looked up for the very ticks just read, so both describe one instant even when
    // daylight saving changes between two calls.
    unixTicks = SystemUnixTicks();
    offsetSeconds = SystemOffsetAt(unixTicks);
}

// C++ division truncates toward zero, so one is subtracted when the signs differ and a remainder
// exists. FloorDiv(-1, 10'000) gives 0 - 1 = -1, which keeps times before 1970 rounding the same
// way as later ones.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t TicksToMilliseconds(int64_t ticks) { return FloorDiv(ticks, 10'000); }

constexpr int32_t MaxOffsetSeconds = 18 * 3600;

// Whole seconds and the fraction apart, so large times keep their sub-second part.
int64_t SecondsToTicks(double seconds) {
    // floor keeps the fraction in 0..1 for negative input too: -0.25 splits into -1 and 0.75,
    // giving -10,000,000 + 7,500,000 = -2,500,000 ticks.
    const double whole = std::floor(seconds);
    return static_cast<int64_t>(whole) * DeviceClock::TicksPerSecond +
           std::llround((seconds - whole) * static_cast<double>(DeviceClock::TicksPerSecond));
}

}  // namespace

double DeviceClock::UtcNowSeconds() {
    int64_t ticks = 0;
    int32_t offset = 0;
    Read(ticks, offset);
    // Near 1.7e9 s a double resolves only about 0.24 microseconds, so single ticks can be lost
    // here; FileTimeUtcTicks keeps them.
    return static_cast<double>(ticks) / static_cast<double>(TicksPerSecond);
}

DateTime DeviceClock::UtcNow() {
    int64_t ticks = 0;
    int32_t offset = 0;
    Read(ticks, offset);
    return DateTime::FromUnixMilliseconds(TicksToMilliseconds(ticks), 0);
}

DateTime DeviceClock::LocalNow() {
    int64_t ticks = 0;
    int32_t offset = 0;
    Read(ticks, offset);
    return DateTime::FromUnixMilliseconds(TicksToMilliseconds(ticks), offset);
}

int32_t DeviceClock::TimeZoneOffsetSeconds() {
    int64_t ticks = 0;
    int32_t offset = 0;
    Read(ticks, offset);
    return offset;
}

int64_t DeviceClock::FileTimeUtcTicks() {
    int64_t ticks = 0;
    int32_t offset = 0;
    Read(ticks, offset);
    return ticks + FileTimeEpochOffsetTicks;
}

void DeviceClock::SetForTest(double utcSeconds, int32_t tzOffsetSeconds) {
    // Keeps the ticks far from int64 limits, so the file-time sum cannot overflow.
    if (!std::isfinite(utcSeconds) || std::fabs(utcSeconds) > 1.0e11) {
        Log::Errorf("DeviceClock: test time {} is out of range; clock unchanged", utcSeconds);
        return;
    }
    if (tzOffsetSeconds < -MaxOffsetSeconds || tzOffsetSeconds > MaxOffsetSeconds) {
        Log::Errorf("DeviceClock: time zone offset {} s is out of range; clock unchanged", tzOffsetSeconds);
        return;
    }
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.injected = true;
    s.unixTicks = SecondsToTicks(utcSeconds);
    s.offsetSeconds = tzOffsetSeconds;
}

void DeviceClock::AdvanceForTest(double seconds) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.injected) {
        Log::Warning("DeviceClock: AdvanceForTest without SetForTest; the system clock cannot be moved");
        return;
    }
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1.0e11) {
        Log::Errorf("DeviceClock: cannot advance by {} s", seconds);
        return;
    }
    // A negative value moves the clock back. The offset stays as injected, whatever date the clock
    // reaches.
    s.unixTicks += SecondsToTicks(seconds);
}

void DeviceClock::ResetToSystem() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    // The old ticks and offset stay stored but unused; AdvanceForTest refuses to work until
    // SetForTest is called again.
    s.injected = false;
}

bool DeviceClock::IsInjected() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.injected;
}

}  // namespace engine

/*
 * Answers cooldown and calendar questions about stored stamps against the device clock, and
 * formats remaining seconds as text. Cooldowns are worked out in UTC ticks with saturating
 * arithmetic, so extreme saved values stop at a limit and do not wrap round. Day questions turn
 * both moments into local dates and compare their day numbers. Nothing is kept between calls.
 */
#include "game/core/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/platform/DeviceClock.h"
#include "engine/platform/Log.h"

namespace Game::GlobalComponent {
namespace {

using engine::DeviceClock;

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    // A sum overflows only when both operands have the same sign, so the sign of b alone picks the
    // limit.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t r;
    // An overflowing product has no zero factor, so comparing the two signs is enough to pick the
    // limit.
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return r;
}

int64_t CooldownEnd(int64_t cdStartTime, int64_t cooldown) {
    return SaturatingAdd(cdStartTime, SaturatingMul(cooldown, DeviceClock::TicksPerSecond));
}

int64_t LocalDay(const engine::DateTime& t) { return engine::DaysFromCivil(t.year, t.month, t.day); }

// C#-style "D2": at least two digits, sign in front.
std::string D2(int64_t v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); }

}  // namespace

engine::DateTime TimeManager::FileTimeToLocal(int64_t fileTime) {
    if (fileTime < 0 || fileTime > MaxFileTime) {
        engine::Log::Errorf("TimeManager: file time {} out of range, clamped", fileTime);
        fileTime = std::clamp<int64_t>(fileTime, 0, MaxFileTime);
    }
    const int64_t ticks = fileTime - DeviceClock::FileTimeEpochOffsetTicks;
    // Rounds down to whole milliseconds on both sides of 1970. One tick before it gives -((1 +
    // 9999) / 10000) = -1 ms, where plain division would give 0 and land after the real moment.
    const int64_t ms = ticks >= 0 ? ticks / 10'000 : -((-ticks + 9'999) / 10'000);
    return engine::DateTime::FromUnixMilliseconds(ms, DeviceClock::TimeZoneOffsetSeconds());
}

bool TimeManager::OnCoolDown(int64_t cdStartTime, int64_t cooldown) {
    return DeviceClock::FileTimeUtcTicks() < CooldownEnd(cdStartTime, cooldown);
}

int32_t TimeManager::RemainingCooldawn(int64_t cdStartTime, int64_t cooldown) {
    // With half a second left the division below gives 0 while OnCoolDown is still true, so 0 does
    // not prove that the cooldown is over.
    const int64_t left = SaturatingAdd(CooldownEnd(cdStartTime, cooldown), -DeviceClock::FileTimeUtcTicks());
    const int64_t seconds = left / DeviceClock::TicksPerSecond;
    return int32_t(std::clamp<int64_t>(seconds, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool TimeManager::AnotherDay(int64_t cdStartTime) {
    return LocalDay(DeviceClock::LocalNow()) > LocalDay(FileTimeToLocal(cdStartTime));
}

// Counts midnights and not 24-hour spans: a stamp at 23:59 yesterday gives 1 at 00:01 today. A
// stamp from a later date gives a negative number.
int32_t TimeManager::OffsetDay(int64_t cdStartTime) {
    return int32_t(LocalDay(DeviceClock::LocalNow()) - LocalDay(FileTimeToLocal(cdStartTime)));
}

std::string TimeManager::RemainTimeSecond(int32_t seconds) {
    const int64_t s = seconds;
    return D2((s / 60) % 60) + ":" + D2(s % 60);
}

// 3725 gives "1:02分", with the 5 seconds dropped; 125 gives "2:05秒".
std::string TimeManager::RemainTimeCD(int32_t seconds) {
    const int64_t s = seconds;
    if (s >= 3600) return fmt::format("{}:{}分", s / 3600, D2((s / 60) % 60));
    return fmt::format("{}:{}秒", (s / 60) % 60, D2(s % 60));
}

engine::DateTime TimeManager::StampToDateTime(uint64_t timeStamp) {
    if (timeStamp > MaxUnixSeconds) {
        engine::Log::Errorf("TimeManager: time stamp {} out of range, clamped", timeStamp);
        timeStamp = MaxUnixSeconds;
    }
    return engine::DateTime::FromUnixMilliseconds(int64_t(timeStamp) * 1000, DeviceClock::TimeZoneOffsetSeconds());
}

uint64_t TimeManager::GetDateTime(const engine::DateTime& dt) {
    const double seconds = dt.ToUnixSeconds();
    // Tested before the cast, because converting NaN or an out-of-range double to an integer is
    // undefined.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > double(MaxUnixSeconds)) return 0;
    return uint64_t(seconds);
}

uint64_t TimeManager::GetBeforeDawnTime() {
    engine::DateTime midnight = DeviceClock::LocalNow();
    midnight.hour = midnight.minute = midnight.second = midnight.millisecond = 0;
    return GetDateTime(midnight);
}

}  // namespace Game::GlobalComponent

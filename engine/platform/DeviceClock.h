#pragma once
// The device's wall clock and time zone. Tests inject UTC time and zone together, so
// every reading (local, UTC, file time) agrees: local = UTC + offset.
#include <cstdint>

#include "engine/platform/DateTime.h"

namespace engine {

class DeviceClock {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    // 100 ns ticks from 1601-01-01 to 1970-01-01, both UTC.
    static constexpr int64_t FileTimeEpochOffsetTicks = 116'444'736'000'000'000;

    static double UtcNowSeconds();
    static DateTime UtcNow();
    static DateTime LocalNow();
    static int32_t TimeZoneOffsetSeconds();
    static int64_t FileTimeUtcTicks();

    static void SetForTest(double utcSeconds, int32_t tzOffsetSeconds);
    // Moves the injected clock; without an injected clock it logs a warning.
    static void AdvanceForTest(double seconds);
    static void ResetToSystem();
    static bool IsInjected();
};

}  // namespace engine

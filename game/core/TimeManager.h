#pragma once
// Date and cooldown arithmetic on stored time stamps: file-time stamps (100 ns ticks since
// 1601-01-01 UTC) and Unix seconds.
#include <cstdint>
#include <string>

#include "engine/platform/DateTime.h"

namespace Game::GlobalComponent {

class TimeManager {
public:
    // Stamps from saved data may be damaged: they are clamped to years 1601..9999.
    static constexpr int64_t MaxFileTime = 2'650'467'743'999'999'999;
    static constexpr uint64_t MaxUnixSeconds = 253'402'300'799;

    // Now (as a file time) is before cdStartTime + cooldown seconds.
    static bool OnCoolDown(int64_t cdStartTime, int64_t cooldown);
    // Whole seconds left, truncated toward zero; negative once expired.
    static int32_t RemainingCooldawn(int64_t cdStartTime, int64_t cooldown);
    // Today's local date is later than the stamp's local date.
    static bool AnotherDay(int64_t cdStartTime);
    // Whole calendar days from the stamp's local date to today's.
    static int32_t OffsetDay(int64_t cdStartTime);

    // "mm:ss" of the minutes and seconds parts (hours dropped).
    static std::string RemainTimeSecond(int32_t seconds);
    // "h:mm分" from one whole hour on, else "m:ss秒".
    static std::string RemainTimeCD(int32_t seconds);

    // Local date and time of a Unix-seconds stamp.
    static engine::DateTime StampToDateTime(uint64_t timeStamp);
    // Whole Unix seconds of a local date and time; 0 when it cannot be represented.
    static uint64_t GetDateTime(const engine::DateTime& dt);
    // GetDateTime of today's local midnight.
    static uint64_t GetBeforeDawnTime();

    // Local date and time of a file-time stamp (clamped as above).
    static engine::DateTime FileTimeToLocal(int64_t fileTime);
};

}  // namespace Game::GlobalComponent

#pragma once
// Frame and fixed-step times. Inside the fixed step, time reads fixedTime and
// deltaTime reads fixedDeltaTime.
#include <cstdint>
#include <functional>

namespace engine {

// The real frame time of headless runs, fixed-frame windows and extra frames (60 Hz).
inline constexpr double kFixedFrameSeconds = 1.0 / 60.0;

struct TimeState {
    double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0, levelLoadTime = 0;
    double fixedOwed = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, realDeltaTime = 0;
    float fixedDeltaTime = 0.02f, timeScale = 1.f, maximumDeltaTime = 0.3333333f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float GetTime();
    static float UnscaledTime();
    static float FixedTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float v);
    static float TimeScale();
    static void SetTimeScale(float v);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float v);
    static int32_t FrameCount();
    static float TimeSinceLevelLoad();
    static float RealtimeSinceStartup();
    static bool InFixedTimeStep();
    // Double-precision readings for engine internals.
    static double TimeAsDouble();
    static double UnscaledTimeAsDouble();

    // Blocking sleep of the main thread; replaceable so tests never sleep.
    static void Sleep(double seconds);
    static void SetSleepFunction(std::function<void(double)> fn);
};

}  // namespace engine

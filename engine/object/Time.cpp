/*
 * Answers static time queries from the current engine's TimeState, or from a file-local one when
 * no engine is current. Readers go through T and setters through W, which pick the same state.
 * While inFixedStep is set, the general time and delta readings switch to the fixed clock.
 */
#include "engine/object/Time.h"

#include <chrono>
#include <thread>

#include "engine/object/Engine.h"

namespace engine {
namespace {
// Starts with TimeState's defaults; values set while no engine is current stay here.
TimeState g_noEngine;
std::function<void(double)> g_sleep;

const TimeState& T() {
    Engine* e = Engine::Current();
    return e ? e->TimeData() : g_noEngine;
}
TimeState& W() {
    Engine* e = Engine::Current();
    return e ? e->TimeData() : g_noEngine;
}
}  // namespace

float Time::DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
// Inside a fixed step even the unscaled delta is the fixed one.
float Time::UnscaledDeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().unscaledDeltaTime; }
float Time::GetTime() { return float(T().inFixedStep ? T().fixedTime : T().time); }
float Time::UnscaledTime() { return float(T().unscaledTime); }
float Time::FixedTime() { return float(T().fixedTime); }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
// The floor keeps the step positive: 0 and negative values become 0.0001, and so does NaN, because
// its comparison is false.
void Time::SetFixedDeltaTime(float v) { W().fixedDeltaTime = v > 0.0001f ? v : 0.0001f; }
float Time::TimeScale() { return T().timeScale; }
void Time::SetTimeScale(float v) { W().timeScale = v < 0 ? 0 : v; }
float Time::MaximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float v) { W().maximumDeltaTime = v; }
int32_t Time::FrameCount() { return int32_t(T().frameCount); }
// Subtracts as doubles and narrows last, so a short time since loading stays precise late in a
// long run.
float Time::TimeSinceLevelLoad() { return float((T().inFixedStep ? T().fixedTime : T().time) - T().levelLoadTime); }
float Time::RealtimeSinceStartup() { return float(T().realtime); }
bool Time::InFixedTimeStep() { return T().inFixedStep; }
double Time::TimeAsDouble() { return T().inFixedStep ? T().fixedTime : T().time; }
double Time::UnscaledTimeAsDouble() { return T().unscaledTime; }

void Time::Sleep(double seconds) {
    // A replacement receives the raw value, including zero or negative seconds.
    if (g_sleep) {
        g_sleep(seconds);
        return;
    }
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Time::SetSleepFunction(std::function<void(double)> fn) { g_sleep = std::move(fn); }

}  // namespace engine

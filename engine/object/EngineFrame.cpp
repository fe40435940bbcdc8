// The frame: fixed steps, the phases modules hook into, the passes, and the end of frame.

#include <algorithm>
#include <cmath>

#include "engine/object/FrameTiming.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformBackend.h"

namespace engine {

using detail::EngineImpl;

namespace {
// Absorbs rounding in the time owed. With a step of 0.02 and 0.0199999999 owed, the sum passes
// 0.02 and the step runs now instead of one frame late.
constexpr double kStepEpsilon = 1e-9;
}  // namespace

void EngineImpl::RunPhase(FramePhase phase) {
    for (auto& m : modules_) {
        try {
            // An exception from one module is logged here, so the modules after it still get the
            // phase.
            m->OnPhase(phase);
        } catch (const std::exception& e) {
            Log::Error(fmt::format("Exception in module {}: {}", m->ModuleName(), e.what()));
        }
    }
}

// The clock moves forward before any callback, so code in the step reads the time of the step it
// belongs to. The simulation phases follow the fixed pass, and routines waiting on a fixed step
// resume after contact callbacks.
void EngineImpl::FixedStep() {
    time_.inFixedStep = true;
    time_.fixedTime += time_.fixedDeltaTime;
    RunStarts();
    RunPass(kFixed);
    RunPhase(FramePhase::FixedBeforeSimulation);
    RunPhase(FramePhase::FixedSimulate);
    RunPhase(FramePhase::FixedAfterSimulation);
    routines_.ResumeFixedWaits();
    time_.inFixedStep = false;
}

// A negative or non-finite delta counts as zero. The real clocks take the full delta, while scaled
// and unscaled game time take the delta capped at maximumDeltaTime, which also bounds how many
// fixed steps one slow frame can cause.
void EngineImpl::Step(double realDeltaSeconds) {
    if (realDeltaSeconds < 0 || !std::isfinite(realDeltaSeconds)) realDeltaSeconds = 0;
    TimeState& t = time_;
    t.frameCount += 1;
    t.realDeltaTime = float(realDeltaSeconds);
    t.realtime += realDeltaSeconds;
    const double clamped = std::min(realDeltaSeconds, double(t.maximumDeltaTime));
    t.unscaledDeltaTime = float(clamped);
    t.deltaTime = float(clamped * t.timeScale);
    t.unscaledTime += clamped;
    t.time += clamped * t.timeScale;

    // 1. Fixed steps.
    FrameTiming::Mark(FrameStage::FixedStepAndPhysics);
    // Unused time carries over to the next frame. With a step of 0.02, 0.05 owed gives two steps
    // and leaves 0.01. A time scale of zero adds nothing.
    t.fixedOwed += clamped * t.timeScale;
    const double fixed = t.fixedDeltaTime;
    if (fixed > 0) {
        while (t.fixedOwed + kStepEpsilon >= fixed) {
            t.fixedOwed -= fixed;
            FixedStep();
        }
        // The tolerance can let a step run slightly early and leave a tiny negative debt, which is
        // dropped here.
        if (t.fixedOwed < 0) t.fixedOwed = 0;
    }
    // 2. Input and UI pointer events.
    FrameTiming::Mark(FrameStage::Scripts);
    RunPhase(FramePhase::Input);
    FrameTiming::Mark(FrameStage::UI);
    RunPhase(FramePhase::UIEvents);
    // 3. Update, routines, delayed calls.
    FrameTiming::Mark(FrameStage::Scripts);
    RunStarts();
    RunPass(kUpdate);
    routines_.ResumeFrameWaits();
    RunInvokes();
    RunDelayedDestroys();
    // 4. Animation, then LateUpdate.
    RunStarts();
    FrameTiming::Mark(FrameStage::Animation);
    RunPhase(FramePhase::LateAnimators);
    RunPhase(FramePhase::LatePoses);
    FrameTiming::Mark(FrameStage::LateUpdate);
    RunPass(kLate);
    // 5. Drawing and the immediate-mode GUI pass.
    FrameTiming::Mark(FrameStage::DrawingPreparation);
    RunPhase(FramePhase::RenderCameras);
    FrameTiming::Mark(FrameStage::UI);
    RunPhase(FramePhase::RenderUI);
    RunPhase(FramePhase::BeforeGUI);
    RunPass(kGUI);
    RunPhase(FramePhase::AfterGUI);
    // 6. End of frame.
    FrameTiming::Mark(FrameStage::Scripts);
    routines_.ResumeEndOfFrame();
    RunPhase(FramePhase::EndOfFrame);
    FreeDestroyed();
    ProcessSceneRequests();
}

// A negative maxFrames means no limit. The result counts frames that were stepped and presented;
// when PumpEvents returns false the loop ends before another step.
int64_t EngineImpl::Run(PlatformBackend& backend, int64_t maxFrames) {
    int64_t frames = 0;
    while ((maxFrames < 0 || frames < maxFrames) && !Platform::QuitRequested()) {
        if (!backend.PumpEvents()) break;
        Step(backend.FrameDeltaSeconds());
        backend.Present();
        ++frames;
    }
    return frames;
}

}  // namespace engine

#pragma once
// Times the frame's stages: set it as the frame-stage observer, open and close each frame
// around the frame loop's step, and read the mean and the 99th percentile per stage. Its room
// is reserved up front, so timing a frame allocates nothing; past its capacity it keeps the
// latest frames.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object/FrameTiming.h"

namespace engine {

class PhaseTimer final : public FrameStageObserver {
public:
    // Monotonic nanoseconds; empty: the steady clock. Tests pass their own.
    using TimeSource = std::function<int64_t()>;

    explicit PhaseTimer(int64_t frameCapacity, TimeSource source = {});

    // Opens a frame; its time counts to the given stage until the next mark.
    void BeginFrame(FrameStage first = FrameStage::FixedStepAndPhysics);
    // Closes the frame and keeps its figures. Marks outside a frame are ignored.
    void EndFrame();
    void OnStage(FrameStage stage) override;

    struct Figures {
        double meanMs = 0;
        double p99Ms = 0;
    };
    // Over the frames kept (every frame, up to the capacity).
    Figures StageFigures(FrameStage stage) const;
    int64_t FramesTimed() const { return framesTimed_; }
    int64_t FramesKept() const { return int64_t(samples_.size()); }

private:
    using StageSeconds = std::array<float, kFrameStageCount>;
    int64_t Now() const;

    TimeSource source_;
    std::vector<StageSeconds> samples_;
    int64_t capacity_;
    int64_t framesTimed_ = 0;
    StageSeconds frame_{};
    FrameStage stage_ = FrameStage::Scripts;
    int64_t stageStart_ = 0;
    bool inFrame_ = false;
};

// Sets a timer as the observer for a scope and removes it after.
class ScopedFrameObserver {
public:
    explicit ScopedFrameObserver(FrameStageObserver& observer) { FrameTiming::SetObserver(&observer); }
    ~ScopedFrameObserver() { FrameTiming::SetObserver(nullptr); }
    ScopedFrameObserver(const ScopedFrameObserver&) = delete;
    ScopedFrameObserver& operator=(const ScopedFrameObserver&) = delete;
};

}  // namespace engine

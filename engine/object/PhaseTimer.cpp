/*
 * Measures how long each stage of a frame takes and keeps the results in a ring of recent frames.
 * BeginFrame starts the clock, each OnStage charges the time since the last mark to the stage that
 * was running, and EndFrame charges the remainder and stores the frame. StageFigures then works
 * out the mean and 99th percentile from the stored frames.
 */
#include "engine/object/PhaseTimer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

const char* FrameStageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::Scripts: return "scripts";
        case FrameStage::FixedStepAndPhysics: return "fixed step and physics";
        case FrameStage::Animation: return "animation";
        case FrameStage::Navigation: return "navigation";
        case FrameStage::LateUpdate: return "late update";
        case FrameStage::UI: return "UI";
        case FrameStage::DrawingPreparation: return "drawing preparation";
        case FrameStage::Drawing: return "drawing";
        case FrameStage::Count: break;
    }
    return "?";
}

// A capacity of at least 1 keeps the modulo in EndFrame from dividing by zero.
PhaseTimer::PhaseTimer(int64_t frameCapacity, TimeSource source)
    : source_(std::move(source)), capacity_(std::max<int64_t>(frameCapacity, 1)) {
    samples_.reserve(size_t(capacity_));
}

int64_t PhaseTimer::Now() const {
    if (source_) return source_();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PhaseTimer::BeginFrame(FrameStage first) {
    // A stage the frame never reaches stays at 0 and still counts in the mean.
    frame_.fill(0);
    stage_ = first;
    stageStart_ = Now();
    inFrame_ = true;
}

void PhaseTimer::OnStage(FrameStage stage) {
    if (!inFrame_ || stage == FrameStage::Count) return;
    const int64_t now = Now();
    // Adds rather than assigns, so a stage entered several times in a frame gets the sum. The same
    // clock reading starts the next stage, leaving no gap between them.
    frame_[size_t(stage_)] += float(double(now - stageStart_) * 1e-9);
    stage_ = stage;
    stageStart_ = now;
}

void PhaseTimer::EndFrame() {
    if (!inFrame_) return;
    // Marking the current stage again charges its last stretch; this must happen while inFrame_ is
    // still true, or OnStage would ignore it.
    OnStage(stage_);
    inFrame_ = false;
    // Past the capacity the oldest frame gives way.
    if (int64_t(samples_.size()) < capacity_)
        samples_.push_back(frame_);
    else
        samples_[size_t(framesTimed_ % capacity_)] = frame_;
    // Raised after storing: with a capacity of 3, the fourth frame sees 3 and overwrites index 0.
    ++framesTimed_;
}

PhaseTimer::Figures PhaseTimer::StageFigures(FrameStage stage) const {
    Figures f;
    if (samples_.empty() || stage == FrameStage::Count) return f;
    std::vector<double> ms;
    ms.reserve(samples_.size());
    for (const StageSeconds& s : samples_) ms.push_back(double(s[size_t(stage)]) * 1000.0);
    double sum = 0;
    for (double v : ms) sum += v;
    f.meanMs = sum / double(ms.size());
    // Nearest rank: the smallest value at or above which 1 % of the frames lie.
    const size_t rank = size_t(std::ceil(0.99 * double(ms.size()))) - 1;
    // Puts just the element at rank in its sorted place, which is cheaper than a full sort. With
    // 150 frames, 148.5 rounds up to 149, giving index 148.
    std::nth_element(ms.begin(), ms.begin() + std::ptrdiff_t(rank), ms.end());
    f.p99Ms = ms[rank];
    return f;
}

}  // namespace engine

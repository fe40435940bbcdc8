#pragma once
// Where a frame's time goes. The frame loop marks each stage it enters, and a module whose
// work belongs to another stage than the one it runs in marks that too. An observer, when one
// is set, sees every mark; with none set a mark is one load and one branch.
#include <cstdint>

namespace engine {

enum class FrameStage : uint8_t {
    Scripts,
    FixedStepAndPhysics,
    Animation,
    Navigation,
    LateUpdate,
    UI,
    DrawingPreparation,
    Drawing,
    Count
};
inline constexpr int32_t kFrameStageCount = int32_t(FrameStage::Count);

// "scripts", "fixed step and physics", ...
const char* FrameStageName(FrameStage stage);

class FrameStageObserver {
public:
    virtual ~FrameStageObserver() = default;
    // The work from now on belongs to stage. Main thread only.
    virtual void OnStage(FrameStage stage) = 0;
};

namespace FrameTiming {

namespace detail {
inline FrameStageObserver* observer = nullptr;
inline FrameStage current = FrameStage::Scripts;
}  // namespace detail

// One observer at a time; nullptr turns the marks off.
inline void SetObserver(FrameStageObserver* observer) { detail::observer = observer; }
inline FrameStageObserver* Observer() { return detail::observer; }

inline void Mark(FrameStage stage) {
    if (FrameStageObserver* o = detail::observer) {
        detail::current = stage;
        o->OnStage(stage);
    }
}

// A piece of work of another stage inside the current one: marks it, then returns to the
// enclosing stage.
class StageScope {
public:
    explicit StageScope(FrameStage stage) : outer_(detail::current), on_(detail::observer != nullptr) {
        if (on_) Mark(stage);
    }
    ~StageScope() {
        if (on_) Mark(outer_);
    }
    StageScope(const StageScope&) = delete;
    StageScope& operator=(const StageScope&) = delete;

private:
    FrameStage outer_;
    bool on_;
};

}  // namespace FrameTiming
}  // namespace engine

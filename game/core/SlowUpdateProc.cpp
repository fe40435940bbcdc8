/*
 * Counts down by the engine's delta time and runs a callback, free or bound to an owner, once the
 * countdown is used up. A bound owner begins as a raw pointer, which the first call that can
 * resolve it exchanges for a handle. A period set inside the callback already applies to the wait
 * that follows.
 */
#include "game/core/SlowUpdateProc.h"

#include <cmath>

#include "engine/object/Time.h"
#include "engine/platform/Log.h"

namespace Game::GlobalComponent {

SlowUpdateProc::SlowUpdateProc(SlowUpdateDelegate slowUpdate, float updateTime) : slowUpdate_(std::move(slowUpdate)) {
    SetUpdateTime(updateTime);
}

SlowUpdateProc::SlowUpdateProc(const SlowUpdateProc& o)
    : slowUpdate_(o.slowUpdate_),
      method_(o.method_),
      call_(o.call_),
      updateTime_(o.updateTime_),
      updateCurrentTime_(o.updateCurrentTime_) {
    engine::Handle<engine::Component> h = o.OwnerHandle();
    owner_ = h;  // assignment goes through the remap of an Instantiate in progress
}

SlowUpdateProc& SlowUpdateProc::operator=(const SlowUpdateProc& o) {
    if (this == &o) return *this;
    slowUpdate_ = o.slowUpdate_;
    method_ = o.method_;
    call_ = o.call_;
    updateTime_ = o.updateTime_;
    updateCurrentTime_ = o.updateCurrentTime_;
    engine::Handle<engine::Component> h = o.OwnerHandle();
    owner_ = h;
    ownerRaw_ = nullptr;
    return *this;
}

// Lets a copy made before the first call still receive a handle rather than the raw pointer.
engine::Handle<engine::Component> SlowUpdateProc::OwnerHandle() const {
    if (!owner_.IsNull() || !ownerRaw_) return owner_;
    return engine::Handle<engine::Component>(ownerRaw_);
}

void SlowUpdateProc::SetUpdateTime(float updateTime) {
    if (!std::isfinite(updateTime) || updateTime < 0) {
        engine::Log::Errorf("SlowUpdateProc: invalid period {}, using 0", updateTime);
        updateTime = 0;
    }
    updateTime_ = updateTime;
}

void SlowUpdateProc::Invoke() {
    if (call_) {
        if (ownerRaw_) {
            engine::Handle<engine::Component> h(ownerRaw_);
            if (h.IsNull()) {
                // An owner outside the engine's objects never gets a handle.
                if (ownerRaw_->Id().IsNull()) call_(ownerRaw_, method_);
                return;
            }
            owner_ = h;
            ownerRaw_ = nullptr;
        }
        if (engine::Component* c = owner_.Get()) call_(c, method_);
    } else if (slowUpdate_) {
        slowUpdate_();
    }
}

// The countdown starts at 0, so the first step calls at once.
void SlowUpdateProc::ProceedOnFixedUpdate() {
    if (updateCurrentTime_ <= 0) {
        // A callback that throws leaves the countdown due, so it is called again next step.
        Invoke();
        // Adding instead of assigning carries the overshoot over: a countdown of -0.01 with a
        // period of 0.4 becomes 0.39.
        updateCurrentTime_ += updateTime_;
    }
    updateCurrentTime_ -= engine::Time::DeltaTime();
}

}  // namespace Game::GlobalComponent

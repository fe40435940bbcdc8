#pragma once
// The shared low-frequency tick: a callback run once per period of the owner's physics-step time.
#include <cstring>
#include <functional>

#include "engine/math/Vector3.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Message.h"

namespace Game::GlobalComponent {

class SlowUpdateProc {
public:
    using SlowUpdateDelegate = std::function<void()>;

    // A free callback; it is copied as it is when its owner is copied.
    SlowUpdateProc(SlowUpdateDelegate slowUpdate, float updateTime);
    // A method of the owning component, held through a handle so that a copy of the owner
    // (a pooled clone) ticks its own copy, and a destroyed owner is never called.
    template <typename T>
    SlowUpdateProc(T* owner, void (T::*method)(), float updateTime)
        : ownerRaw_(owner), method_(engine::MethodKey::Of(method)), call_(&CallMember<T>) {
        SetUpdateTime(updateTime);
    }
    // Inside an Instantiate the owner handle is remapped to the owner's copy.
    SlowUpdateProc(const SlowUpdateProc& o);
    SlowUpdateProc& operator=(const SlowUpdateProc& o);

    // Called from the owner's physics step: runs the callback when the countdown is due.
    void ProceedOnFixedUpdate();

    // Period minus countdown: inside the callback, the time since the previous call.
    float DeltaTime() const { return updateTime_ - updateCurrentTime_; }
    float UpdateTime() const { return updateTime_; }
    // Inside the callback: the level speed from one position to the other over DeltaTime (0
    // when no time has passed).
    float HorizontalSpeed(engine::Vector3 from, engine::Vector3 to) const {
        from.y = to.y = 0;
        const float elapsed = DeltaTime();
        return elapsed > 0 ? (to - from).Magnitude() / elapsed : 0;
    }
    // A negative or non-finite period is refused with an error and taken as 0 (every step).
    void SetUpdateTime(float updateTime);

private:
    template <typename T>
    static void CallMember(engine::Component* c, const engine::MethodKey& k) {
        void (T::*m)();
        std::memcpy(&m, k.bytes, sizeof(m));
        (static_cast<T*>(c)->*m)();
    }
    void Invoke();
    // The owner while it is being constructed has no handle yet: it is resolved on first use.
    engine::Handle<engine::Component> OwnerHandle() const;

    SlowUpdateDelegate slowUpdate_;
    engine::Handle<engine::Component> owner_;
    engine::Component* ownerRaw_ = nullptr;
    engine::MethodKey method_;
    void (*call_)(engine::Component*, const engine::MethodKey&) = nullptr;
    float updateTime_ = 0;
    float updateCurrentTime_ = 0;
};

}  // namespace Game::GlobalComponent

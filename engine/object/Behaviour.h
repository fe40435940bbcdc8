#pragma once
// Base of game components: enabled flag, callbacks, routines and delayed calls.
#include <functional>
#include <string>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/Message.h"
#include "engine/object/Routine.h"

namespace engine {

namespace detail {
class EngineImpl;
}

class Collider;
class Collision;
class RenderTexture;

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
    ~Behaviour() override = default;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Callbacks. The per-frame ones, the animator's and OnRenderImage are called only on
    // types that declare them (found when the type is registered, see ComponentType.h);
    // an override may call the inherited version.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int32_t) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}
    // After the host camera draws: source holds its image, destination is the camera's
    // target (nullptr: the screen). The effect writes destination, usually with Graphics::Blit.
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) { (void)source, (void)destination; }

    // Routines: the body runs synchronously up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls, by registered name or by member pointer. Scaled time; they run
    // while the object is inactive and end only with CancelInvoke or destruction.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float period);
    template <typename T>
    void Invoke(void (T::*method)(), float delay) { InvokeMember(MethodKey::Of(method), &CallMember<T>, delay, -1.f); }
    template <typename T>
    void InvokeRepeating(void (T::*method)(), float delay, float period) {
        InvokeMember(MethodKey::Of(method), &CallMember<T>, delay, period);
    }
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    template <typename T>
    void CancelInvoke(void (T::*method)()) { CancelInvokeKey(MethodKey::Of(method)); }
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;
    template <typename T>
    bool IsInvoking(void (T::*method)()) const { return IsInvokingKey(MethodKey::Of(method)); }

private:
    friend class detail::EngineImpl;
    template <typename T>
    static void CallMember(Behaviour* b, const MethodKey& k) {
        void (T::*m)();
        std::memcpy(&m, k.bytes, sizeof(m));
        (static_cast<T*>(b)->*m)();
    }
    void InvokeMember(MethodKey key, void (*call)(Behaviour*, const MethodKey&), float delay, float period);
    void CancelInvokeKey(const MethodKey& key);
    bool IsInvokingKey(const MethodKey& key) const;

    bool enabled_ = true;
    bool started_ = false;
    bool enabledInPlay_ = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace engine

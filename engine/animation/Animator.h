#pragma once
// Plays a controller on the object's bones: parameters, layered state machines with
// transitions, blend trees, per-state behaviours, root motion, IK and animation events.
// The animation module evaluates it (normal and unscaled modes every frame, physics mode
// in every fixed step) and writes its pose to the bones before LateUpdate.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/AvatarIKGoal.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"

namespace engine {

enum class AnimatorUpdateMode : int32_t { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

class Animator final : public Behaviour {
public:
    Animator();
    // A copy shares the controller and avatar; its playheads, parameters and behaviour
    // instances are its own, made fresh.
    Animator(const Animator& o);
    ~Animator() override;

    static int32_t StringToHash(std::string_view name) { return AnimatorNameHash(name); }

    // Controller. A refused controller (unknown behaviour) is logged and leaves the
    // animator without one, idle. A swap drops the old behaviour instances.
    const std::shared_ptr<const AnimatorController>& Controller() const { return settings_.controller; }
    bool SetController(std::shared_ptr<const AnimatorController> controller);
    // Loads a controller resource ("Controllers/Player"); false and idle when refused.
    bool SetController(std::string_view resourceName);
    bool HasController() const { return settings_.controller != nullptr; }
    // Has a controller and is bound to its bones.
    bool IsInitialized() const;

    const std::shared_ptr<const Avatar>& GetAvatar() const { return settings_.avatar; }
    void SetAvatar(std::shared_ptr<const Avatar> avatar);
    bool IsHuman() const { return settings_.avatar && settings_.avatar->IsHuman(); }
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    // Parameters by name or hash. Unknown names log a warning and read as zero.
    float GetFloat(std::string_view name) const;
    float GetFloat(int32_t id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int32_t id, float value);
    // Damped: moves toward value as a critically damped spring of dampTime seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetFloat(int32_t id, float value, float dampTime, float deltaTime);
    int32_t GetInteger(std::string_view name) const;
    int32_t GetInteger(int32_t id) const;
    void SetInteger(std::string_view name, int32_t value);
    void SetInteger(int32_t id, int32_t value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int32_t id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int32_t id, bool value);
    // A trigger stays set until a transition consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int32_t id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int32_t id);
    bool IsParameterControlledByCurve(std::string_view) const { return false; }
    int32_t ParameterCount() const;
    const AnimatorControllerParameter& GetParameter(int32_t index) const;

    // Layers.
    int32_t LayerCount() const;
    std::string_view GetLayerName(int32_t layer) const;
    int32_t GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int32_t layer) const;
    void SetLayerWeight(int32_t layer, float weight);

    // States, as of the last evaluation.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int32_t layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int32_t layer) const;
    bool IsInTransition(int32_t layer) const;
    bool HasState(int32_t layer, int32_t stateId) const;
    // Clips of the current state with their blend weights.
    void GetCurrentAnimatorClipInfo(int32_t layer, std::vector<AnimatorClipInfo>& out) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int32_t layer) const;

    // Requests applied at the next evaluation. Layer -1 is the first layer holding the
    // state. A normalised time of -infinity keeps a state that already plays, else starts at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, int32_t layer = -1, float normalizedTime = kKeepTime) {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    void Play(int32_t stateHash, int32_t layer = -1, float normalizedTime = kKeepTime);
    void PlayInFixedTime(std::string_view stateName, int32_t layer = -1, float fixedTime = kKeepTime);
    // Duration as a fraction of the current state's length.
    void CrossFade(std::string_view stateName, float normalizedDuration, int32_t layer = -1,
                   float normalizedTimeOffset = kKeepTime) {
        CrossFade(StringToHash(stateName), normalizedDuration, layer, normalizedTimeOffset);
    }
    void CrossFade(int32_t stateHash, float normalizedDuration, int32_t layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int32_t layer = -1,
                              float normalizedTimeOffset = kKeepTime) {
        CrossFadeInFixedTime(StringToHash(stateName), seconds, layer, normalizedTimeOffset);
    }
    void CrossFadeInFixedTime(int32_t stateHash, float seconds, int32_t layer = -1,
                              float normalizedTimeOffset = kKeepTime);
    // Finds the bones again and returns to the default states and parameter values.
    void Rebind();
    // Back to the default states with default parameters (also on every activation).
    void ResetToDefaults();
    // Kept for callers that stop a recording's playback; this animator records nothing.
    void StopPlayback() {}

    // Playback.
    float Speed() const { return settings_.speed; }
    void SetSpeed(float s) { settings_.speed = s; }
    AnimatorUpdateMode UpdateMode() const { return settings_.updateMode; }
    void SetUpdateMode(AnimatorUpdateMode m) { settings_.updateMode = m; }
    bool FireEvents() const { return settings_.fireEvents; }
    void SetFireEvents(bool on) { settings_.fireEvents = on; }
    // One evaluation now with the given time step, pose written (tools, tests, benchmarks).
    using Behaviour::Update;
    void Update(float deltaTime);

    // Root motion of the last evaluation (world space; rotation applies after the current one).
    // Applied when on and no behaviour of the object handles OnAnimatorMove: to a rigid body
    // on the object (its velocity), else to the transform.
    bool ApplyRootMotion() const { return settings_.applyRootMotion; }
    void SetApplyRootMotion(bool on) { settings_.applyRootMotion = on; }
    bool HasRootMotion() const;
    Vector3 DeltaPosition() const;
    Quaternion DeltaRotation() const;
    Vector3 Velocity() const;
    Vector3 AngularVelocity() const;
    // Where the root would be after the last evaluation's motion.
    Vector3 RootPosition() const;
    Quaternion RootRotation() const;

    // IK goals, read during the IK pass (set them from OnAnimatorIK; weights reset every evaluation).
    void SetIKPosition(AvatarIKGoal goal, const Vector3& p);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    void SetIKPositionWeight(AvatarIKGoal goal, float w);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& q);
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    void SetIKRotationWeight(AvatarIKGoal goal, float w);
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& p);
    Vector3 GetIKHintPosition(AvatarIKHint hint) const;
    void SetIKHintPositionWeight(AvatarIKHint hint, float w);
    float GetIKHintPositionWeight(AvatarIKHint hint) const;
    void SetLookAtPosition(const Vector3& p);
    // Weights in 0..1; clamp 0 turns freely, 1 not at all, 0.5 up to a quarter turn.
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);

    // This animator's behaviour instances.
    template <typename T>
    T* GetBehaviour() const;
    template <typename T>
    std::vector<T*> GetBehaviours() const;
    const std::vector<std::unique_ptr<StateMachineBehaviour>>& BehaviourInstances() const;

    // Module entry points: one evaluation, and writing the held pose to the bones.
    void Evaluate(float deltaTime);
    void WritePose();

    // Playheads, parameter values, bindings and behaviour instances of this copy (Animator.cpp).
    struct Runtime;

private:
    Runtime& Rt() const;
    void EnsureBound();
    int32_t ParamIndex(int32_t id, std::string_view name, AnimatorControllerParameterType type, bool writing) const;

    // What a copy takes over; the copy then builds its own state from the controller.
    struct Settings {
        std::shared_ptr<const AnimatorController> controller;
        std::shared_ptr<const Avatar> avatar;
        float speed = 1;
        AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
        bool applyRootMotion = true;
        bool fireEvents = true;
    };
    Settings settings_;
    mutable std::unique_ptr<Runtime> rt_;
};

template <typename T>
T* Animator::GetBehaviour() const {
    for (auto& b : BehaviourInstances())
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> Animator::GetBehaviours() const {
    std::vector<T*> out;
    for (auto& b : BehaviourInstances())
        if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
}

}  // namespace engine

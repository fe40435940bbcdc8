#pragma once
// A plain clip player for props (doors, barriers, rotors): named clips played, faded and
// stopped directly, no state machine. The animation module advances it every frame and
// writes its pose before LateUpdate.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationBindings.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationPose.h"
#include "engine/object/Behaviour.h"

namespace engine {

struct AnimationState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float time = 0;  // seconds, not wrapped
    float speed = 1;
    float weight = 0;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;  // Default follows the player, then the clip

    float Length() const { return clip ? clip->Length() : 0; }
    float NormalizedTime() const { return Length() > 0 ? time / Length() : 0; }
    void SetNormalizedTime(float t) { time = t * Length(); }

private:
    friend class Animation;
    float targetWeight = 0;
    float fadeSpeed = 0;  // weight per second; 0 jumps

    void Halt() {
        enabled = false;
        weight = targetWeight = 0;
        time = 0;
    }
};

class Animation final : public Behaviour {
public:
    Animation() = default;
    Animation(const Animation&) = default;

    // The name defaults to the clip's.
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    void RemoveClip(std::string_view name);
    int32_t GetClipCount() const { return int32_t(states_.size()); }
    // The clip Play() starts (added when missing).
    const std::shared_ptr<const AnimationClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AnimationClip> clip);
    bool PlayAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool on) { playAutomatically_ = on; }
    WrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode m) { wrapMode_ = m; }

    // Starts a clip and stops the others; a clip already playing keeps its time.
    bool Play();
    bool Play(std::string_view name);
    // Fades the clip in and the others out over the given seconds.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    AnimationState* GetState(std::string_view name);
    AnimationState* operator[](std::string_view name) { return GetState(name); }
    // Applies the pose of the playing clips at their current times now.
    void Sample();

    // Module entry points.
    void OnActivated();
    void Evaluate(float deltaTime);
    void WritePose();

private:
    WrapMode EffectiveWrap(const AnimationState& s) const;
    void EnsureBound();
    void BuildPose();

    std::vector<AnimationState> states_;
    std::shared_ptr<const AnimationClip> clip_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;

    // Per copy, rebuilt on first use.
    struct Runtime {
        AnimationBindings bindings;
        std::vector<std::vector<int32_t>> tracks;
        AnimationPose pose;
        bool bound = false;
        bool poseValid = false;
        std::vector<HandleId> scratch;
        std::vector<const AnimationEvent*> events;
    };
    NotCopied<Runtime> runtime_;
};

}  // namespace engine

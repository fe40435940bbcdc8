/*
 * Plays named clips on one object and blends those that overlap. Play and CrossFade only set
 * times, weights and fade speeds on the states; Evaluate then advances them, builds a blended
 * pose, retires finished states and sends the events passed on the way. WritePose is a separate
 * step that copies the last built pose to the bones. Track indices are cached per state by
 * position, so a change to the list of clips clears the bound flag and EnsureBound must run before
 * the next BuildPose.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationEventDispatch.h"
#include "engine/object/GameObject.h"

namespace engine {

// Null clips are refused here because binding and blending use a state's clip unchecked. A name
// already in use gets the new clip but keeps its time, weight and enabled flag. Adding a new state
// may move the list, so pointers obtained from GetState must not be kept across this call.
void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) return;
    if (name.empty()) name = clip->Name();
    if (AnimationState* s = GetState(name)) {
        s->clip = std::move(clip);
    } else {
        AnimationState st;
        st.name = std::move(name);
        st.clip = std::move(clip);
        states_.push_back(std::move(st));
    }
    runtime_.bound = false;
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [&](const AnimationState& s) { return s.name == name; });
    runtime_.bound = false;
}

void Animation::SetClip(std::shared_ptr<const AnimationClip> clip) {
    clip_ = clip;
    if (clip_) {
        // Presence is judged by the clip itself, not its name; a different clip under a taken name
        // replaces that state's clip through AddClip.
        bool present = false;
        for (auto& s : states_) present = present || s.clip == clip_;
        if (!present) AddClip(clip_);
    }
}

AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animation::Play() {
    if (!clip_) return false;
    for (auto& s : states_)
        if (s.clip == clip_) return Play(s.name);
    return false;
}

bool Animation::Play(std::string_view name) {
    // Looked up before anything is halted, so an unknown name leaves the current clips playing.
    AnimationState* target = GetState(name);
    if (!target) return false;
    for (auto& s : states_)
        if (&s != target) s.Halt();
    if (!target->enabled) target->time = 0;
    target->enabled = true;
    target->weight = target->targetWeight = 1;
    // Cancels a fade still under way, which would otherwise go on moving the weight.
    target->fadeSpeed = 0;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    AnimationState* target = GetState(name);
    if (!target) return;
    // Weight per second: a fade of 0.25 seconds gives 4. Zero or negative lengths give 0, which
    // Evaluate takes as a jump to the target weight.
    const float speed = fadeLength > 0 ? 1.f / fadeLength : 0.f;
    for (auto& s : states_) {
        if (&s == target || !s.enabled) continue;
        s.targetWeight = 0;
        s.fadeSpeed = speed;
    }
    // A target that is still fading out skips this and turns back from its present time and
    // weight.
    if (!target->enabled) {
        target->time = 0;
        target->weight = speed > 0 ? 0.f : 1.f;
    }
    target->enabled = true;
    target->targetWeight = 1;
    target->fadeSpeed = speed;
}

void Animation::Stop() {
    for (auto& s : states_) s.Halt();
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) s->Halt();
}

void Animation::Rewind() {
    for (auto& s : states_) s.time = 0;
}

bool Animation::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
    for (auto& s : states_)
        if (s.name == name) return s.enabled;
    return false;
}

// The state's own mode wins, then the player's, then the clip's. The result can still be Default,
// which Evaluate treats like Once.
WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (wrapMode_ != WrapMode::Default) return wrapMode_;
    return s.clip ? s.clip->GetWrapMode() : WrapMode::Once;
}

void Animation::EnsureBound() {
    if (runtime_.bound || !GetGameObject()) return;
    runtime_.bindings.Clear();
    runtime_.tracks.assign(states_.size(), {});
    for (size_t i = 0; i < states_.size(); ++i) {
        const auto& tracks = states_[i].clip->Tracks();
        runtime_.tracks[i].resize(tracks.size());
        // Clips that animate the same path get the same index, which is what lets them blend on
        // one bone. A missing bone gives -1 and is skipped in BuildPose.
        for (size_t k = 0; k < tracks.size(); ++k) runtime_.tracks[i][k] = runtime_.bindings.Bind(*GetTransform(), tracks[k].path);
    }
    runtime_.pose.Resize(runtime_.bindings.Count());
    runtime_.scratch.reserve(8);
    runtime_.events.reserve(16);
    runtime_.bound = true;
}

void Animation::OnActivated() {
    runtime_.bound = false;
    runtime_.poseValid = false;
    // Stopping first makes Play start from zero, as it keeps the time of a clip that is still
    // enabled.
    Stop();
    if (playAutomatically_) Play();
}

void Animation::BuildPose() {
    runtime_.pose.Clear();
    float total = 0;
    for (auto& s : states_)
        if (s.enabled) total += s.weight;
    if (total <= 0) return;
    for (size_t i = 0; i < states_.size(); ++i) {
        const AnimationState& s = states_[i];
        if (!s.enabled || s.weight <= 0) continue;
        const WrapMode wrap = EffectiveWrap(s);
        const float len = s.clip->Length();
        float t = s.time;
        if (len > 0) {
            // Only this local copy is wrapped. With a length of 2, a time of 5 loops to 1, a time
            // of 3 ping-pongs back to 1, and the other modes hold at 2.
            if (wrap == WrapMode::Loop) t = Mathf::Repeat(t, len);
            else if (wrap == WrapMode::PingPong) t = Mathf::PingPong(t, len);
            else t = Mathf::Clamp(t, 0.f, len);
        }
        // Weights are shares of the total: 1 and 0.5 become 2/3 and 1/3, and a lone clip counts
        // fully even halfway through its fade.
        const float w = s.weight / total;
        for (size_t k = 0; k < runtime_.tracks[i].size(); ++k) {
            const int32_t b = runtime_.tracks[i][k];
            if (b < 0) continue;
            Quaternion q;
            Vector3 p;
            if (s.clip->SampleRotation(int32_t(k), t, q)) runtime_.pose.AddRotation(b, q, w);
            if (s.clip->SamplePosition(int32_t(k), t, p)) runtime_.pose.AddPosition(b, p, w);
        }
    }
    runtime_.pose.Finish(runtime_.bindings);
    runtime_.poseValid = true;
}

void Animation::Evaluate(float dt) {
    if (!GetGameObject() || !IsPlaying()) return;
    EnsureBound();
    runtime_.events.clear();
    for (auto& s : states_) {
        if (!s.enabled) continue;
        const float from = s.time;
        s.time += dt * s.speed;
        if (s.fadeSpeed > 0) s.weight = Mathf::MoveTowards(s.weight, s.targetWeight, s.fadeSpeed * std::fabs(dt));
        else s.weight = s.targetWeight;
        const WrapMode wrap = EffectiveWrap(s);
        s.clip->ForEachEventCrossed(from, s.time, wrap == WrapMode::Loop, [&](const AnimationEvent& e) {
            if (runtime_.events.size() < 64) runtime_.events.push_back(&e);
        });
    }
    // Built before finished states are reset, so a clip that overshoots, say to 1.05 of a length
    // of 1, still leaves its end pose.
    BuildPose();
    // A clip played once stops at its end; a faded-out one stops when its weight is gone.
    for (auto& s : states_) {
        if (!s.enabled) continue;
        const WrapMode wrap = EffectiveWrap(s);
        const bool ended = (wrap == WrapMode::Once || wrap == WrapMode::Default) &&
                           (s.speed >= 0 ? s.time >= s.Length() : s.time <= 0);
        if (ended || (s.targetWeight <= 0 && s.weight <= 0)) {
            s.enabled = false;
            s.time = 0;
            s.weight = s.targetWeight = 0;
        }
    }
    // Sent last, so a handler that calls Play acts on settled states and the end check above
    // cannot undo it.
    for (const AnimationEvent* e : runtime_.events) AnimationEventDispatch::Send(*GetGameObject(), *e, runtime_.scratch);
}

void Animation::Sample() {
    EnsureBound();
    BuildPose();
    WritePose();
}

void Animation::WritePose() {
    if (runtime_.bound && runtime_.poseValid) runtime_.bindings.Write(runtime_.pose);
}

}  // namespace engine

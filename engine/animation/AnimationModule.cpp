/*
 * Tracks the active animators and clip players and runs them at fixed points of the frame.
 * Activation and deactivation maintain two lists of handles, and OnPhase picks the pass:
 * evaluation first, pose writing in a later phase. Each pass walks a scratch copy and resolves
 * every handle again, because callbacks run by an evaluation can activate, disable or destroy
 * components.
 */
#include "engine/animation/AnimationModule.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"

namespace engine {

AnimationModule::AnimationModule() {
    animators_.reserve(256);
    animatorScratch_.reserve(256);
    players_.reserve(64);
    playerScratch_.reserve(64);
}

void AnimationModule::OnComponentActivated(Component& c) {
    if (auto* a = dynamic_cast<Animator*>(&c)) {
        // Activation brings an animator back fresh: default states and parameters.
        a->ResetToDefaults();
        Handle<Animator> h(a);
        // The search keeps a repeated activation from listing a component twice, which would
        // advance it twice per pass.
        if (std::find(animators_.begin(), animators_.end(), h) == animators_.end()) animators_.push_back(h);
    } else if (auto* p = dynamic_cast<Animation*>(&c)) {
        p->OnActivated();
        Handle<Animation> h(p);
        if (std::find(players_.begin(), players_.end(), h) == players_.end()) players_.push_back(h);
    }
}

void AnimationModule::OnComponentDeactivated(Component& c) {
    if (auto* a = dynamic_cast<Animator*>(&c)) {
        Handle<Animator> h(a);
        std::erase(animators_, h);
    } else if (auto* p = dynamic_cast<Animation*>(&c)) {
        Handle<Animation> h(p);
        std::erase(players_, h);
    }
}

// Removal finds nothing if the component was already deactivated, so running it again at
// destruction is harmless.
void AnimationModule::OnComponentDestroyed(Component& c) { OnComponentDeactivated(c); }

void AnimationModule::EvaluateAnimators(bool physicsStep) {
    // A pass walks the animators as they stood when it began.
    animatorScratch_.assign(animators_.begin(), animators_.end());
    for (const Handle<Animator>& h : animatorScratch_) {
        Animator* a = h.Get();
        if (!a || a->IsDestroyed() || !a->IsActiveAndEnabled()) continue;
        const AnimatorUpdateMode mode = a->UpdateMode();
        // The two flags must agree: the physics pass takes just the AnimatePhysics animators and
        // the late pass takes the others, so one animator is not advanced by both.
        if (physicsStep != (mode == AnimatorUpdateMode::AnimatePhysics)) continue;
        // The fixed step stands for AnimatePhysics; the other two modes replace it below.
        float dt = Time::FixedDeltaTime();
        if (mode == AnimatorUpdateMode::Normal) dt = Time::DeltaTime();
        else if (mode == AnimatorUpdateMode::UnscaledTime) dt = Time::UnscaledDeltaTime();
        a->Evaluate(dt);
    }
}

void AnimationModule::EvaluatePlayers() {
    playerScratch_.assign(players_.begin(), players_.end());
    const float dt = Time::DeltaTime();
    for (const Handle<Animation>& h : playerScratch_) {
        Animation* p = h.Get();
        if (p && !p->IsDestroyed() && p->IsActiveAndEnabled()) p->Evaluate(dt);
    }
}

void AnimationModule::WritePoses() {
    // The list is copied afresh since evaluation may have changed it. An animator activated after
    // the evaluation pass was reset, which marks its pose invalid, so its WritePose does nothing
    // this time.
    animatorScratch_.assign(animators_.begin(), animators_.end());
    for (const Handle<Animator>& h : animatorScratch_) {
        Animator* a = h.Get();
        if (a && !a->IsDestroyed() && a->IsActiveAndEnabled()) a->WritePose();
    }
    playerScratch_.assign(players_.begin(), players_.end());
    for (const Handle<Animation>& h : playerScratch_) {
        Animation* p = h.Get();
        if (p && !p->IsDestroyed() && p->IsActiveAndEnabled()) p->WritePose();
    }
}

void AnimationModule::OnPhase(FramePhase phase) {
    switch (phase) {
        case FramePhase::FixedBeforeSimulation: EvaluateAnimators(true); break;
        case FramePhase::LateAnimators:
            EvaluateAnimators(false);
            EvaluatePlayers();
            break;
        case FramePhase::LatePoses: WritePoses(); break;
        default: break;
    }
}

}  // namespace engine

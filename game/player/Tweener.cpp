/*
 * Moves and turns transforms over a set time, one share per physics step. MoveTo and RotateTo
 * append a tween with its start and goal; FixedUpdate steps each one, runs its callback on arrival
 * and erases the finished ones only after the loop, so the indexes hold meanwhile. Tweens on the
 * same transform are not merged: two running moves both write it, and the one added later wins in
 * each step.
 */
#include "game/player/Tweener.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "game/camera/CameraInstance.h"

namespace Game::Character::CharacterController {

GlobalComponent::SceneSlot<Tweener> Tweener::instance{"Tweener"};

// Timeout counts up from 0, so 0.5 s of a 2 s tween gives 0.25. A Time of 0 never reaches the
// division.
float Tween::Fraction() const { return Time > 0 ? engine::Mathf::Clamp01(Timeout / Time) : 1.0f; }

void Tween::Advance(float dt) {
    Timeout += dt;
    // Summed float steps fall short of the duration by rounding (fifty 0.02 s steps make
    // 0.9999996 s): within a tenth of a millisecond the tween has arrived.
    if (Timeout < Time && Time - Timeout <= 1e-4f) Timeout = Time;
}

void TweenPos::Step(float dt) {
    Advance(dt);
    if (engine::Transform* t = Transform.Get()) t->SetPosition(engine::Vector3::Lerp(StartPos, TargetPos, Fraction()));
}

void TweenRot::Step(float dt) {
    Advance(dt);
    if (engine::Transform* t = Transform.Get()) t->SetRotation(engine::Quaternion::Slerp(StartRot, TargetRot, Fraction()));
}

Tweener* Tweener::Instance() {
    if (Tweener* t = instance.Get()) return t;
    Tweener* made = Utils::CameraInstance::CreateInstance<Tweener>("Tweener");
    instance.Take(made);
    return made;
}

void Tweener::Awake() { instance.Claim(this); }

void Tweener::OnDestroy() { instance.Release(this); }

namespace {
template <class T>
T& Add(std::vector<std::unique_ptr<Tween>>& tweens, engine::Transform* trans, float time, OnFinish onFinish) {
    auto tween = std::make_unique<T>();
    tween->Transform = engine::Handle<engine::Transform>(trans);
    tween->Time = time;
    tween->callback = std::move(onFinish);
    T& added = *tween;
    tweens.push_back(std::move(tween));
    return added;
}
}  // namespace

void Tweener::MoveTo(engine::Transform* trans, const engine::Vector3& targetPos, float time, OnFinish onFinish) {
    TweenPos& tween = Add<TweenPos>(tweens, trans, time, std::move(onFinish));
    tween.TargetPos = targetPos;
    // Without a transform the tween still runs its full time and its callback still comes.
    tween.StartPos = trans ? trans->Position() : targetPos;
}

void Tweener::RotateTo(engine::Transform* trans, const engine::Quaternion& rot, float time, OnFinish onFinish) {
    TweenRot& tween = Add<TweenRot>(tweens, trans, time, std::move(onFinish));
    tween.TargetRot = rot;
    tween.StartRot = trans ? trans->Rotation() : rot;
}

void Tweener::FixedUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    // Tweens added by a finish call wait for the next step.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Points at the tween itself, not into the vector: the callback may call MoveTo, whose
        // push_back can move the vector's storage while the tween stays where it is.
        Tween* tween = tweens[i].get();
        tween->Step(dt);
        if (tween->Timeout >= tween->Time) {
            if (tween->callback) tween->callback();
            finishedTweens.push_back(tween);
        }
    }
    if (finishedTweens.empty()) return;
    // The cast is there because std::erase_if deduces its types from a plain vector.
    std::erase_if(static_cast<std::vector<std::unique_ptr<Tween>>&>(tweens), [this](const std::unique_ptr<Tween>& t) {
        return std::find(finishedTweens.begin(), finishedTweens.end(), t.get()) != finishedTweens.end();
    });
    finishedTweens.clear();
}

}  // namespace Game::Character::CharacterController

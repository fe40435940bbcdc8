#pragma once
// Timed moves and turns of a transform to a goal in world space, with a call when each
// ends; advanced each physics step. The climbing moves use it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/NotCopied.h"
#include "engine/object/Transform.h"
#include "game/core/Singletons.h"

namespace Game::Character::CharacterController {

using OnFinish = std::function<void()>;

class Tween {
public:
    engine::Handle<engine::Transform> Transform;
    float Time = 0;
    float Timeout = 0;
    OnFinish callback;

    virtual ~Tween() = default;
    // One step of dt seconds.
    virtual void Step(float dt) = 0;

protected:
    // The share of the way done, 0..1 (a tween of time 0 is done at once).
    float Fraction() const;
    void Advance(float dt);
};

class TweenPos : public Tween {
public:
    engine::Vector3 TargetPos;
    engine::Vector3 StartPos;
    void Step(float dt) override;
};

class TweenRot : public Tween {
public:
    engine::Quaternion TargetRot = engine::Quaternion::Identity();
    engine::Quaternion StartRot = engine::Quaternion::Identity();
    void Step(float dt) override;
};

class Tweener : public engine::Behaviour {
public:
    // The stored tweener, else a new one under the camera root.
    static Tweener* Instance();

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    void MoveTo(engine::Transform* trans, const engine::Vector3& targetPos, float time, OnFinish onFinish);
    void RotateTo(engine::Transform* trans, const engine::Quaternion& rot, float time, OnFinish onFinish);
    size_t RunningCount() const { return tweens.size(); }

private:
    // Running tweens belong to this object; a copy starts with none.
    engine::NotCopied<std::vector<std::unique_ptr<Tween>>> tweens;
    engine::NotCopied<std::vector<Tween*>> finishedTweens;
    static GlobalComponent::SceneSlot<Tweener> instance;
};

}  // namespace Game::Character::CharacterController

/*
 * Derives the flight velocity from how far the followed point moved since the last frame.
 * GameUpdate reads lastTargetPos and PostUpdate renews it at the end, so the difference spans one
 * whole frame.
 */
#include "game/camera/FlyCameraMode.h"

#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "game/camera/ConfigTables.h"

namespace Game::Character::Camera {

using engine::Mathf;

void FlyCameraMode::FindModeConfig() { FindConfig<FlyConfig>(); }

void FlyCameraMode::GameUpdate() {
    CameraMode::GameUpdate();
    const Config* c = config.Get();
    const engine::Transform* target = Target.Get();
    if (!c) return;
    // With neither spring nor dead zone nothing smooths the point, so it sits exactly on the
    // target.
    if (target && c->GetFloat("Spring") <= 0 && c->GetVector2("DeadZone").SqrMagnitude() <= Mathf::Epsilon)
        targetPos = target->Position();
    const float dt = engine::Time::DeltaTime();
    // A zero dt passes the existing velocity on instead of dividing by it.
    SetVelocity(dt > 0 ? (targetPos - lastTargetPos) * (1.0f / dt) : targetVelocity);
}

void FlyCameraMode::AfterCollisionStep() {
    Chase::FollowPoint(*config.Get(), targetPos, targetFilter.GetValue(), CamTransform(), springVelocity,
                       dbgRing ? debugRing.Get() : nullptr);
}

void FlyCameraMode::PostUpdate() {
    ChaseCameraMode::PostUpdate();
    lastTargetPos = targetPos;
}

}  // namespace Game::Character::Camera

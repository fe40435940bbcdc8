#include "game/camera/VehicleCameraMode.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/Math.h"

namespace Game::Character::Camera {

using engine::Mathf;
using engine::Vector3;

namespace {
// Below this many degrees left the automatic turn steps faster, up to kFastTurn times.
constexpr float kFastTurnBelow = 150;
constexpr float kFastTurn = 3.5f;
}  // namespace

void VehicleCameraMode::Init() {
    ChaseCameraMode::Init();
    lastRawTargetPos = lastTargetPos;
}

void VehicleCameraMode::FindModeConfig() { FindConfig<CarConfig>(); }

float VehicleCameraMode::RestPitch() const {
    const Config* c = config.Get();
    // Degrees, positive = pitched down.
    return c ? -c->GetFloat("DefaultYRotation") * Mathf::Deg2Rad : 0;
}

float VehicleCameraMode::TurnStepScale(float angle) const {
    return std::max(1.0f, (kFastTurnBelow - std::min(angle, kFastTurnBelow)) * kFastTurn / kFastTurnBelow);
}

void VehicleCameraMode::AfterCollisionStep() {
    const Config& c = *config.Get();
    const Vector3 at = Target.Get()->Position();
    const float dt = engine::Time::FixedDeltaTime();
    // From the target's own positions: the smoothed follow point lags by more than a step's
    // travel once "Spring" is above 0.
    SetVelocity(dt > 0 ? (at - lastRawTargetPos) * (1.0f / dt) : targetVelocity);
    lastRawTargetPos = at;
    if (c.GetVector2("DeadZone").SqrMagnitude() <= Mathf::Epsilon) {
        targetPos = lastTargetPos = Utils::Math::SmoothDamp(lastTargetPos, at, springVelocity, c.GetFloat("Spring"),
                                                            Mathf::Infinity, dt);
        return;
    }
    Chase::FollowPoint(c, targetPos, targetFilter.GetValue(), CamTransform(), springVelocity,
                       dbgRing ? debugRing.Get() : nullptr);
    lastTargetPos = targetPos;
}

}  // namespace Game::Character::Camera

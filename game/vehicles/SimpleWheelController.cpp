/*
 * Puts the wheel model on the collider's pose every frame, while a slower step driven from
 * FixedUpdate changes the collider's radius. Awake must run first: it finds the model and the
 * collider and records the resting radius, from which the upper limit is derived. The model
 * follows the radius only through the pose that the collider reports.
 */
#include "game/vehicles/SimpleWheelController.h"

#include <algorithm>

#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/WheelCollider.h"

namespace Game::Vehicle {

void SimpleWheelController::Awake() {
    engine::Transform* t = GetTransform();
    if (!WheelModel.Get() && t->ChildCount() > 0) WheelModel = t->GetChild(0)->GetGameObject();
    if (!Wheel.Get()) Wheel = GetComponent<engine::WheelCollider>();
    if (const engine::WheelCollider* w = Wheel.Get()) {
        startWheelRadius = w->Radius();
        // A wheel of radius 0.4 may grow to 0.6 in the air.
        maxWheelRadius = 1.5f * startWheelRadius;
    }
    if (!slowUpdateProc) slowUpdateProc.emplace(this, &SimpleWheelController::SlowUpdate, 0.1f);
}

void SimpleWheelController::ResetWheelCollider() {
    if (engine::WheelCollider* w = Wheel.Get()) w->SetRadius(startWheelRadius);
}

void SimpleWheelController::Update() {
    engine::GameObject* model = WheelModel.Get();
    const engine::WheelCollider* w = Wheel.Get();
    if (!model || !w) return;
    engine::Vector3 position;
    engine::Quaternion rotation;
    w->GetWorldPose(position, rotation);
    // A bike wheel takes only its height and rotation from the collider; x and z come from the
    // point, so the model stays in line with it.
    if (const engine::Transform* point = WheelPoint.Get(); IsBikeWheel && point) {
        const engine::Vector3 at = point->Position();
        position.x = at.x;
        position.z = at.z;
    }
    engine::Transform* t = model->GetTransform();
    t->SetRotation(rotation);
    t->SetPosition(position);
}

void SimpleWheelController::FixedUpdate() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

// The radius shrinks twice as fast as it grows: with a fixed step of 0.02 s, one call adds 0.02 in
// the air or takes off 0.04 on the ground. The clamps stop it exactly at the limits.
void SimpleWheelController::SlowUpdate() {
    engine::WheelCollider* w = Wheel.Get();
    if (!w) return;
    // In the air the wheel reaches for the ground; after landing it settles back.
    const float dt = engine::Time::FixedDeltaTime();
    const float radius = w->Radius();
    if (w->IsGrounded()) {
        if (radius > startWheelRadius) w->SetRadius(std::max(startWheelRadius, radius - 2 * dt));
    } else if (radius < maxWheelRadius) {
        w->SetRadius(std::min(maxWheelRadius, radius + dt));
    }
}

}  // namespace Game::Vehicle

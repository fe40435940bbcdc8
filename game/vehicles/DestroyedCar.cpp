/*
 * Throws a wreck's wheels off to both sides and later gathers them again for reuse. Init records
 * where each wheel sits, then detaches and pushes it; DeInit waits, restores the recorded places
 * and only then hands the wreck to the pool.
 */
#include "game/vehicles/DestroyedCar.h"

#include "engine/object/Transform.h"
#include "game/core/PoolManager.h"

namespace Game::Vehicle {

void DestroyedCar::Init() {
    // The places are read before PushOff detaches the wheels, while their local values still count
    // from the wreck. A reused wreck skips this and keeps its first record.
    if (startedTranforms.empty())
        for (const auto* side : {&LeftWheels, &RightWheels})
            for (const auto& handle : *side)
                if (engine::Rigidbody* wheel = handle.Get()) {
                    const engine::Transform* t = wheel->GetTransform();
                    startedTranforms.push_back({wheel->GetGameObject(), t->LocalPosition(), t->LocalRotation()});
                }
    const engine::Vector3 right = GetTransform()->Right();
    PushOff(LeftWheels, -right);
    PushOff(RightWheels, right);
}

void DestroyedCar::PushOff(const std::vector<engine::Handle<engine::Rigidbody>>& wheels,
                           const engine::Vector3& direction) {
    for (const auto& handle : wheels)
        if (engine::Rigidbody* wheel = handle.Get()) {
            wheel->GetTransform()->SetParent(nullptr, true);
            wheel->AddForce(direction * WheelPushStrength);
        }
}

engine::Routine DestroyedCar::DeInit(float delay) {
    co_await engine::WaitForSeconds{delay};
    for (const StartedTranform& started : startedTranforms)
        if (engine::GameObject* wheel = started.Object.Get()) {
            engine::Transform* t = wheel->GetTransform();
            // The parent goes first, because the local position and rotation set next are relative
            // to it.
            t->SetParent(GetTransform(), false);
            t->SetLocalPosition(started.LocalPosition);
            t->SetLocalRotation(started.LocalRotation);
        }
    if (auto* pool = GlobalComponent::PoolManager::Existing()) pool->ReturnToPool(GetGameObject());
}

void DestroyedCar::DeInitWithDelay(float delay) { StartRoutine(DeInit(delay)); }

}  // namespace Game::Vehicle

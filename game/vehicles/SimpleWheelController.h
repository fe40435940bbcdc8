#pragma once
// Keeps a wheel model on its wheel collider's pose; a wheel in the air reaches for the ground
// and settles back after landing.
#include <optional>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/SlowUpdateProc.h"

namespace engine {
class Transform;
class WheelCollider;
}  // namespace engine

namespace Game::Vehicle {

class SimpleWheelController : public engine::Behaviour {
public:
    engine::Handle<engine::WheelCollider> Wheel;
    engine::Handle<engine::GameObject> WheelModel;
    engine::Handle<engine::Transform> WheelPoint;
    bool IsBikeWheel = false;
    engine::Handle<engine::GameObject> FakeWheelModel;
    float maxWheelRadius = 0;
    float startWheelRadius = 0;

    void ResetWheelCollider();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void SlowUpdate();
    std::optional<GlobalComponent::SlowUpdateProc> slowUpdateProc;
};

}  // namespace Game::Vehicle

#pragma once
// Keeps the camera out of walls: pulls the look-at point towards the head and shortens the
// camera distance along the view line, using the CollisionConfig beside it.
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/camera/ViewCollision.h"
#include "game/core/Singletons.h"

namespace engine { class Camera; class Collider; }

namespace Game::Character::Camera {

class Config;

class CameraCollision : public engine::Behaviour {
public:
    static constexpr float DistanceToSwitchNearClipPlanes = 2.0f;
    static constexpr float LowDistanceNearClipPlanes = 0.07f;

    bool Enabled = true;

    static CameraCollision* Instance();
    void Awake() override;
    void Start() override;

    void Enable(bool status) { Enabled = status; }
    void SetCollisionConfig(std::string_view modeName);
    void ProcessCollision(const engine::Vector3& cameraTarget, const engine::Vector3& targetHead,
                          const engine::Vector3& dir, float distance, float& collisionTarget,
                          float& collisionDistance);
    // An unknown name logs an error and falls back to the single ray.
    ViewCollision* GetCollisionAlgorithm(std::string_view algorithm);
    float GetRaycastTolerance() const;
    float GetClipSpeed() const;
    float GetTargetClipSpeed() const;
    float GetReturnSpeed() const;
    float GetReturnTargetSpeed() const;
    float GetHeadOffset() const;
    ViewCollision::CollisionClass GetCollisionClass(engine::Collider& collider) const;
    // Classification with the instance's tags, or the built-in ones when there is none.
    static ViewCollision::CollisionClass ClassifyCollider(engine::Collider& collider);
    void ControllCameraNearClipPlanes(float collisionDistance);
    Config* GetConfig() const { return config.Get(); }
    float StandardNearClipPlane() const { return standartNeapClipPlane; }

private:
    float Blended(std::string_view name, float fallback) const;

    engine::Handle<engine::Camera> nexilCamera;
    engine::Handle<Config> config;
    TargetCollision targetCollision;
    SimpleCollision simpleCollision;
    VolumetricCollision volumetricCollision;
    SphericalCollision sphericalCollision;
    float standartNeapClipPlane = 1;
    float cameraNearClipPlanes = 1;
    bool reportedBadAlgorithm = false;
    static Game::GlobalComponent::SceneSlot<CameraCollision> instance;
};

}  // namespace Game::Character::Camera

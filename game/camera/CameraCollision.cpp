/*
 * Turns a look-at point, a head point and a view direction into a blend factor and a camera
 * distance. ProcessCollision first asks the target check how far the look-at point may sit from
 * the head, then runs the configured algorithm from the blended point, and finally picks the near
 * clip plane from the resulting distance. Awake must run before Start: it finds the camera and the
 * config and hands that config to the four collision objects, and Start reads the standard near
 * plane from it.
 */
#include "game/camera/CameraCollision.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/ConfigTables.h"

namespace Game::Character::Camera {

Game::GlobalComponent::SceneSlot<CameraCollision> CameraCollision::instance{"CameraCollision"};

CameraCollision* CameraCollision::Instance() { return instance.Get(); }

void CameraCollision::Awake() {
    instance.Take(this);
    Enabled = true;
    CameraManager* manager = CameraManager::Instance();
    nexilCamera = engine::Handle<engine::Camera>(manager ? manager->NexilCamera() : engine::Camera::Main());
    config = engine::Handle<Config>(GetComponent<CollisionConfig>());
    if (!config.Get()) engine::Log::Error("CameraCollision: no CollisionConfig beside it; using built-in values");
    targetCollision.SetConfig(config.Get());
    simpleCollision.SetConfig(config.Get());
    sphericalCollision.SetConfig(config.Get());
    volumetricCollision.SetConfig(config.Get());
}

void CameraCollision::Start() {
    // A second try, for when Awake found neither a manager camera nor a main one.
    if (!nexilCamera.Get()) {
        CameraManager* manager = CameraManager::Instance();
        nexilCamera = engine::Handle<engine::Camera>(manager ? manager->NexilCamera() : engine::Camera::Main());
    }
    // The standard plane is read here once; a later SetCollisionConfig does not refresh it.
    standartNeapClipPlane = Blended("NearClipPlane", 1.0f);
    if (engine::Camera* cam = nexilCamera.Get()) cam->SetNearClipPlane(standartNeapClipPlane);
    cameraNearClipPlanes = standartNeapClipPlane;
}

void CameraCollision::SetCollisionConfig(std::string_view modeName) {
    if (Config* c = config.Get()) c->SetCameraMode(modeName);
}

// The fallback covers a missing config only; with a config present, the answer for any name is
// whatever GetFloat gives.
float CameraCollision::Blended(std::string_view name, float fallback) const {
    const Config* c = config.Get();
    return c ? c->GetFloat(name) : fallback;
}

float CameraCollision::GetRaycastTolerance() const { return Blended("RaycastTolerance", 0.5f); }
float CameraCollision::GetClipSpeed() const { return Blended("ClipSpeed", 0.05f); }
float CameraCollision::GetTargetClipSpeed() const { return Blended("TargetClipSpeed", 0.1f); }
float CameraCollision::GetReturnSpeed() const { return Blended("ReturnSpeed", 0.4f); }
float CameraCollision::GetReturnTargetSpeed() const { return Blended("ReturnTargetSpeed", 0.1f); }
float CameraCollision::GetHeadOffset() const { return Blended("HeadOffset", 1.6f); }

ViewCollision* CameraCollision::GetCollisionAlgorithm(std::string_view algorithm) {
    if (algorithm == "Simple") return &simpleCollision;
    if (algorithm == "Spherical") return &sphericalCollision;
    if (algorithm == "Volumetric") return &volumetricCollision;
    // The flag limits the error to one per instance, since ProcessCollision asks for an algorithm
    // on each enabled call.
    if (!reportedBadAlgorithm) {
        engine::Log::Errorf("CameraCollision: unknown collision algorithm '{}'; using 'Simple'", algorithm);
        reportedBadAlgorithm = true;
    }
    return &simpleCollision;
}

ViewCollision::CollisionClass CameraCollision::GetCollisionClass(engine::Collider& collider) const {
    return ViewCollision::GetCollisionClass(collider, config.Get());
}

ViewCollision::CollisionClass CameraCollision::ClassifyCollider(engine::Collider& collider) {
    if (CameraCollision* c = Instance()) return c->GetCollisionClass(collider);
    return ViewCollision::GetCollisionClass(collider, nullptr);
}

void CameraCollision::ProcessCollision(const engine::Vector3& cameraTarget, const engine::Vector3& targetHead,
                                       const engine::Vector3& dir, float distance, float& collisionTarget,
                                       float& collisionDistance) {
    // With collision off the outputs mean "no change": factor 1 keeps the look-at point and the
    // distance passes through. The near plane below is still updated.
    if (!Enabled) {
        collisionTarget = 1;
        collisionDistance = distance;
    } else {
        collisionTarget = targetCollision.CalculateTarget(targetHead, cameraTarget);
        const Config* c = config.Get();
        const std::string* name = c ? c->GetSelection("CollisionAlgorithm") : nullptr;
        ViewCollision* algorithm = GetCollisionAlgorithm(name ? std::string_view(*name) : "Simple");
        // Factor 1 gives the camera target and 0 the head; 0.25 gives a point a quarter of the way
        // from head to target.
        const engine::Vector3 pulled = cameraTarget * collisionTarget + targetHead * (1 - collisionTarget);
        collisionDistance = algorithm->Process(pulled, dir, distance);
    }
    ControllCameraNearClipPlanes(collisionDistance);
}

void CameraCollision::ControllCameraNearClipPlanes(float d) {
    const float nearPlane = d >= DistanceToSwitchNearClipPlanes ? standartNeapClipPlane : LowDistanceNearClipPlanes;
    // Compares with the last value set here, so the camera is touched only on a switch. A distance
    // of exactly 2 keeps the standard plane, 1.9 selects 0.07.
    if (nearPlane != cameraNearClipPlanes) {
        if (engine::Camera* cam = nexilCamera.Get()) cam->SetNearClipPlane(nearPlane);
        cameraNearClipPlanes = nearPlane;
    }
}

}  // namespace Game::Character::Camera

#pragma once
// The algorithms that measure how far the camera may stand from its look-at point, and
// the head-to-target test. Each casts into fixed buffers made once.
#include <array>
#include <string_view>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"
#include "engine/physics/RaycastHit.h"

namespace engine { class Collider; }

namespace Game::Character::Camera {

class Config;

class ViewCollision {
public:
    enum class CollisionClass : int32_t { Collision = 0, Trigger = 1, Ignore = 2, IgnoreTransparent = 3 };
    static constexpr size_t MaxHits = 40;

    explicit ViewCollision(Config* cfg = nullptr) : config(cfg) {}
    virtual ~ViewCollision() = default;
    void SetConfig(Config* cfg) { config = cfg; }
    virtual float Process(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) = 0;

    static void UpdateTransparency(engine::Collider& collider);
    static CollisionClass GetCollisionClass(engine::Collider& collider, std::string_view ignoreTag,
                                            std::string_view transparentTag);
    // With the config's tags; without a config (or a tag in it), "Player" and "CameraTransparent".
    static CollisionClass GetCollisionClass(engine::Collider& collider, const Config* config);
    static std::string_view IgnoreTag(const Config* config);
    static std::string_view TransparentTag(const Config* config);

protected:
    // Walks hits nearest first: the first blocking hit gives its distance, transparent ones
    // are reported for fading. False when nothing blocks.
    bool FirstBlocking(const engine::RaycastHit* hits, int32_t count, float& distance) const;
    float Param(std::string_view name) const;

    Config* config;
    std::array<engine::RaycastHit, MaxHits> hits{};
};

class SimpleCollision : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) override;
};

class SphericalCollision : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) override;

private:
    std::array<engine::Collider*, 16> overlaps{};
};

class VolumetricCollision : public ViewCollision {
public:
    static constexpr float offset = -0.5f;
    static constexpr int32_t maxRays = 10;
    explicit VolumetricCollision(Config* cfg = nullptr);
    float Process(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) override;
    const std::array<engine::Ray, maxRays>& Rays() const { return rays; }

private:
    std::array<engine::Ray, maxRays> rays{};
    std::array<engine::RaycastHit, 10> currentHits{};
};

class TargetCollision {
public:
    static constexpr const char* Ignorecollisiontag = "IgnoreCollisionTag";
    static constexpr const char* Transparentcollisiontag = "TransparentCollisionTag";
    static constexpr const char* Targetsphereradius = "TargetSphereRadius";

    explicit TargetCollision(Config* cfg = nullptr) : config(cfg) {}
    void SetConfig(Config* cfg) { config = cfg; }
    // How far the look-at point may stay from the head, as a fraction in [0, 1].
    float CalculateTarget(const engine::Vector3& targetHead, const engine::Vector3& cameraTarget);

private:
    Config* config;
    std::array<engine::RaycastHit, 10> currentHits{};
};

}  // namespace Game::Character::Camera

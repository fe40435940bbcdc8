#pragma once
// The humanoid body the player (and every Human) walks in: a capsule and rigid body on
// "Character", the animator on the body's own object over the generated skeleton, the drawn
// parts on an object of their own, hit zones on the bones that stay out of the capsule's
// body, the surface and water sensors, climbing points and the proximity trigger; beside it
// the pooled wake-up component that lets its ragdoll stand up.
#include <cstdint>
#include <string_view>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class CapsuleCollider;
class GameObject;
class Rigidbody;
class Scene;
}  // namespace engine

namespace Game::Character {
class HitEntity;
class Human;
class SurfaceSensor;
}  // namespace Game::Character

namespace Content {

class HumanoidBody {
public:
    static constexpr std::string_view kTemplateName = "Prefab/Character/HumanoidBody";
    static constexpr std::string_view kWakeUperName = "Prefab/Character/RagdollWakeUper";
    static constexpr std::string_view kDrawnPartsName = "Model";
    static constexpr float kCapsuleHeight = 1.8f;
    static constexpr float kCapsuleRadius = 0.3f;
    static constexpr float kMass = 70.0f;
    // The surface probes start this high above the soles and reach this far below them: a
    // kerb down is still ground, anything deeper a fall.
    static constexpr float kSensorHeight = 0.5f;
    static constexpr float kGroundReach = 0.2f;

    // What the body stands on and steps against (kerbs ahead, ceilings above).
    static int32_t GroundLayers();

    // The skeleton, clips and ragdoll first; idempotent.
    static void RegisterTemplates();
    // What a kind of body puts in place of the plain humanoid's parts.
    struct Variant {
        // The body's damage model; a plain Human when none.
        Game::Character::Human* (*addHuman)(engine::GameObject& root) = nullptr;
        // The sensor on the "SurfaceSensor" object; a plain SurfaceSensor when none.
        Game::Character::SurfaceSensor* (*addSensor)(engine::GameObject& sensorObject) = nullptr;
        // The renderers on the "Model" object (and its children); a single renderer of the
        // skeleton's parts when none.
        void (*addDrawn)(engine::GameObject& drawn, engine::GameObject& root, const HumanoidLook& look) = nullptr;
        HumanoidLook look;
    };
    // The upright capsule and the rotation-locked rigid body of a humanoid on root.
    static engine::CapsuleCollider* AddCapsule(engine::GameObject& root, engine::Rigidbody*& body);
    // Hit zones on the bones of root (built by HumanoidSkeleton), their hits passed to owner
    // and sharing its faction; the head counts double.
    static void AddHitZones(engine::GameObject& root, Game::Character::HitEntity* owner);
    // Builds the body on a template root.
    static void Build(engine::GameObject& root, const Variant& variant);

    // A copy of the body placed in the running scene, pointed at by the scene's player
    // managers when they are there.
    static engine::GameObject* Place(const engine::Vector3& position, const engine::Quaternion& rotation);
};

}  // namespace Content

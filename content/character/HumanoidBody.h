#pragma once
// The humanoid body the player (and every Human) walks in: a capsule and rigid body on
// "Character", the animator on the body's own object over the generated skeleton, the drawn
// parts on an object of their own, hit zones on the bones that stay out of the capsule's
// body, the surface and water sensors, climbing points and the proximity trigger; beside it
// the pooled wake-up component that lets its ragdoll stand up.
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Content {

class HumanoidBody {
public:
    static constexpr std::string_view kTemplateName = "Prefab/Character/HumanoidBody";
    static constexpr std::string_view kWakeUperName = "Prefab/Character/RagdollWakeUper";
    static constexpr std::string_view kDrawnPartsName = "Model";
    static constexpr float kCapsuleHeight = 1.8f;
    static constexpr float kCapsuleRadius = 0.3f;
    static constexpr float kMass = 70.0f;

    // The skeleton, clips and ragdoll first; idempotent.
    static void RegisterTemplates();
    // A copy of the body placed in the running scene, pointed at by the scene's player
    // managers when they are there.
    static engine::GameObject* Place(const engine::Vector3& position, const engine::Quaternion& rotation);
};

}  // namespace Content

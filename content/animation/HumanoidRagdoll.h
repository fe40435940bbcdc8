#pragma once
// The ragdoll of the biped: a body and collider on each bone that takes hits, joined to
// its parent body by cone-twist joints (spine, head, shoulders, hips) and hinges (elbows,
// knees), built on the same skeleton the animator drives.
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace Content {

enum class RagdollJointType { None, ConeTwist, Hinge };
enum class RagdollShape { Box, Capsule, Sphere };

struct RagdollPart {
    BipedBone bone;
    BipedBone connectedTo;  // the part whose body it hangs from (itself for the root body)
    RagdollJointType joint;
    RagdollShape shape;
    engine::Vector3 size;    // box extents; capsule (radius, height along Y); sphere (radius)
    engine::Vector3 center;  // in the bone's space
    float mass;
    // Cone-twist: twist either way, swing forward-back (about X) and sideways (about Z).
    // Hinge: about X, from low to high (an elbow bends forward, a knee back).
    float twist, swing1, swing2;
    float low, high;
};

class HumanoidRagdoll {
public:
    static constexpr std::string_view kTemplateName = "Prefab/Character/HumanoidRagdoll";

    static const std::vector<RagdollPart>& Parts();
    static float TotalMass();
    // Adds the bodies, colliders and joints to a model built by HumanoidSkeleton, on a layer.
    static void Build(engine::GameObject& model, int32_t layer);
    // A model with its ragdoll, the animator switched off (stand-up code turns it on).
    static void RegisterTemplate(int32_t layer = 0);
};

}  // namespace Content

#pragma once
// The biped skeleton every humanoid of the game shares: a "metarig" root holding the
// "Bip001" hierarchy, with rest offsets, bone paths and the drawn body parts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {
class Avatar;
class GameObject;
class Mesh;
class Transform;
}  // namespace engine

namespace Content {

enum class BipedBone : int32_t {
    Root = 0,  // "Bip001": centre of mass, carries the body's bob
    Pelvis,
    Spine,
    Spine1,
    Neck,
    Head,
    HeadNub,
    LClavicle,
    LUpperArm,
    LForearm,
    LHand,
    RClavicle,
    RUpperArm,
    RForearm,
    RHand,
    LThigh,
    LCalf,
    LFoot,
    LToe,
    RThigh,
    RCalf,
    RFoot,
    RToe,
    Count
};

constexpr int32_t kBipedBoneCount = int32_t(BipedBone::Count);

// Colours of one person: skin, clothes, shoes and hair.
struct HumanoidLook {
    engine::Color skin{0.87f, 0.69f, 0.55f};
    engine::Color shirt{0.2f, 0.35f, 0.65f};
    engine::Color trousers{0.18f, 0.18f, 0.22f};
    engine::Color shoes{0.1f, 0.08f, 0.07f};
    engine::Color hair{0.15f, 0.1f, 0.06f};

    // A deterministic outfit for crowds.
    static HumanoidLook FromSeed(uint32_t seed);
};

// Which of the look's colours a drawn part wears.
enum class LookColour : int32_t { Skin = 0, Shirt, Trousers, Shoes, Hair, Count };

// One drawn part of the body: a primitive on a bone, posed in the bone's space.
struct DrawnPart {
    BipedBone bone;
    std::shared_ptr<engine::Mesh> mesh;
    engine::Matrix4x4 offset;
    LookColour colour;
};

class HumanoidSkeleton {
public:
    static constexpr std::string_view kTemplateName = "Prefab/Character/Humanoid";
    static constexpr std::string_view kRigName = "metarig";
    // Centre of mass above the feet in the rest pose.
    static constexpr float kHipHeight = 1.0f;

    static std::string_view Name(BipedBone bone);
    // Path from the model object (the one holding the animator): "metarig/Bip001/...".
    static const std::string& Path(BipedBone bone);
    static BipedBone Parent(BipedBone bone);  // Root's parent is itself (it hangs under metarig)
    // Local rest position; every rest rotation is the identity (bones face the body's forward).
    static engine::Vector3 RestPosition(BipedBone bone);
    // Rest position in the model's space.
    static engine::Vector3 ModelPosition(BipedBone bone);

    // Adds "metarig" and the bones under root; returns the metarig.
    static engine::Transform* BuildBones(engine::GameObject& root);
    // The parts every humanoid is drawn with; the meshes are shared.
    static const std::vector<DrawnPart>& DrawnParts();
    static engine::Color Colour(const HumanoidLook& look, LookColour colour);
    // A drawn part per bone of model (which holds the bones) in the look's colours, on holder.
    static void AddDrawnParts(engine::GameObject& holder, engine::GameObject& model, const HumanoidLook& look = {});
    // Bones, a drawn part per bone in the look's colours, and an animator with the avatar.
    static void BuildModel(engine::GameObject& root, const HumanoidLook& look = {});
    // Registers the template "Prefab/Character/Humanoid".
    static void RegisterTemplate();

    // The humanoid bone map of this skeleton.
    static std::shared_ptr<const engine::Avatar> Avatar();
};

}  // namespace Content

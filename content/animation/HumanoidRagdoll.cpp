/*
 * Turns a biped model into a physics ragdoll from one constant table of parts. Build walks the
 * table in order, finds each bone by its path, gives it a body and a collider, then ties it to the
 * body of the part it hangs from. That body has to exist already, so the table lists parents
 * before children. RegisterTemplate wraps the model and its ragdoll into one prefab.
 */
#include "content/animation/HumanoidRagdoll.h"

#include "engine/animation/Animator.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Content {

using B = BipedBone;
using J = RagdollJointType;
using S = RagdollShape;

// Filled on the first call and constant afterwards, so callers may keep the reference. The thighs
// are tied to the Root body although their bones sit under the Spine bone. A forearm capsule,
// centred at y -0.2 with height 0.5, reaches down to y -0.45, past the hand bone at -0.25, and so
// covers the hand, which has no body of its own.
const std::vector<RagdollPart>& HumanoidRagdoll::Parts() {
    // Roughly 70 units of mass, split the way a body's is.
    static const std::vector<RagdollPart> parts = {
        {B::Root, B::Root, J::None, S::Box, {0.32f, 0.2f, 0.22f}, {0, 0.02f, 0}, 12, 0, 0, 0, 0, 0},
        {B::Spine, B::Root, J::ConeTwist, S::Box, {0.32f, 0.2f, 0.2f}, {0, 0.1f, 0}, 10, 15, 30, 20, 0, 0},
        {B::Spine1, B::Spine, J::ConeTwist, S::Box, {0.4f, 0.3f, 0.22f}, {0, 0.15f, 0}, 12, 15, 25, 15, 0, 0},
        {B::Head, B::Spine1, J::ConeTwist, S::Sphere, {0.12f, 0, 0}, {0, 0.11f, 0}, 5, 45, 40, 30, 0, 0},
        {B::LUpperArm, B::Spine1, J::ConeTwist, S::Capsule, {0.055f, 0.3f, 0}, {0, -0.14f, 0}, 2.5f, 60, 80, 70, 0, 0},
        {B::RUpperArm, B::Spine1, J::ConeTwist, S::Capsule, {0.055f, 0.3f, 0}, {0, -0.14f, 0}, 2.5f, 60, 80, 70, 0, 0},
        {B::LForearm, B::LUpperArm, J::Hinge, S::Capsule, {0.045f, 0.5f, 0}, {0, -0.2f, 0}, 2, 0, 0, 0, -140, 0},
        {B::RForearm, B::RUpperArm, J::Hinge, S::Capsule, {0.045f, 0.5f, 0}, {0, -0.2f, 0}, 2, 0, 0, 0, -140, 0},
        {B::LThigh, B::Root, J::ConeTwist, S::Capsule, {0.08f, 0.46f, 0}, {0, -0.21f, 0}, 8, 20, 70, 30, 0, 0},
        {B::RThigh, B::Root, J::ConeTwist, S::Capsule, {0.08f, 0.46f, 0}, {0, -0.21f, 0}, 8, 20, 70, 30, 0, 0},
        {B::LCalf, B::LThigh, J::Hinge, S::Capsule, {0.065f, 0.5f, 0}, {0, -0.23f, 0}, 4, 0, 0, 0, 0, 140},
        {B::RCalf, B::RThigh, J::Hinge, S::Capsule, {0.065f, 0.5f, 0}, {0, -0.23f, 0}, 4, 0, 0, 0, 0, 140},
    };
    return parts;
}

// Sums the table on each call. The present masses come to 72: 39 for trunk and head, 9 for the
// arms and 24 for the legs.
float HumanoidRagdoll::TotalMass() {
    float m = 0;
    for (const RagdollPart& p : Parts()) m += p.mass;
    return m;
}

// The model has to be the object that holds the metarig with its full set of bones: the paths
// start there, and the bones found are used at once.
void HumanoidRagdoll::Build(engine::GameObject& model, int32_t layer) {
    engine::Transform* root = model.GetTransform();
    for (const RagdollPart& p : Parts()) {
        engine::GameObject* bone = root->Find(HumanoidSkeleton::Path(p.bone))->GetGameObject();
        bone->SetLayer(layer);
        auto* body = bone->AddComponent<engine::Rigidbody>();
        body->SetMass(p.mass);
        switch (p.shape) {
            case S::Box: {
                auto* c = bone->AddComponent<engine::BoxCollider>();
                c->SetSize(p.size);
                c->SetCenter(p.center);
                break;
            }
            case S::Capsule: {
                auto* c = bone->AddComponent<engine::CapsuleCollider>();
                c->SetRadius(p.size.x);
                c->SetHeight(p.size.y);
                // 1 selects the Y axis, since the arm and leg bones run down their local Y.
                c->SetDirection(1);
                c->SetCenter(p.center);
                break;
            }
            case S::Sphere: {
                auto* c = bone->AddComponent<engine::SphereCollider>();
                c->SetRadius(p.size.x);
                c->SetCenter(p.center);
                break;
            }
        }
        // The root part hangs from nothing; its body is the free one that the chains of joints
        // lead back to.
        if (p.joint == J::None) continue;
        // Relies on the table order: the parent's row has been handled in an earlier pass, so its
        // body is there to be found.
        auto* parent = root->Find(HumanoidSkeleton::Path(p.connectedTo))->GetGameObject()->GetComponent<engine::Rigidbody>();
        if (p.joint == J::Hinge) {
            auto* j = bone->AddComponent<engine::HingeJoint>();
            j->SetConnectedBody(parent);
            j->SetAxis(engine::Vector3::Right());
            j->SetUseLimits(true);
            engine::JointLimits limits;
            // An elbow gets -140 to 0 and a knee 0 to 140, so each stops at straight and folds one
            // way only.
            limits.min = p.low;
            limits.max = p.high;
            j->SetLimits(limits);
        } else {
            auto* j = bone->AddComponent<engine::CharacterJoint>();
            j->SetConnectedBody(parent);
            j->SetAxis(engine::Vector3::Up());  // twist along the bone
            j->SetSwingAxis(engine::Vector3::Right());
            // Twist is symmetric, so an upper arm's 60 becomes -60 to 60.
            j->SetLowTwistLimit({-p.twist, 0, 0});
            j->SetHighTwistLimit({p.twist, 0, 0});
            j->SetSwing1Limit({p.swing1, 0, 0});
            j->SetSwing2Limit({p.swing2, 0, 0});
        }
    }
}

void HumanoidRagdoll::RegisterTemplate(int32_t layer) {
    // The layer is captured by value because the function can run after this call has returned.
    // BuildModel goes first: Build needs its bones, and the line after needs the Animator it adds.
    engine::Templates::Register(std::string(kTemplateName), [layer](engine::GameObject& root) {
        HumanoidSkeleton::BuildModel(root);
        Build(root, layer);
        // Left on, the animator would pose the same bones that the bodies move.
        root.GetComponent<engine::Animator>()->SetEnabled(false);
    });
}

}  // namespace Content

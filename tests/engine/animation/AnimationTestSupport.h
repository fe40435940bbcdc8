/*
 * Gives the animation tests a common start: a fixture that adds the animation module to the base
 * engine and empties the static clip and controller stores, and free functions that build rigs,
 * avatars and clips. Bone names tie these together, since RigAvatar and the clip makers address
 * the hierarchy from MakeRig by paths relative to its root, such as Hips/Spine. A test registers
 * its clips first, then parses a controller that names them, then hands it to an Animator on a
 * rig.
 */
#pragma once
// A headless engine with the animation module, a small jointed rig with a humanoid
// avatar, and clips made to order.
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "../object/EngineFixture.h"
#include "engine/animation/AnimationClipLibrary.h"
#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Avatar.h"

namespace animtest {

using namespace engine;

class AnimationTest : public enginetest::EngineTest {
protected:
    // The base fixture must be up before E() can take the module. The stores are static, so they
    // are emptied here as well as in TearDown, and a clip name from elsewhere cannot leak in.
    void SetUp() override {
        enginetest::EngineTest::SetUp();
        module_ = E().AddModule(std::make_unique<AnimationModule>());
        AnimationClipLibrary::Clear();
        AnimatorController::ClearCache();
    }
    // The engine goes down first, while the clips and controllers its components may refer to are
    // still registered.
    void TearDown() override {
        enginetest::EngineTest::TearDown();
        AnimationClipLibrary::Clear();
        AnimatorController::ClearCache();
    }

    // Parses controller JSON; fails the test on refusal.
    static std::shared_ptr<const AnimatorController> Controller(std::string_view json) {
        std::string error;
        auto c = AnimatorController::Parse(json, "Test", error);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. On refusal the test is marked failed but goes on with a null
        // controller.
        EXPECT_TRUE(c) << error;
        return c;
    }

    // Not owned: the unique_ptr went to the engine, so this is valid only until the engine is torn
    // down.
    AnimationModule* module_ = nullptr;
};

// Rig: Rig/Hips/Spine/Chest/Neck/Head, arms from the chest, legs from the hips.
// Bones face +Z with identity rest rotations; the hips stand 1 above the root.
inline GameObject* MakeRig(const char* name = "Rig") {
    GameObject* root = GameObject::Create(name);
    // Returns the new bone's transform so that the next bone can hang from it. Offsets are local
    // and add up: 1 + 0.15 + 0.2 puts the chest at height 1.35.
    auto bone = [](const char* n, Transform* parent, Vector3 local) {
        GameObject* g = GameObject::Create(n);
        g->GetTransform()->SetParent(parent, false);
        g->GetTransform()->SetLocalPosition(local);
        return g->GetTransform();
    };
    Transform* hips = bone("Hips", root->GetTransform(), {0, 1, 0});
    Transform* spine = bone("Spine", hips, {0, 0.15f, 0});
    Transform* chest = bone("Chest", spine, {0, 0.2f, 0});
    Transform* neck = bone("Neck", chest, {0, 0.2f, 0});
    bone("Head", neck, {0, 0.1f, 0});
    for (int side = 0; side < 2; ++side) {
        // Left is -X and right is +X, so LUpperArm sits at -0.2 and RUpperArm at 0.2 from the
        // chest.
        const float s = side == 0 ? -1.f : 1.f;
        const char* p = side == 0 ? "L" : "R";
        // The temporary string lives until the call ends, so the c_str() pointer holds for as long
        // as bone() runs.
        Transform* upper = bone((std::string(p) + "UpperArm").c_str(), chest, {0.2f * s, 0.15f, 0});
        Transform* lower = bone((std::string(p) + "LowerArm").c_str(), upper, {0, -0.3f, 0});
        bone((std::string(p) + "Hand").c_str(), lower, {0, -0.25f, 0});
        Transform* thigh = bone((std::string(p) + "Thigh").c_str(), hips, {0.1f * s, 0, 0});
        Transform* calf = bone((std::string(p) + "Calf").c_str(), thigh, {0, -0.45f, 0});
        bone((std::string(p) + "Foot").c_str(), calf, {0, -0.45f, 0});
    }
    return root;
}

// The paths leave out the root's own name and must follow any renaming in MakeRig. Thigh and Calf
// there serve as the upper and lower leg here.
inline std::shared_ptr<const Avatar> RigAvatar() {
    auto a = Avatar::Create("Rig");
    const std::string spine = "Hips/Spine", chest = spine + "/Chest";
    a->SetBonePath(HumanBodyBones::Hips, "Hips");
    a->SetBonePath(HumanBodyBones::Spine, spine);
    a->SetBonePath(HumanBodyBones::Chest, chest);
    a->SetBonePath(HumanBodyBones::Neck, chest + "/Neck");
    a->SetBonePath(HumanBodyBones::Head, chest + "/Neck/Head");
    a->SetBonePath(HumanBodyBones::LeftUpperArm, chest + "/LUpperArm");
    a->SetBonePath(HumanBodyBones::LeftLowerArm, chest + "/LUpperArm/LLowerArm");
    a->SetBonePath(HumanBodyBones::LeftHand, chest + "/LUpperArm/LLowerArm/LHand");
    a->SetBonePath(HumanBodyBones::RightUpperArm, chest + "/RUpperArm");
    a->SetBonePath(HumanBodyBones::RightLowerArm, chest + "/RUpperArm/RLowerArm");
    a->SetBonePath(HumanBodyBones::RightHand, chest + "/RUpperArm/RLowerArm/RHand");
    a->SetBonePath(HumanBodyBones::LeftUpperLeg, "Hips/LThigh");
    a->SetBonePath(HumanBodyBones::LeftLowerLeg, "Hips/LThigh/LCalf");
    a->SetBonePath(HumanBodyBones::LeftFoot, "Hips/LThigh/LCalf/LFoot");
    a->SetBonePath(HumanBodyBones::RightUpperLeg, "Hips/RThigh");
    a->SetBonePath(HumanBodyBones::RightLowerLeg, "Hips/RThigh/RCalf");
    a->SetBonePath(HumanBodyBones::RightFoot, "Hips/RThigh/RCalf/RFoot");
    return a;
}

// Turns a bone about Y by degreesPerSecond, keyed every tenth of the length.
inline std::shared_ptr<AnimationClip> SpinClip(const std::string& name, float length, bool loop,
                                               const std::string& bone = "Hips/Spine", float degreesPerSecond = 90) {
    // Eleven keys, both ends included. At the default 90 degrees per second a 1 s clip gets one
    // every 9 degrees, small enough for interpolation to keep the direction of the turn.
    auto c = std::make_shared<AnimationClip>(name);
    for (int i = 0; i <= 10; ++i) {
        const float t = length * float(i) / 10.f;
        c->AddRotationKey(bone, t, Quaternion::Euler(0, degreesPerSecond * t, 0));
    }
    c->SetLength(length);
    c->SetWrapMode(loop ? WrapMode::Loop : WrapMode::Once);
    return c;
}

// A still pose: one bone held at a yaw.
inline std::shared_ptr<AnimationClip> PoseClip(const std::string& name, float yaw, const std::string& bone = "Hips/Spine",
                                               float length = 1, bool loop = true) {
    auto c = std::make_shared<AnimationClip>(name);
    // Both keys hold the same rotation, so sampling between them gives the same yaw at any time.
    c->AddRotationKey(bone, 0, Quaternion::Euler(0, yaw, 0));
    c->AddRotationKey(bone, length, Quaternion::Euler(0, yaw, 0));
    c->SetWrapMode(loop ? WrapMode::Loop : WrapMode::Once);
    return c;
}

// Root moving straight ahead at speed (units per second), looping.
inline std::shared_ptr<AnimationClip> StrideClip(const std::string& name, float length, float speed) {
    auto c = std::make_shared<AnimationClip>(name);
    for (int i = 0; i <= 4; ++i) {
        const float t = length * float(i) / 4.f;
        // Distance grows evenly with time, so the speed is the same throughout: length 0.7 at
        // speed 4 ends at z = 2.8.
        c->AddRootMotionKey(t, {0, 0, speed * t}, Quaternion::Identity());
        // The roll goes 0, 5, 0, 5, 0, so the last key matches the first and the loop has no jump.
        c->AddRotationKey("Hips", t, Quaternion::Euler(0, 0, 5.f * float(i % 2)));
    }
    c->SetWrapMode(WrapMode::Loop);
    return c;
}

// Must come before the controller that uses the clip is parsed, since an unknown clip name is
// refused.
inline void Register(std::shared_ptr<AnimationClip> c) { AnimationClipLibrary::Register(std::move(c)); }

// Expects the Hips/Spine path of MakeRig. Folds the yaw into -180 to 180, so 270 reads as -90.
inline float SpineYaw(GameObject* rig) {
    Transform* t = rig->GetTransform()->Find("Hips/Spine");
    float y = t->LocalEulerAngles().y;
    return y > 180.f ? y - 360.f : y;
}

}  // namespace animtest

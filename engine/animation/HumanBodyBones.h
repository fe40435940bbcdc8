#pragma once
// The bones a humanoid avatar maps by role, so code finds "the left hand" on any rig.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class HumanBodyBones : int32_t {
    Hips = 0,
    LeftUpperLeg = 1,
    RightUpperLeg = 2,
    LeftLowerLeg = 3,
    RightLowerLeg = 4,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Chest = 8,
    Neck = 9,
    Head = 10,
    LeftShoulder = 11,
    RightShoulder = 12,
    LeftUpperArm = 13,
    RightUpperArm = 14,
    LeftLowerArm = 15,
    RightLowerArm = 16,
    LeftHand = 17,
    RightHand = 18,
    LeftToes = 19,
    RightToes = 20,
    LeftEye = 21,
    RightEye = 22,
    Jaw = 23,
    UpperChest = 24,
    LastBone = 25
};

constexpr int32_t kHumanBoneCount = int32_t(HumanBodyBones::LastBone);

std::string_view HumanBodyBonesName(HumanBodyBones bone);
std::optional<HumanBodyBones> HumanBodyBonesFromName(std::string_view name);

}  // namespace engine

/*
 * Converts humanoid bone roles to text names and back through one table indexed by the enum value,
 * so both directions agree.
 */
#include "engine/animation/HumanBodyBones.h"

namespace engine {
namespace {
// Entry order must follow the enum values: Spine is 7, so its name sits at index 7.
constexpr std::string_view kNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",  "RightFoot",
    "Spine",         "Chest",         "Neck",          "Head",         "LeftShoulder",  "RightShoulder",
    "LeftUpperArm",  "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",     "RightHand", "LeftToes",
    "RightToes",     "LeftEye",       "RightEye",      "Jaw",          "UpperChest"};
}  // namespace

std::string_view HumanBodyBonesName(HumanBodyBones bone) {
    const int32_t i = int32_t(bone);
    return i >= 0 && i < kHumanBoneCount ? kNames[i] : std::string_view("LastBone");
}

std::optional<HumanBodyBones> HumanBodyBonesFromName(std::string_view name) {
    // LastBone lies outside the table, so its name does not convert back.
    for (int32_t i = 0; i < kHumanBoneCount; ++i)
        if (kNames[i] == name) return HumanBodyBones(i);
    return std::nullopt;
}

}  // namespace engine

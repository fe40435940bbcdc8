/*
 * Maps humanoid bone roles to transform paths held in a fixed array indexed by the enum value. An
 * empty path means unmapped, which is how the humanoid test decides whether a required bone is
 * present.
 */
#include "engine/animation/Avatar.h"

namespace engine {

bool Avatar::IsHuman() const {
    static constexpr HumanBodyBones required[] = {
        HumanBodyBones::Hips,         HumanBodyBones::Spine,         HumanBodyBones::Head,
        HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm,  HumanBodyBones::LeftHand,
        HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand,
        HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg,  HumanBodyBones::LeftFoot,
        HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot};
    for (HumanBodyBones b : required)
        if (BonePath(b).empty()) return false;
    return true;
}

const std::string& Avatar::BonePath(HumanBodyBones bone) const {
    // Static so that an out-of-range bone can still return a reference that outlives the call;
    // SetBonePath ignores the same range.
    static const std::string empty;
    const int32_t i = int32_t(bone);
    return i >= 0 && i < kHumanBoneCount ? paths_[size_t(i)] : empty;
}

void Avatar::SetBonePath(HumanBodyBones bone, std::string path) {
    const int32_t i = int32_t(bone);
    if (i >= 0 && i < kHumanBoneCount) paths_[size_t(i)] = std::move(path);
}

}  // namespace engine

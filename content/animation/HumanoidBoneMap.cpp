/*
 * Ties engine humanoid roles to the bones of the biped skeleton. A switch gives the bone of a
 * role, and the avatar is filled by asking it about every role in turn, so a role added to the
 * switch reaches the avatar without further edits. The avatar is built on first use and then
 * shared by all callers.
 */
#include "content/animation/HumanoidBoneMap.h"

namespace Content {

using engine::HumanBodyBones;

std::optional<BipedBone> HumanoidBoneMap::BoneFor(HumanBodyBones role) {
    switch (role) {
        case HumanBodyBones::Hips: return BipedBone::Pelvis;
        case HumanBodyBones::Spine: return BipedBone::Spine;
        case HumanBodyBones::Chest: return BipedBone::Spine1;
        case HumanBodyBones::Neck: return BipedBone::Neck;
        case HumanBodyBones::Head: return BipedBone::Head;
        case HumanBodyBones::LeftShoulder: return BipedBone::LClavicle;
        case HumanBodyBones::RightShoulder: return BipedBone::RClavicle;
        case HumanBodyBones::LeftUpperArm: return BipedBone::LUpperArm;
        case HumanBodyBones::RightUpperArm: return BipedBone::RUpperArm;
        case HumanBodyBones::LeftLowerArm: return BipedBone::LForearm;
        case HumanBodyBones::RightLowerArm: return BipedBone::RForearm;
        case HumanBodyBones::LeftHand: return BipedBone::LHand;
        case HumanBodyBones::RightHand: return BipedBone::RHand;
        case HumanBodyBones::LeftUpperLeg: return BipedBone::LThigh;
        case HumanBodyBones::RightUpperLeg: return BipedBone::RThigh;
        case HumanBodyBones::LeftLowerLeg: return BipedBone::LCalf;
        case HumanBodyBones::RightLowerLeg: return BipedBone::RCalf;
        case HumanBodyBones::LeftFoot: return BipedBone::LFoot;
        case HumanBodyBones::RightFoot: return BipedBone::RFoot;
        case HumanBodyBones::LeftToes: return BipedBone::LToe;
        case HumanBodyBones::RightToes: return BipedBone::RToe;
        // A role with no counterpart here ends up empty, which the avatar loop treats as "skip".
        default: return std::nullopt;
    }
}

std::shared_ptr<const engine::Avatar> HumanoidBoneMap::Avatar() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const std::shared_ptr<const engine::Avatar> avatar = [] {
        auto a = engine::Avatar::Create("HumanoidAvatar");
        // The index is cast straight to a role, so the roles must be numbered from 0 without gaps.
        for (int32_t i = 0; i < engine::kHumanBoneCount; ++i)
            if (auto b = BoneFor(HumanBodyBones(i))) a->SetBonePath(HumanBodyBones(i), HumanoidSkeleton::Path(*b));
        return std::shared_ptr<const engine::Avatar>(a);
    }();
    return avatar;
}

}  // namespace Content

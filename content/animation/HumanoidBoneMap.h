#pragma once
// Which biped bone plays which humanoid role, as an avatar animators share.
#include <memory>
#include <optional>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/HumanBodyBones.h"

namespace Content {

class HumanoidBoneMap {
public:
    // The biped bone of a role, if the skeleton has one.
    static std::optional<BipedBone> BoneFor(engine::HumanBodyBones role);
    static std::shared_ptr<const engine::Avatar> Avatar();
};

}  // namespace Content

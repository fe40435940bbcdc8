#pragma once
// Jumping, falling and landing, vaulting, the grappling rope, dying, getting up and sitting.
#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Content {

class ActionClips {
public:
    static std::vector<std::shared_ptr<engine::AnimationClip>> Build();
};

}  // namespace Content

#pragma once
// Grounded, crouched, aiming, swimming, flying and climbing cycles of the biped.
#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Content {

class LocomotionClips {
public:
    static std::vector<std::shared_ptr<engine::AnimationClip>> Build();
};

}  // namespace Content

#pragma once
// Getting into, riding and leaving cars, motorcycles, bicycles and the other vehicles,
// for the player and for NPC drivers.
#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Content {

class VehicleClips {
public:
    static std::vector<std::shared_ptr<engine::AnimationClip>> Build();
};

}  // namespace Content

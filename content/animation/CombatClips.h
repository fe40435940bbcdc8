#pragma once
// Punch, stab, two-handed and axe strikes, kicks and the ground smash (one clip per melee
// attack value the game picks), the super kick, and aiming, shooting and reloading.
#include <memory>
#include <string_view>
#include <vector>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/animation/AnimationClip.h"

namespace Content {

struct MeleeStrike {
    std::string_view name;  // the attack value's name, also the clip's short name
    int32_t value;          // the animator integer "Melee"
    float length;           // seconds
    BipedBone limb;         // the hand or foot that lands the blow
    bool unarmed;           // a punch or kick the bare fists throw
};

class CombatClips {
public:
    static const std::vector<MeleeStrike>& MeleeStrikes();
    static std::vector<std::shared_ptr<engine::AnimationClip>> Build();
};

}  // namespace Content

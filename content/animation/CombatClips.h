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
    BipedBone limb;         // the hand or foot that lands the blow (or holds the weapon)
    int32_t set;            // the animator integer "MeleeWeaponType" of the weapons that throw it
};

class CombatClips {
public:
    // Strike sets, by the animator's "MeleeWeaponType": the bare fists' punches and kicks, a
    // knife's stabs, a two-handed club's swings, a battle axe's chops; the ground smash
    // belongs to none of them and goes with any.
    static constexpr int32_t kFistsSet = 0;
    static constexpr int32_t kKnifeSet = 1;
    static constexpr int32_t kTwoHandedSet = 2;
    static constexpr int32_t kBattleAxeSet = 3;
    static constexpr int32_t kAnySet = 4;

    static const std::vector<MeleeStrike>& MeleeStrikes();
    // The strikes of one set, in the order of MeleeStrikes.
    static std::vector<MeleeStrike> StrikesOf(int32_t set);
    static std::vector<std::shared_ptr<engine::AnimationClip>> Build();
};

}  // namespace Content

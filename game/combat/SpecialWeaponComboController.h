#pragma once
// Sits on a special weapon and turns the combo notifications into its combo effects: at each
// reached threshold its effects start again (adding stacks and time); a finisher stops the
// others and locks the weapon's combos for its own duration.
#include <cstdint>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/combat/ComboManager.h"

namespace Game::Character {
class Player;
class PlayerDieManager;
}

namespace Game::Weapons {

class Weapon;

class SpecialWeaponComboController : public engine::Behaviour {
public:
    struct ComboEffectTrigger {
        int32_t ComboTriggerMultiplier = 0;
        std::vector<engine::Handle<ComboManager::BaseComboEffect>> ComboEffects;
    };

    bool DebugLog = false;
    // Listen to the combo of LinkedWeapon only (else to the overall one).
    bool WeaponDependent = true;
    // The weapon on the same object when not set.
    engine::Handle<Weapon> LinkedWeapon;
    std::vector<ComboEffectTrigger> comboEffectTriggers;
    bool comboAllowed = true;
    // When a finisher's lock ends; 0 = none.
    float stopCDTime = 0;

    void OnCombo(const ComboManager::ComboInfo& comboInfo);
    void DisallowCombo(float cooldown);
    void AutoAllowCombo();
    void StopAllEffects();
    void OnPlayerDie(float deathTime);
    void OnPlayerEnterVehicle(bool isIn);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    engine::Handle<ComboManager> manager;
    bool listensToWeapon = false;
    engine::Handle<Character::Player> subscribedPlayer;
    engine::Handle<Character::PlayerDieManager> dieManager;
};

}  // namespace Game::Weapons

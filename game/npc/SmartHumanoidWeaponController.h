#pragma once
// A combat NPC's weapon hand: takes its kit from the pool, chooses the weapon in hand, tells
// the animation what the attack looks like and lands the attacks when the animation says.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/combat/AttackState.h"
#include "game/combat/WeaponArchetype.h"

namespace engine {
class AudioSource;
}

namespace Game::Character {
class HitEntity;
}

namespace Game::Weapons {
class Weapon;
}

namespace Game::NPC {

class BaseNPC;
class WeaponForSmartHumanoidNPC;

enum class AttackMethod : int32_t { None = -1, Attack = 0, AttackByDirection = 1, AttackEntity = 2 };

struct AttackTargetParameters {
    NPC::AttackMethod AttackMethod = NPC::AttackMethod::None;
    engine::Handle<Character::HitEntity> Victim;
};

class SmartHumanoidWeaponController : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Handle<engine::AudioSource> WeaponAudio;
    std::vector<engine::Handle<Weapons::Weapon>> Weapons;
    engine::Handle<Character::HitEntity> controllerOwner;
    engine::Handle<WeaponForSmartHumanoidNPC> usingWeapons;
    engine::Handle<WeaponForSmartHumanoidNPC> currentInitedWeapons;
    AttackTargetParameters attackTargetParameters;

    Weapons::Weapon* CurrentWeapon() const { return currentWeapon.Get(); }
    // Empty with nothing in hand.
    std::optional<Weapons::WeaponArchetype> CurrentArchetype() const;

    // Takes the kit of the NPC's links from the pool and draws the first weapon.
    void Init(BaseNPC* npc);
    // Puts the weapon and the kit away.
    void DeInit();
    // The one record the animation shows this frame.
    const Weapons::AttackState& UpdateAttackState(bool attack);
    // A ranged weapon in hand has rounds left; anything else answers true.
    bool CheckCurrentWeaponAmmoExist() const;
    // Draws the first usable weapon of the archetype; false when there is none to change to.
    bool ActivateWeaponByType(Weapons::WeaponArchetype archetype);
    // The victim of the next attack; the animation fires it.
    void Attack(Character::HitEntity* entity);
    void InvokedAttack();
    void AttackWithWeapon() { InvokedAttack(); }
    void MeleeWeaponAttack(int32_t state);
    void HideWeapon();
    void ShowWeapon();
    void ChangeWeapon(Weapons::Weapon* weapon);

    void OnEnable() override;
    void Update() override;

private:
    void InitWeapon(Weapons::Weapon* weapon);
    void DeInitWeapon();

    engine::Handle<Weapons::Weapon> currentWeapon;
    Weapons::AttackState attackState;
};

}  // namespace Game::NPC

#pragma once
// The weapon holder of the player's body (and of any humanoid set up like it): owns the
// slots, keeps the current weapon, stores the attack the body asks for and fires it when the
// attack animation says so, and turns every hit of its weapons into damage. The body's
// weapon queries answer for the current weapon; without one, as for a body with no holder.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/combat/AttackState.h"
#include "game/combat/WeaponArchetype.h"
#include "game/combat/WeaponSet.h"
#include "game/combat/WeaponTypes.h"

namespace engine {
class AudioSource;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Game::Character {
class HitEntity;
}

namespace Game::Items {
class GameItemWeapon;
}

namespace Game::Shop {
class PlayerStoreProfile;
}

namespace Game::Weapons {

class Weapon;
class RangedWeapon;

// The pending attack request; firing does not clear it.
struct AttackTargetParameters {
    Weapons::AttackMethod AttackMethod = Weapons::AttackMethod::None;
    engine::Handle<Character::HitEntity> Victim;
    engine::Vector3 Direction;
};

class WeaponController : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Handle<engine::AudioSource> AudioSource;
    engine::Handle<Character::HitEntity> Owner;
    engine::Handle<engine::Text> AmmoText;
    engine::Handle<engine::GameObject> BuyAmmoBtn;
    engine::Handle<engine::Image> WeaponImage;
    // For list-based switching; empty unless the scene fills it.
    std::vector<engine::Handle<Weapon>> Weapons;
    engine::Handle<Weapon> StartWeapon;
    Weapons::WeaponSet WeaponSet;

    // Set-up by the player's initialiser: the fists in hand, the owner found, no request.
    void Initialization();
    virtual void Deinitialization();
    void OnExitToMenu();
    void OnDestroy() override;

    void ChooseSlot(int32_t slotIndex);
    virtual void ActivateFists();
    void InitWeapon();
    void DeInitWeapon(Weapon* weapon);
    void HideWeapon();
    void ShowWeapon();
    bool IsShowWeapon() const { return isShowWeapon; }
    // The weapon in hand, or none.
    virtual Weapon* CurrentWeapon() const;
    int32_t CurrentSlotIndex() const { return currentSlotIndex; }
    const AttackTargetParameters& PendingAttack() const { return attackTargetParameters; }
    float MeleeWeaponDamageMultipler() const { return meleeWeaponDamageMultipler; }

    // The item ID the slot held before, or -1 when refused (locked, or no such slot).
    int32_t EquipWeapon(Items::GameItemWeapon* weaponItem, int32_t slotIndex, bool temporary = false);
    void UnEquipWeapon(int32_t slotIndex);
    void UpdateWeaponSlotPlaceholder(int32_t slotIndex);
    static WeaponSlotTypes GetTargetSlot(const Weapon* weapon);
    bool WeaponSlotIsEmpty(int32_t index) const { return WeaponSet.SlotIsEmpty(index); }
    void LockWeponSet() { WeaponSet.Locked = true; }
    void UnlockWeponSet() { WeaponSet.Locked = false; }
    void UpdatePlayerStats();
    bool CheckIsThisWeaponControllerWeapon(const Weapon* weapon) const;
    virtual void CheckReloadOnWakeUp();
    virtual void Aim(bool) {}
    virtual void Hold() {}
    void LostCurrentWeapon() {}

    // List-based switching over Weapons.
    void SwitchWeapon(bool right);
    void InitWeapon(int32_t index);
    void GetWeapon(int32_t index);
    // The first weapon whose object has that name, else the first of the list.
    Weapon* GetWeapon(std::string_view name) const;
    virtual bool ActivateWeaponByType(WeaponArchetype archetype);
    void AddWeaponInList(Weapon* weapon);
    void RemoveWeaponFromList(Weapon* weapon);

    // Requests, fired later by the attack animations.
    virtual void Attack();
    virtual void Attack(Character::HitEntity* entity);
    virtual void Attack(const engine::Vector3& direction);
    void AttackWithWeapon() { InvokedAttack(); }
    void InvokedAttack();
    void MeleeWeaponAttack(int32_t attackState);

    // Handlers bound to the current weapon.
    void PerformAttackEvent(Weapon* weapon);
    void MakeShotFlash(engine::Transform* muzzle, ShotSFXType type);
    void MakeShotFireKick(float kickPower);
    void InflictDamageEvent(Weapon* weapon, Character::HitEntity* owner, Character::HitEntity* victim,
                            const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction);
    void AmmoChanged(Weapon* weapon);
    void UpdateAmmoText();
    void UpdateAmmoText(const RangedWeapon* weapon);
    void RechargeStarted(Weapon* weapon);

    // What the body reads of the current weapon.
    virtual bool HasCurrentWeapon() const { return CurrentWeapon() != nullptr; }
    virtual WeaponArchetype CurrentArchetype() const;
    virtual RangedWeaponType CurrentRangedWeaponType() const;
    virtual RangedAttackState CurrentRangedAttackState() const;
    virtual MeleeWeaponType CurrentMeleeType() const;
    virtual bool CurrentWeaponOnCooldown() const;
    virtual MeleeAttackState CurrentMeleeAttackState() const;
    // Whether the fists (the first slot of type None) are in hand; true with nothing in hand.
    virtual bool CurrentWeaponIsFists() const;
    virtual bool CurrentWeaponHasAmmo() const;

private:
    bool IsPlayerOwner() const;
    void BindToGameScreen(bool bind);

    engine::Handle<Weapon> currentWeapon;
    int32_t currentSlotIndex = 0;
    int32_t currentWeaponIndex = 0;
    AttackTargetParameters attackTargetParameters;
    engine::Handle<Shop::PlayerStoreProfile> playerProfile;
    // The body when it is the player's; empty for other holders.
    engine::Handle<Character::HitEntity> player;
    float meleeWeaponDamageMultipler = 1;
    bool isShowWeapon = true;
    bool boundToGameScreen = false;
};

}  // namespace Game::Weapons

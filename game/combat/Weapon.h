#pragma once
// Base of every weapon: fists, melee weapons, firearms, launchers, the eye beams. The tuning
// lives in the fields, set per weapon object; a holder makes one current at a time, binds
// the two notifications and turns hits into damage.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/NotCopied.h"
#include "game/combat/WeaponTypes.h"
#include "game/economy/WeaponNameList.h"
#include "game/player/DamageType.h"

namespace engine {
class AudioClip;
class AudioSource;
class Sprite;
}  // namespace engine

namespace Game::Character {
class HitEntity;
}

namespace Game::Weapons {

class Weapon : public engine::Behaviour {
public:
    // One handler each: the holder assigns it and clears it when the weapon stops being current.
    using AttackEvent = std::function<void(Weapon*)>;
    using DamageEvent = std::function<void(Weapon* weapon, Character::HitEntity* owner, Character::HitEntity* victim,
                                           const engine::Vector3& hitPos, const engine::Vector3& hitVector,
                                           float defenceReduction)>;

    bool DebugLog = false;
    WeaponArchetype Archetype = WeaponArchetype::Ranged;
    WeaponTypes Type = WeaponTypes::None;
    AmmoTypes AmmoType = AmmoTypes::None;
    Shop::WeaponNameList WeaponNameInList = Shop::WeaponNameList::None;
    std::string Name;
    float AttackDistance = 0;
    float Damage = 0;
    Character::DamageType WeaponDamageType = Character::DamageType::Bullet;
    float DefenceIgnorence = 0;
    float AttackDelay = 0;
    std::shared_ptr<engine::AudioClip> SoundAttack;
    std::shared_ptr<engine::AudioClip> SoundHit;
    std::shared_ptr<engine::Sprite> image;
    std::vector<engine::Handle<engine::GameObject>> WeaponObjects;
    // Look-at offset while aiming: x along the body's right, y along world up, both per unit
    // of distance to the look point.
    engine::Vector2 AimOffset;
    float lastAttackTime = 0;
    // A copy (a pooled instance) starts with no handlers bound.
    engine::NotCopied<AttackEvent> PerformAttackEvent;
    engine::NotCopied<DamageEvent> InflictDamageEvent;

    Character::HitEntity* WeaponOwner() const;
    void SetWeaponOwner(Character::HitEntity* owner);

    // Fills the defaults of fields the data left at 0 or less; derived starts call it first.
    void Start() override;
    // Becomes current in its holder: the owner is the first combatant on the object or its
    // parents, a body part standing for its whole body.
    virtual void Init();
    virtual void DeInit() {}
    virtual void Attack(Character::HitEntity* owner) = 0;
    virtual void Attack(Character::HitEntity* owner, const engine::Vector3& direction) = 0;
    virtual void Attack(Character::HitEntity* owner, Character::HitEntity* victim) = 0;

    bool IsOnCooldown() const;
    // Once, only with a clip and an enabled source whose object is active.
    static void PlaySound(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip);
    void PlayAttackSound(engine::AudioSource* source) const { PlaySound(source, SoundAttack); }
    void PlayHitSound(const engine::Vector3& position) const;

    // The reach of a weapon whose data leaves it unset and no game camera says otherwise.
    static constexpr float kFallbackFarClip = 1000;

private:
    engine::Handle<Character::HitEntity> weaponOwner;
};

}  // namespace Game::Weapons

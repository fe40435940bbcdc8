#pragma once
// The effects a combo starts on a special weapon: bursts of damage, defence and speed (each
// stack adds its share to the value saved when the first stack began), immunity to falls and
// blasts, a heal and extra experience per combo kill, and a rage with no effect of its own.
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/object/Handle.h"
#include "game/combat/ComboManager.h"
#include "game/player/Defence.h"

namespace Game::Character {
class AnimationController;
class Player;
}  // namespace Game::Character

namespace Game::Weapons {

class Weapon;

// The player the effects of a special weapon work on.
Character::Player* ComboPlayer();

class DamageBurstCombo : public ComboManager::BaseComboEffect {
public:
    float DamagePercentPerStack = 10;
    engine::Handle<Weapon> linkedWeapon;
    float originalDamage = 0;

    void Start() override;
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    void SetDamage(float damage);
    bool saved = false;
};

class DefenceBurstCombo : public ComboManager::BaseComboEffect {
public:
    Character::Defence DefencePerStack;
    Character::Defence originalDefence;
    engine::Handle<Character::Player> player;

    void Start() override;
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    bool saved = false;
};

class SpeedBurstCombo : public ComboManager::BaseComboEffect {
public:
    float SpeedPercentPerStack = 10;
    engine::Handle<Character::AnimationController> animationController;
    engine::Vector2 originalSpeedMults;
    float originalAirSpeed = 0;
    float originalClimbeSpeed = 0;

    void Start() override;
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    bool saved = false;
};

class ImuneToFallCombo : public ComboManager::BaseComboEffect {
public:
    bool CollisionInvul = true;
    bool ExplosionInvul = true;
    engine::Handle<Character::Player> player;
    bool originalCollisionInvul = false;
    bool originalExplosionInvul = false;

    void Start() override;
    void AddStackEffect() override;
    void ClearStacksEffects() override;

    // Requests this effect holds on the body now.
    int32_t HeldCollisionRequests() const { return collisionRequests; }
    int32_t HeldExplosionRequests() const { return explosionRequests; }

private:
    // Exactly these are given back: the body's counts return to where they stood.
    int32_t collisionRequests = 0;
    int32_t explosionRequests = 0;
};

class HPRegenCombo : public ComboManager::BaseComboEffect {
public:
    // Shares of the maximum health.
    float PerKillHPRegen = 0.05f;
    float MaxAdditionalHPRegen = 0.5f;
    engine::Handle<Character::Player> player;

    using BaseComboEffect::StartEffect;
    using BaseComboEffect::StopEffect;
    void StartEffect(const ComboManager::ComboInfo& info) override;
    void StopEffect(const ComboManager::ComboInfo&) override {}
    void Start() override;
};

class ExperienceBurstCombo : public ComboManager::BaseComboEffect {
public:
    float PerKillExpMult = 0.05f;
    float MaxAdditionalExpMult = 1;
    engine::Handle<Character::Player> player;

    using BaseComboEffect::StartEffect;
    using BaseComboEffect::StopEffect;
    void StartEffect(const ComboManager::ComboInfo& info) override;
    void StopEffect(const ComboManager::ComboInfo&) override {}
    void Start() override;
};

class EnrageCombo : public ComboManager::BaseComboEffect {};

}  // namespace Game::Weapons

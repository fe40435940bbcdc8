#pragma once
// A weapon whose attacks are animations: the body picks the strike, the animator plays it
// and the holder tells the weapon which one is playing; the weapon then arms that strike's
// trigger for a window of time. The player's attack speed shortens strikes, windows and delay.
#include <cstdint>
#include <vector>

#include "game/combat/MeleeDamageTrigger.h"
#include "game/combat/Weapon.h"

namespace Game::Character {
class Player;
}

namespace Game::Weapons {

class MeleeWeapon : public Weapon {
public:
    using MeleeWeaponType = Weapons::MeleeWeaponType;

    // One strike: its animator value, length and the window its trigger is armed in.
    struct MeleeAnim {
        MeleeAttackState AnimationState = MeleeAttackState::PunchRight1;
        float AnimationLength = 0;
        bool useCustomtime = false;
        float ActiveColliderTime = 0;
        float DisableColliderTime = 0;
        engine::Handle<MeleeDamageTrigger> DamageTrigger;
    };

    static constexpr float AlarmRange = 5;

    MeleeWeaponType MeleeType = MeleeWeaponType::Hand;
    std::vector<MeleeAnim> MeleeAnimations;
    int32_t animationRandom = 0;
    float fistPlayerAttackSpeed = 1;
    float meleeWeaponPlayerAttackSpeed = 1;
    float baseDelay = 0;
    std::vector<float> animationsLength;
    std::vector<float> CustomActiveLength;
    std::vector<float> CustomDisableLength;
    engine::Handle<Character::Player> player;

    MeleeWeapon() { Archetype = WeaponArchetype::Melee; }

    void Start() override;
    void Update() override;
    void Init() override;
    void DeInit() override;

    // The next strike (a MeleeAttackState value): Idle on cooldown, None without strikes.
    virtual int32_t GetMeleeAttackState();
    // The strike with that value has started playing.
    virtual void MeleeAttack(int32_t attackState);
    // Takes the player's attack-speed stat.
    virtual void UpdateStats(Character::HitEntity* player);
    // Scales delay and every strike by the unscaled values; a speed of 0 or less is ignored.
    void UpdateDelay(float attackSpeed);
    void SetDamage(float newDamage);
    void HitAlarm();

    // Melee damage always comes from the strike animations.
    void Attack(Character::HitEntity*) override {}
    void Attack(Character::HitEntity*, const engine::Vector3&) override {}
    void Attack(Character::HitEntity*, Character::HitEntity*) override {}

private:
    // A trigger switch due at a time; overlapping strikes of one entry share its trigger.
    struct PendingSwitch {
        float at = 0;
        int32_t entry = 0;
        bool on = false;
    };
    engine::NotCopied<std::vector<PendingSwitch>> pending;

    void Schedule(const PendingSwitch& s);
    void SwitchAll(bool on);
    void RecordUnscaled();
    float PlayerAttackSpeed() const;
};

}  // namespace Game::Weapons

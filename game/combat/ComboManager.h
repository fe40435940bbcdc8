#pragma once
// Chains the player's kills into combos: consecutive kills within a time window, overall and
// with one weapon, shown on the HUD's combo meter and raised as two notifications that the
// special weapons and the quest layer listen to.
#include <cstdint>
#include <string_view>

#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/combat/BaseBuff.h"
#include "game/core/Singletons.h"
#include "game/economy/WeaponNameList.h"

namespace engine {
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace Game::Character {
class HitEntity;
class Player;
class PlayerDieManager;
}  // namespace Game::Character

namespace Game::Weapons {

class WeaponController;

class ComboManager : public engine::Behaviour {
public:
    struct ComboInfo {
        Shop::WeaponNameList WeaponNameInList = Shop::WeaponNameList::None;
        // Kills in the chain.
        int32_t ComboMultiplier = 0;
        engine::Handle<Character::HitEntity> LastVictim;
    };
    using ComboDelegate = engine::Delegate<void(const ComboInfo&)>;

    // A timed, stackable effect a combo starts.
    class BaseComboEffect : public Effects::BaseBuff {
    public:
        // The combo's multiplier is taken as the stack count.
        bool MultAsStackCount = false;
        // Stops every other effect of its weapon and locks its combos for its duration.
        bool IsFinisher = false;

        using BaseBuff::StartEffect;
        using BaseBuff::StopEffect;
        virtual void StartEffect(const ComboInfo& info);
        virtual void StopEffect(const ComboInfo& info);
    };

    // The pedestrian setting's share of the computed window: 90 / pedestrians seconds.
    static constexpr int32_t AutoWindowNumerator = 90;

    bool DebugLog = false;
    float MaxTimeBetweenKills = 3;
    // Compute the window from the pedestrian density at the start.
    bool AutoCalculateMaxTime = true;
    float AutoCalculateMult = 1;
    engine::Handle<engine::RectTransform> ComboPanel;
    engine::Handle<engine::Text> ComboMeterText;
    engine::Handle<engine::Slider> ComboMeterSlider;
    float ComboMeterUpdateCooldown = 0.01f;
    ComboDelegate OverallComboEvent;
    ComboDelegate WeaponComboEvent;
    engine::Handle<Character::Player> player;
    engine::Handle<Weapons::WeaponController> weaponController;
    Shop::WeaponNameList previousWeapon = Shop::WeaponNameList::None;
    Shop::WeaponNameList neededWeapon = Shop::WeaponNameList::None;
    float maxTimeBetweenKills = 3;
    // 0 = no kill yet.
    float previousKillTime = 0;
    float previousComboMeterUpdateTime = 0;
    int32_t overallComboMultiplier = 0;

    static ComboManager* Instance();

    const ComboInfo& WeaponComboInfo() const { return weaponComboInfo; }
    const ComboInfo& OverallComboInfo() const { return overallComboInfo; }

    void ComboCount(Character::HitEntity* enemy);
    void UpdateComboMeter(int32_t comboMult, std::string_view weaponName, bool turnOff);
    void ResetWeaponCombo();
    void ResetOverallCombo();
    void ResetAllCombos();
    float TimeLeft() const;
    float KillingDellay() const;
    void OnPlayerDie(float deathTime);

    // The member name of the catalogue entry; empty for a value outside the list.
    static std::string_view WeaponName(Shop::WeaponNameList weapon);
    // The window the start step computes from a pedestrian count.
    static float AutoWindow(float mult, int32_t pedestrians);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetMeterShown(bool shown);

    ComboInfo weaponComboInfo;
    ComboInfo overallComboInfo;
    bool subscribed = false;
    engine::Handle<Character::PlayerDieManager> dieManager;
    static GlobalComponent::FoundByType<ComboManager> instance;
};

}  // namespace Game::Weapons

/*
 * Keeps two kill chains, one across all weapons and one for the weapon in use, both ended by the
 * player's death or by a pause longer than maxTimeBetweenKills. The kill event drives ComboCount,
 * which updates both records and then raises the two combo events, while Update watches the clock,
 * clears expired chains and moves the slider. previousKillTime and previousWeapon tie these
 * together: the first dates the window, the second decides whether a kill continues the weapon
 * chain. Start subscribes to the kill and death events and OnDestroy unsubscribes.
 */
#include "game/combat/ComboManager.h"

#include <algorithm>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/EntityManager.h"
#include "game/core/QualityManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::Weapons {

GlobalComponent::FoundByType<ComboManager> ComboManager::instance{"ComboManager"};

ComboManager* ComboManager::Instance() { return instance.Get(); }

void ComboManager::BaseComboEffect::StartEffect(const ComboInfo& info) {
    // Set before the plain start runs, so that the start already works with the combo's count.
    if (MultAsStackCount) currStacks = info.ComboMultiplier;
    StartEffect();
}

void ComboManager::BaseComboEffect::StopEffect(const ComboInfo&) { StopEffect(); }

std::string_view ComboManager::WeaponName(Shop::WeaponNameList weapon) {
    for (const auto& [value, name] : Shop::WeaponNameListNames)
        if (value == weapon) return name;
    return {};
}

float ComboManager::AutoWindow(float mult, int32_t pedestrians) {
    // Guards the division below; Start treats 0 as no usable window and keeps the configured one.
    if (pedestrians <= 0) return 0;
    // The division is between integers and drops the fraction before mult applies: 40 pedestrians
    // give 2, not 2.25, so a mult of 1.5 makes 3 seconds. More than 90 pedestrians give 0.
    return mult * float(AutoWindowNumerator / pedestrians);
}

void ComboManager::Awake() { instance.Claim(this); }

void ComboManager::OnDestroy() {
    // False if Start never ran, in which case there are no handlers to remove.
    if (subscribed) {
        GlobalComponent::EntityManager::Instance().PlayerKillEvent -= engine::Bind(this, &ComboManager::ComboCount);
        if (Character::PlayerDieManager* die = dieManager.Get())
            die->PlayerDiedEvent -= engine::Bind(this, &ComboManager::OnPlayerDie);
        subscribed = false;
    }
    instance.Release(this);
}

void ComboManager::Start() {
    if (DebugLog) engine::Log::Info("Combo manager started");
    GlobalComponent::EntityManager::Instance().PlayerKillEvent.AddUnique(engine::Bind(this, &ComboManager::ComboCount));
    subscribed = true;
    if (Character::PlayerDieManager* die = Character::PlayerDieManager::Instance()) {
        die->PlayerDiedEvent.AddUnique(engine::Bind(this, &ComboManager::OnPlayerDie));
        // Kept so that OnDestroy removes the handler from the same manager it was added to, if
        // that still exists.
        dieManager = die;
    }
    if (const auto* pim = Character::PlayerInteractionsManager::Instance())
        player = engine::Handle<Character::Player>(dynamic_cast<Character::Player*>(pim->Player.Get()));
    if (Character::Player* p = player.Get()) weaponController = p->weaponController;

    maxTimeBetweenKills = MaxTimeBetweenKills;
    if (AutoCalculateMaxTime) {
        const float window = AutoWindow(AutoCalculateMult, GlobalComponent::QualityManager::CountPedestrians());
        // A window of nothing would end every chain at once.
        if (window > 0) maxTimeBetweenKills = MaxTimeBetweenKills = window;
        else engine::Log::Error("ComboManager: no combo window from the pedestrian setting; keeping the scene's");
    }
    if (ComboPanel.Get() && ComboMeterText.Get() && ComboMeterSlider.Get()) SetMeterShown(false);
    else engine::Log::Warning("Some components of ComboManager was NOT be seted. It's may cause some problems.");
}

void ComboManager::SetMeterShown(bool shown) {
    // Missing parts are skipped, and objects already in the wanted state are left alone, so
    // repeated calls cause no further switching.
    for (engine::Component* c : {static_cast<engine::Component*>(ComboPanel.Get()),
                                 static_cast<engine::Component*>(ComboMeterText.Get()),
                                 static_cast<engine::Component*>(ComboMeterSlider.Get())})
        if (c && c->GetGameObject()->ActiveSelf() != shown) c->GetGameObject()->SetActive(shown);
}

void ComboManager::UpdateComboMeter(int32_t comboMult, std::string_view weaponName, bool turnOff) {
    engine::Text* text = ComboMeterText.Get();
    if (!ComboPanel.Get() || !text || !ComboMeterSlider.Get()) return;
    if (DebugLog) engine::Log::Info("Обновляю стату на экране.");
    const float now = engine::Time::GetTime();
    // Hiding comes before the cooldown test, so a recent text update cannot keep an ended combo on
    // screen.
    if (turnOff) {
        SetMeterShown(false);
        if (!text->GetText().empty()) text->SetText("");
        previousComboMeterUpdateTime = now;
        return;
    }
    // An update inside the cooldown is dropped, not queued; the next call after it writes the
    // text.
    if (now - previousComboMeterUpdateTime < ComboMeterUpdateCooldown) return;
    SetMeterShown(true);
    text->SetText("X" + std::to_string(comboMult) + " COMBO with " + std::string(weaponName));
    previousComboMeterUpdateTime = now;
}

void ComboManager::ResetWeaponCombo() {
    previousWeapon = Shop::WeaponNameList::None;
    weaponComboInfo.WeaponNameInList = Shop::WeaponNameList::None;
    weaponComboInfo.ComboMultiplier = 0;
}

void ComboManager::ResetOverallCombo() {
    // The weapon chain compares against this field too, so after this call alone a kill with a
    // named weapon also restarts that chain at 1.
    previousWeapon = Shop::WeaponNameList::None;
    overallComboInfo.WeaponNameInList = Shop::WeaponNameList::None;
    overallComboMultiplier = 0;
    overallComboInfo.ComboMultiplier = 0;
}

void ComboManager::ResetAllCombos() {
    UpdateComboMeter(0, {}, true);
    ResetWeaponCombo();
    ResetOverallCombo();
}

float ComboManager::TimeLeft() const {
    // A kill at 10 s with a 3 s window leaves 1 s at 12 s, and 0 from 13 s on.
    return std::max(0.0f, previousKillTime + maxTimeBetweenKills - engine::Time::GetTime());
}

float ComboManager::KillingDellay() const { return engine::Time::GetTime() - previousKillTime; }

void ComboManager::OnPlayerDie(float) { ResetAllCombos(); }

void ComboManager::ComboCount(Character::HitEntity* enemy) {
    // Wrecked vehicles neither count nor break the chain.
    if (!enemy || dynamic_cast<Vehicle::VehicleStatus*>(enemy)) return;
    Shop::WeaponNameList w = Shop::WeaponNameList::None;
    // A kill can be late only while previousWeapon is still set, that is, before Update has reset
    // the expired chain. After that reset a kill counts as the first of a new chain, however long
    // the pause was.
    const bool late = KillingDellay() > maxTimeBetweenKills && previousWeapon != Shop::WeaponNameList::None;
    if (!late) {
        // An ability recorded on the victim takes precedence over the weapon in hand; with
        // neither, w stays None.
        if (enemy->KilledByAbillity != Shop::WeaponNameList::None) w = enemy->KilledByAbillity;
        else if (const WeaponController* holder = weaponController.Get())
            if (const Weapon* weapon = holder->CurrentWeapon()) w = weapon->WeaponNameInList;
        ++overallComboInfo.ComboMultiplier;
        overallComboInfo.WeaponNameInList = w;
        overallComboInfo.LastVictim = engine::Handle<Character::HitEntity>(enemy);
        // Kills with weapons A, A, B give weapon counts 1, 2, 1 while the overall count goes 1, 2,
        // 3.
        weaponComboInfo.ComboMultiplier = w == previousWeapon ? weaponComboInfo.ComboMultiplier + 1 : 1;
        weaponComboInfo.WeaponNameInList = w;
        weaponComboInfo.LastVictim = engine::Handle<Character::HitEntity>(enemy);
    }
    // Written before the events go out, so a listener that asks TimeLeft sees the full window.
    previousKillTime = engine::Time::GetTime();
    previousWeapon = w;
    OverallComboEvent.Invoke(overallComboInfo);
    const auto* pim = Character::PlayerInteractionsManager::Instance();
    // Inside a vehicle the weapon chain is still counted above, but its listeners are not told.
    if (!(pim && pim->inVehicle)) WeaponComboEvent.Invoke(weaponComboInfo);
    if (DebugLog) {
        const std::string victim = enemy->GetGameObject()->Name();
        engine::Log::Infof("{} 击败. X{} 连续击败 {}", victim, overallComboInfo.ComboMultiplier,
                           WeaponName(overallComboInfo.WeaponNameInList));
        engine::Log::Infof("{} 击败. X{} 连续击败 {}", victim, weaponComboInfo.ComboMultiplier,
                           WeaponName(weaponComboInfo.WeaponNameInList));
    }
}

void ComboManager::Update() {
    // Also true on each idle frame once the window is over; repeating the reset changes nothing
    // more.
    if (KillingDellay() > maxTimeBetweenKills) ResetAllCombos();
    const float left = TimeLeft();
    if (left <= 0.001f && previousKillTime != 0) {
        UpdateComboMeter(0, {}, true);
        // Zero marks the expiry as handled, so this branch does not run again until another kill
        // sets a time.
        previousKillTime = 0;
    }
    engine::Slider* slider = ComboMeterSlider.Get();
    // The bar shows the share of the window left, 1.5 s of 3 s being 0.5; the last test prevents a
    // division by zero.
    if (slider && slider->GetGameObject()->ActiveInHierarchy() && maxTimeBetweenKills > 0)
        slider->SetValue(left / maxTimeBetweenKills);
}

}  // namespace Game::Weapons

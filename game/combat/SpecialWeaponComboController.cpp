/*
 * Turns combo notifications into meter updates and effect starts for as long as the component
 * lives. Start joins the combo, death and vehicle events and keeps a handle to each publisher, so
 * that Unsubscribe can take the same bindings off again. OnCombo does the work on a notification.
 * The pair comboAllowed and stopCDTime is a lock shared by OnCombo, DisallowCombo and
 * AutoAllowCombo, and Update polls the last of these to lift it.
 */
#include "game/combat/SpecialWeaponComboController.h"

#include <string>

#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/combat/ComboEffects.h"
#include "game/combat/Weapon.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"

namespace Game::Weapons {

void SpecialWeaponComboController::Start() {
    if (!LinkedWeapon.Get()) LinkedWeapon = GetComponent<Weapon>();
    if (ComboManager* m = ComboManager::Instance()) {
        manager = m;
        // WeaponDependent is a public field and can change later, so the choice made here is
        // stored; Unsubscribe has to leave the same event that was joined.
        listensToWeapon = WeaponDependent;
        if (WeaponDependent) m->WeaponComboEvent.AddUnique(engine::Bind(this, &SpecialWeaponComboController::OnCombo));
        else m->OverallComboEvent.AddUnique(engine::Bind(this, &SpecialWeaponComboController::OnCombo));
    }
    // With no weapon there is no name to match. stopCDTime stays 0 here, so AutoAllowCombo alone
    // does not lift this block.
    if (WeaponDependent && !LinkedWeapon.Get()) {
        comboAllowed = false;
        engine::Log::Error("Не выставленно комбо-оружие! Комбо заблокированно!");
    }
    if (Character::PlayerDieManager* die = Character::PlayerDieManager::Instance()) {
        die->PlayerDiedEvent.AddUnique(engine::Bind(this, &SpecialWeaponComboController::OnPlayerDie));
        dieManager = die;
    }
    // Beside the player's other listeners, not in their place.
    if (Character::Player* p = ComboPlayer()) {
        p->PlayerGetInOutVehicleEvent.AddUnique(engine::Bind(this, &SpecialWeaponComboController::OnPlayerEnterVehicle));
        subscribedPlayer = p;
    }
}

// A publisher that is already gone resolves to null and is skipped. The handles are reset
// afterwards, so a second call does nothing.
void SpecialWeaponComboController::Unsubscribe() {
    if (ComboManager* m = manager.Get()) {
        if (listensToWeapon) m->WeaponComboEvent -= engine::Bind(this, &SpecialWeaponComboController::OnCombo);
        else m->OverallComboEvent -= engine::Bind(this, &SpecialWeaponComboController::OnCombo);
    }
    manager.Reset();
    if (Character::PlayerDieManager* die = dieManager.Get())
        die->PlayerDiedEvent -= engine::Bind(this, &SpecialWeaponComboController::OnPlayerDie);
    dieManager.Reset();
    if (Character::Player* p = subscribedPlayer.Get())
        p->PlayerGetInOutVehicleEvent -= engine::Bind(this, &SpecialWeaponComboController::OnPlayerEnterVehicle);
    subscribedPlayer.Reset();
}

void SpecialWeaponComboController::OnDestroy() { Unsubscribe(); }

void SpecialWeaponComboController::Update() { AutoAllowCombo(); }

void SpecialWeaponComboController::OnCombo(const ComboManager::ComboInfo& comboInfo) {
    ComboManager* m = manager.Get();
    const Weapon* weapon = LinkedWeapon.Get();
    // A locked or foreign combo blanks the meter and starts nothing; effects already running are
    // left alone.
    if (!comboAllowed || (WeaponDependent && (!weapon || comboInfo.WeaponNameInList != weapon->WeaponNameInList))) {
        if (m) m->UpdateComboMeter(0, {}, true);
        return;
    }
    const std::string_view infoWeapon = ComboManager::WeaponName(comboInfo.WeaponNameInList);
    if (DebugLog) engine::Log::Infof("X{} COMBO with {}!", comboInfo.ComboMultiplier, infoWeapon);
    if (m) {
        std::string_view label = infoWeapon;
        if (WeaponDependent && weapon)
            label = weapon->Name.empty() ? ComboManager::WeaponName(weapon->WeaponNameInList)
                                         : std::string_view(weapon->Name);
        m->UpdateComboMeter(comboInfo.ComboMultiplier, label, false);
    }
    for (const ComboEffectTrigger& trigger : comboEffectTriggers) {
        // Thresholds add up: at multiplier 5 the triggers set to 2 and 5 both start, while one set
        // to 6 is skipped.
        if (trigger.ComboTriggerMultiplier > comboInfo.ComboMultiplier) continue;
        for (const auto& handle : trigger.ComboEffects) {
            ComboManager::BaseComboEffect* effect = handle.Get();
            if (!effect) continue;
            if (effect->IsFinisher) {
                // Stopping must come before StartEffect below, because the finisher sits in the
                // same lists and would otherwise be stopped as well.
                StopAllEffects();
                stopCDTime = engine::Time::GetTime() + effect->EffectDuration;
                comboAllowed = false;
            }
            effect->StartEffect(comboInfo);
        }
    }
}

void SpecialWeaponComboController::DisallowCombo(float cooldown) {
    comboAllowed = false;
    // The end time is overwritten, not extended: at time 10 a cooldown of 2 turns an earlier end
    // of 20 into 12.
    stopCDTime = engine::Time::GetTime() + cooldown;
}

void SpecialWeaponComboController::AutoAllowCombo() {
    // The 0 mark makes the code below run once per timed lock rather than on every frame after it.
    if (stopCDTime == 0 || engine::Time::GetTime() < stopCDTime) return;
    stopCDTime = 0;
    comboAllowed = true;
    if (ComboManager* m = manager.Get()) {
        m->ResetWeaponCombo();
        m->UpdateComboMeter(0, {}, true);
    }
}

void SpecialWeaponComboController::StopAllEffects() {
    for (const ComboEffectTrigger& trigger : comboEffectTriggers)
        for (const auto& handle : trigger.ComboEffects)
            if (ComboManager::BaseComboEffect* effect = handle.Get()) effect->StopEffect();
}

void SpecialWeaponComboController::OnPlayerDie(float) { StopAllEffects(); }

// The flag is not read, so getting in and getting out both stop the effects.
void SpecialWeaponComboController::OnPlayerEnterVehicle(bool) { StopAllEffects(); }

}  // namespace Game::Weapons

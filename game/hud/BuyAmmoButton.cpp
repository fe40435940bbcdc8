/*
 * Turns a tap on the button into an ammunition request for the gun in the player's hand. Awake
 * connects the click, and OnClick looks up gun and reserve afresh on each tap, so a weapon change
 * needs no notification here.
 */
#include "game/hud/BuyAmmoButton.h"

#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/RangedWeapon.h"

namespace Game::Weapons {

void BuyAmmoButton::Awake() {
    if (!Button.Get()) Button = GetComponent<engine::Button>();
    engine::Button* button = Button.Get();
    // The bound flag keeps a repeated Awake from adding a second listener, which would handle each
    // tap twice.
    if (!button || bound) return;
    button->OnClick().AddListener(this, &BuyAmmoButton::OnClick);
    bound = true;
}

void BuyAmmoButton::OnClick() {
    const RangedWeapon* gun = PlayersRangedWeapon();
    if (!gun || gun->AmmoType == AmmoTypes::None) {
        engine::Log::Warning("BuyAmmoButton: the player holds no gun that takes ammunition");
        return;
    }
    AmmoManager* ammo = AmmoManager::Instance();
    if (!ammo || !ammo->GetContainer(gun->AmmoType)) {
        engine::Log::Errorf("BuyAmmoButton: no reserve for the ammunition kind {} in the scene", int32_t(gun->AmmoType));
        return;
    }
    ammo->AddAmmo(gun->AmmoType, 0);
}

}  // namespace Game::Weapons

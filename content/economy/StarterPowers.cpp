/*
 * Puts a new game's powers on the hero: Start gives each power the shop doesn't count as bought,
 * then equips it through the stuff manager, or merely enables it when there is none.
 */
#include "content/economy/StarterPowers.h"

#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StuffManager.h"

namespace Content {

using Game::Shop::ShopManager;

bool StarterPowers::LoadoutStored() {
    // Only the key's presence counts, so a stored loadout with nothing in it still means the game
    // isn't new.
    return Game::GlobalComponent::BaseProfile::HasKey(Game::Shop::PlayerStoreProfile::loadoutSavingKey);
}

void StarterPowers::Start() {
    if (!NewGame) return;
    ShopManager* shop = ShopManager::Instance();
    if (!shop) {
        engine::Log::Error("StarterPowers: no shop manager, the new game starts without powers");
        return;
    }
    Game::Shop::StuffManager* stuff = Game::Shop::StuffManager::Instance();
    // Active powers fill the active slots in order, the others the passive ones.
    int32_t activeSlot = 0, passiveSlot = 0;
    for (const auto& handle : Powers) {
        Game::Items::GameItemAbility* power = handle.Get();
        // A null handle is skipped before either counter moves, so it leaves no gap: active, null,
        // passive, active take active 0, passive 0, active 1.
        if (!power) continue;
        // A power already bought isn't given twice, but it is still equipped below.
        if (!ShopManager::BoughtAlredy(power)) shop->Give(Game::GlobalComponent::ItemGainType::Unknow, power, false);
        const int32_t slot = power->IsActive ? activeSlot++ : passiveSlot++;
        if (stuff) {
            // Into its slot, so the loadout keeps it for the next start.
            stuff->EquipAbility(power, slot);
        } else {
            engine::Log::Error("StarterPowers: no stuff manager, the powers are on for this game only");
            power->Enable();
        }
    }
}

}  // namespace Content

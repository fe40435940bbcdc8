/*
 * Keeps the slotted powers in two static arrays of handles and mirrors them as item IDs in the
 * store profile's current loadout. Loading only turns IDs into catalogue items, so EnableEbilities
 * has to follow LoadAbilities before restored powers are switched on. Adding or removing a power
 * switches it at once and writes both arrays back. The power's IsActive flag decides which array
 * it belongs to, and slots are matched by item ID, not by pointer.
 */
#include "game/player/PlayerAbilityManager.h"

#include <algorithm>
#include <span>

#include "engine/platform/Log.h"
#include "game/core/Singletons.h"
#include "game/economy/GameItemAbility.h"
#include "game/economy/GameItemSkin.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/PlayerStoreProfile.h"

namespace Game::Character::Superpowers {

using Items::GameItemAbility;
using Shop::PlayerStoreProfile;

std::array<engine::Handle<GameItemAbility>, 3> PlayerAbilityManager::ActiveAbilities;
std::array<engine::Handle<GameItemAbility>, 5> PlayerAbilityManager::PasiveAbilities;

namespace {

// Static arrays outlive the objects their handles point to, so a process reset empties both. The
// powers are not disabled here.
struct AbilitySlotsState final : GlobalComponent::ProcessState {
    void Reset() override {
        PlayerAbilityManager::ActiveAbilities = {};
        PlayerAbilityManager::PasiveAbilities = {};
    }
} abilitySlotsState;

// The span looks straight into the static array, so writing through it changes the slot itself.
// The power is dereferenced unchecked: callers rule out null first.
std::span<engine::Handle<GameItemAbility>> SlotsOf(const GameItemAbility* ability) {
    if (ability->IsActive) return PlayerAbilityManager::ActiveAbilities;
    return PlayerAbilityManager::PasiveAbilities;
}

void Load(std::span<engine::Handle<GameItemAbility>> slots, std::span<const int32_t> ids) {
    const Items::ItemsManager* items = Items::ItemsManager::Instance();
    for (std::size_t i = 0; i < slots.size() && i < ids.size(); ++i) {
        // An ID of 0 passes the slot over without clearing it, so the slot keeps what it held.
        if (ids[i] == 0) continue;
        // No items manager, an unknown ID and an item of another class all end as null here, which
        // gives one warning and an empty handle.
        auto* ability = dynamic_cast<GameItemAbility*>(items ? items->GetItem(ids[i]) : nullptr);
        if (!ability) engine::Log::Warningf("The loadout's power {} is no power of the catalogue; its slot stays empty", ids[i]);
        slots[i] = ability;
    }
}

void Save(std::span<const engine::Handle<GameItemAbility>> slots, std::span<int32_t> ids) {
    for (std::size_t i = 0; i < slots.size() && i < ids.size(); ++i) {
        const GameItemAbility* ability = slots[i].Get();
        // Writes the same 0 that Load skips. A slot Load could not resolve is empty too, so the
        // next save replaces its ID with 0.
        ids[i] = ability ? ability->ID : 0;
    }
}

}  // namespace

void PlayerAbilityManager::LoadAbilities() {
    Load(ActiveAbilities, PlayerStoreProfile::CurrentLoadout.ActiveSuperpowers);
    Load(PasiveAbilities, PlayerStoreProfile::CurrentLoadout.PasiveSuperpowers);
}

void PlayerAbilityManager::EnableEbilities() {
    for (const auto& a : ActiveAbilities)
        if (GameItemAbility* ability = a.Get()) ability->Enable();
    for (const auto& a : PasiveAbilities)
        if (GameItemAbility* ability = a.Get()) ability->Enable();
}

int32_t PlayerAbilityManager::GetSlotIndex(const GameItemAbility* ability) {
    if (!ability) return -1;
    const auto slots = SlotsOf(ability);
    const auto at = std::find_if(slots.begin(), slots.end(), [ability](const engine::Handle<GameItemAbility>& a) {
        return a.Get() && a.Get()->ID == ability->ID;
    });
    return at == slots.end() ? -1 : int32_t(at - slots.begin());
}

bool PlayerAbilityManager::IsAbilityAdded(const GameItemAbility* ability) { return GetSlotIndex(ability) >= 0; }

void PlayerAbilityManager::AddAbility(GameItemAbility* ability, int32_t slotNumber) {
    if (!ability) return;
    const auto slots = SlotsOf(ability);
    // With three active slots the valid numbers are 0 to 2; a 3 is logged and nothing is changed
    // or saved.
    if (slotNumber < 0 || std::size_t(slotNumber) >= slots.size()) {
        engine::Log::Errorf("No power slot {} for {} (there are {})", slotNumber, ability->ShopVariables.Name,
                            slots.size());
        return;
    }
    // Disabling first matters when the same power is put into its own slot again: it ends up
    // enabled.
    if (GameItemAbility* previous = slots[std::size_t(slotNumber)].Get()) previous->Disable();
    slots[std::size_t(slotNumber)] = ability;
    ability->Enable();
    SaveAbilities();
}

void PlayerAbilityManager::RemoveAbility(GameItemAbility* ability) {
    // A null power gives -1, so SlotsOf is reached only with a real one.
    if (const int32_t index = GetSlotIndex(ability); index >= 0) {
        SlotsOf(ability)[std::size_t(index)].Reset();
        ability->Disable();
    }
    SaveAbilities();
}

void PlayerAbilityManager::SaveAbilities() {
    Save(ActiveAbilities, PlayerStoreProfile::CurrentLoadout.ActiveSuperpowers);
    Save(PasiveAbilities, PlayerStoreProfile::CurrentLoadout.PasiveSuperpowers);
    PlayerStoreProfile::SaveLoadout();
}

bool PlayerAbilityManager::SkinCanBeRemoved(const Items::GameItemSkin* skin, const GameItemAbility* ability) {
    if (!skin) return true;
    auto needs = [&](const engine::Handle<GameItemAbility>& slot) {
        const GameItemAbility* other = slot.Get();
        // The power asked about does not count as a user of the skin. With a null ability each
        // filled slot counts.
        if (!other || (ability && other->ID == ability->ID)) return false;
        return std::any_of(other->RelatedSkins.begin(), other->RelatedSkins.end(),
                           [skin](const engine::Handle<Items::GameItemSkin>& s) { return s.Get() && s.Get()->ID == skin->ID; });
    };
    return std::none_of(ActiveAbilities.begin(), ActiveAbilities.end(), needs) &&
           std::none_of(PasiveAbilities.begin(), PasiveAbilities.end(), needs);
}

}  // namespace Game::Character::Superpowers

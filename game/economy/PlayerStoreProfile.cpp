/*
 * Moves the loadout between a class-wide variable and the saved profile. Loading replaces
 * CurrentLoadout, saving writes it out, and clearing erases only the stored entry, so the copy in
 * memory stays until something replaces it. These steps are static and work without a live
 * component; Awake and OnDestroy only claim and release the slot that Instance reads.
 */
#include "game/economy/PlayerStoreProfile.h"

#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;

Loadout PlayerStoreProfile::CurrentLoadout = Loadout::New();
GlobalComponent::SceneSlot<PlayerStoreProfile> PlayerStoreProfile::instance{"PlayerStoreProfile"};

namespace {
// Class-wide, like the slot: a fresh process starts with a new loadout.
struct CurrentLoadoutState final : GlobalComponent::ProcessState {
    void Reset() override { PlayerStoreProfile::CurrentLoadout = Loadout::New(); }
} currentLoadoutState;
}  // namespace

PlayerStoreProfile& PlayerStoreProfile::Instance() { return instance.Require(); }

void PlayerStoreProfile::Awake() { instance.Claim(this); }

void PlayerStoreProfile::OnDestroy() { instance.Release(this); }

void PlayerStoreProfile::LoadLoadout() {
    try {
        CurrentLoadout = BaseProfile::GetValue<Loadout>(loadoutSavingKey);
        CurrentLoadout.NormaliseSkin();
    } catch (const BaseProfile::NullValueStoredExeption&) {
        engine::Log::Warning("Cant find saved loadout. Creating new one.");
        // The fresh loadout lives only in memory until SaveLoadout is called. Exceptions other
        // than the missing-value one pass through to the caller.
        CurrentLoadout = Loadout::New();
    }
}

void PlayerStoreProfile::SaveLoadout() { BaseProfile::StoreValue(CurrentLoadout, loadoutSavingKey); }

void PlayerStoreProfile::ClearLoadout() { BaseProfile::ClearValue(loadoutSavingKey); }

// The weapon name itself is the profile key, with no prefix added.
bool PlayerStoreProfile::GetOldWeapon(std::string_view weaponName) {
    try {
        return BaseProfile::GetValue<bool>(weaponName);
    } catch (const BaseProfile::NullValueStoredExeption&) {
        return false;
    }
}

namespace {
// Initialising this constant performs the registration; its value is not read afterwards, hence
// maybe_unused.
[[maybe_unused]] const bool loadoutWiped = GlobalComponent::NewGameWipe::Register(600, "PlayerStoreProfile.ClearLoadout", [] {
    PlayerStoreProfile::ClearLoadout();
    return GlobalComponent::NewGameWipe::AfterWipe{};
});
}  // namespace

}  // namespace Game::Shop

#pragma once
// The saved loadout of the player: the class-wide current loadout, loaded from and stored
// under "Loadout".
#include <string_view>

#include "engine/object/Behaviour.h"
#include "game/core/Singletons.h"
#include "game/economy/Loadout.h"

namespace Game::Shop {

class PlayerStoreProfile : public engine::Behaviour {
public:
    static constexpr std::string_view loadoutSavingKey = "Loadout";

    static Loadout CurrentLoadout;

    // Throws NotInitializedException ("PlayerStoreProfile is not initialized") without one.
    static PlayerStoreProfile& Instance();

    // The stored loadout, or a new one (warned) when none can be read.
    static void LoadLoadout();
    // Stores CurrentLoadout under "Loadout".
    static void SaveLoadout();
    // New game: erases the saved loadout; no save.
    static void ClearLoadout();
    // The bool an older version stored under the weapon's name; false when absent.
    static bool GetOldWeapon(std::string_view weaponName);

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::SceneSlot<PlayerStoreProfile> instance;
};

}  // namespace Game::Shop

#pragma once
// What the player's side does at quit before the counters' full save: the default weapon
// controller is deinitialised first. The player subsystem installs its release from its own
// source; until one is installed, quitting only saves.
namespace Game::GlobalComponent {

class IQuitWeaponRelease {
public:
    // Deinitialises the player manager's default weapon controller; nothing without a player.
    virtual void DeInitDefaultWeaponController() = 0;

    // The installed release, or none.
    static IQuitWeaponRelease* Current();
    // Installs release (none empties the slot) and returns the one it replaces. The release
    // must outlive its installation; a namespace-scope object serves.
    static IQuitWeaponRelease* Install(IQuitWeaponRelease* release);

protected:
    ~IQuitWeaponRelease() = default;
};

}  // namespace Game::GlobalComponent

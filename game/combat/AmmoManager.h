#pragma once
// The player's shared ammunition reserves, one container per kind. Counts live in the shop's
// money-bought table, so buying, picking up and spending meet in one saved number.
#include <cstdint>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/combat/WeaponTypes.h"
#include "game/core/Singletons.h"

namespace Game::Items {
class GameItemAmmo;
}
namespace Game::Character::Stats {
class CharacterStat;
}

namespace Game::Weapons {

class RangedWeapon;

class JointAmmoContainer : public engine::Behaviour {
public:
    engine::Handle<Items::GameItemAmmo> GameItemAmmo;
    int32_t ammoCount = 0;

    virtual int32_t GetAmmoCount() const { return ammoCount; }
    int32_t AmmoCount() const { return GetAmmoCount(); }
    void SetAmmoCount(int32_t count) { ammoCount = count; }
    // Kind of the bound item; None without one.
    AmmoTypes Kind() const;

    void SaveAmmo() const;
    // Reloads the count from the shop table and refreshes the HUD when the held gun uses it.
    void UpdateAmmo();
};

// Counts the player's stamina instead of bullets.
class EnergyAmmoContainer : public JointAmmoContainer {
public:
    bool IsPlayer = false;
    Character::Stats::CharacterStat* stamina = nullptr;

    void Awake() override;
    int32_t GetAmmoCount() const override;
};

class AmmoManager : public engine::Behaviour {
public:
    std::vector<engine::Handle<JointAmmoContainer>> ammoContainers;
    bool inited = false;

    // The scene's manager, found by type on first use; none without one.
    static AmmoManager* Instance();

    void Init();
    JointAmmoContainer* GetContainer(AmmoTypes neededType);
    void CreateContainer(Items::GameItemAmmo* incAmmoItem);
    // Adds one stack to the container of the item (or of its kind); creates one otherwise.
    void AddContainer(Items::GameItemAmmo* incAmmoItem);
    // A count of 0 means one stack; None changes nothing.
    void AddAmmo(AmmoTypes neededType, int32_t AmmoCount);
    void UpdateAmmo(AmmoTypes neededType);

    void OnDestroy() override;

private:
    static GlobalComponent::SceneSlot<AmmoManager> instance;
};

// The player's current gun when it is ranged, else none.
RangedWeapon* PlayersRangedWeapon();
// Refreshes the player's HUD ammunition text when the held gun uses that kind.
void RefreshAmmoTextFor(AmmoTypes kind);

}  // namespace Game::Weapons

#pragma once
// The super powers the player has put into slots: three active and five passive ones. The
// slots are restored from the loadout, switch their powers on and off as they change, and
// are written back into it.
#include <array>
#include <cstdint>

#include "engine/object/Handle.h"

namespace Game::Items {
class GameItemAbility;
class GameItemSkin;
}  // namespace Game::Items

namespace Game::Character::Superpowers {

class PlayerAbilityManager {
public:
    static std::array<engine::Handle<Items::GameItemAbility>, 3> ActiveAbilities;
    static std::array<engine::Handle<Items::GameItemAbility>, 5> PasiveAbilities;

    // Fills the slots whose loadout ID is not 0; a missing item or one that is no power
    // leaves the slot empty.
    static void LoadAbilities();
    // Enables every filled slot, active ones first.
    static void EnableEbilities();
    // The first slot of the power's own array holding the same ID; -1 when none.
    static int32_t GetSlotIndex(const Items::GameItemAbility* ability);
    static bool IsAbilityAdded(const Items::GameItemAbility* ability);
    // The power the slot held is disabled before the new one is enabled; then saved.
    static void AddAbility(Items::GameItemAbility* ability, int32_t slotNumber);
    // Empties its slot and disables it when found; saves either way.
    static void RemoveAbility(Items::GameItemAbility* ability);
    // Writes the slots' IDs (0 when empty) into the loadout and stores it.
    static void SaveAbilities();
    // False while another filled slot than `ability` holds a power that lists the skin.
    static bool SkinCanBeRemoved(const Items::GameItemSkin* skin, const Items::GameItemAbility* ability);
};

}  // namespace Game::Character::Superpowers

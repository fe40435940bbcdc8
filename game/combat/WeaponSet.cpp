/*
 * Searches a holder's slots in array order, so the order of Slots decides which of several matches
 * wins. A slot counts as empty by its WeaponPrefab alone, whatever its WeaponInstance holds.
 */
#include "game/combat/WeaponSet.h"

#include "game/combat/Weapon.h"
#include "game/economy/GameItem.h"
#include "game/economy/ShopManager.h"

namespace Game::Weapons {

bool WeaponSlot::Available() const {
    const Items::GameItem* unlock = BuyToUnlock.Get();
    return !unlock || Shop::ShopManager::BoughtAlredy(unlock);
}

WeaponSlot* WeaponSet::GetFirstSlotOfType(WeaponSlotTypes type) {
    const int32_t i = FirstSlotOfType(type);
    // Points into Slots, so it must not be kept across a change to the array's size.
    return i < 0 ? nullptr : &Slots[size_t(i)];
}

int32_t WeaponSet::FirstSlotOfType(WeaponSlotTypes type) const {
    for (size_t i = 0; i < Slots.size(); ++i)
        if (Slots[i].WeaponSlotType == type) return int32_t(i);
    return -1;
}

Weapon* WeaponSet::WeaponInSlot(int32_t index) const {
    return ValidIndex(index) ? Slots[size_t(index)].WeaponPrefab.Get() : nullptr;
}

WeaponSlot* WeaponSet::GetEmptySlotOfType(WeaponSlotTypes type) {
    for (WeaponSlot& slot : Slots)
        if (slot.WeaponSlotType == type && !slot.WeaponPrefab.Get()) return &slot;
    return nullptr;
}

int32_t WeaponSet::GetEmptySlotOfTypeInt(WeaponSlotTypes type) const {
    for (size_t i = 0; i < Slots.size(); ++i) {
        const WeaponSlot& slot = Slots[i];
        // With a full Main, an empty usable Universal and an empty Main, a request for Main
        // returns 1, the Universal slot, because it comes first.
        const bool fits = slot.WeaponSlotType == type || slot.WeaponSlotType == WeaponSlotTypes::Universal;
        if (fits && slot.Available() && !slot.WeaponPrefab.Get()) return int32_t(i);
    }
    return -1;
}

}  // namespace Game::Weapons

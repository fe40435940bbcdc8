#pragma once
// A holder's slot array. Each slot takes one kind of weapon, may need an item bought before
// it can be used, and holds the template of its weapon and the pooled copy on the body.
#include <cstdint>
#include <vector>

#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "game/combat/WeaponTypes.h"

namespace Game::Items {
class GameItem;
}

namespace Game::Weapons {

class Weapon;

struct WeaponSlot {
    // The catalogue item of a weapon held here on a timed trial; empty otherwise.
    engine::Handle<Items::GameItem> GameItemCfg;
    WeaponSlotTypes WeaponSlotType = WeaponSlotTypes::None;
    // Empty: an empty slot.
    engine::Handle<Weapon> WeaponPrefab;
    engine::Handle<Weapon> WeaponInstance;
    engine::Handle<engine::Transform> Placeholder;
    // Must be owned before the slot can be used; empty: always usable.
    engine::Handle<Items::GameItem> BuyToUnlock;

    bool Available() const;
};

struct WeaponSet {
    std::vector<WeaponSlot> Slots;
    // While set the holder changes no slot.
    bool Locked = false;

    bool ValidIndex(int32_t index) const { return index >= 0 && size_t(index) < Slots.size(); }
    WeaponSlot* GetFirstSlotOfType(WeaponSlotTypes type);
    int32_t FirstSlotOfType(WeaponSlotTypes type) const;
    // None for an index outside the slots.
    Weapon* WeaponInSlot(int32_t index) const;
    bool SlotIsEmpty(int32_t index) const { return WeaponInSlot(index) == nullptr; }
    // The first empty slot of exactly that type, or none.
    WeaponSlot* GetEmptySlotOfType(WeaponSlotTypes type);
    // The first usable empty slot of that type or Universal; -1 when there is none.
    int32_t GetEmptySlotOfTypeInt(WeaponSlotTypes type) const;
};

}  // namespace Game::Weapons

#pragma once
// Base of every catalogue item: what the player can buy, win, try or equip, known by its ID.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/Behaviour.h"

namespace engine {
class Sprite;
}

namespace Game::Items {

// Selects how an item is equipped.
enum class ItemsTypes : int32_t {
    None = -1,
    Weapon = 0,
    PatronContainer = 1,
    Clothes = 2,
    Accessory = 3,
    Ability = 4,
    Pack = 5,
    Bonus = 6,
    PowerUp = 7,
    Vehicle = 8,
    Money = 9,
};

struct ShopVariables {
    bool isDivision = false;
    bool HideInShop = false;
    int32_t price = 0;
    // The price is in gems, else in money; also which ownership table holds the item.
    bool gemPrice = false;
    bool InstantEquip = false;
    std::string Name;
    std::shared_ptr<engine::Sprite> ItemIcon;
    int32_t MaxAmount = 1;
    int32_t PerStackAmount = 1;
    std::string Description;
    int32_t playerLvl = 1;
};

class GameItem : public engine::Behaviour {
public:
    // Catalogue ID; 0 means none.
    int32_t ID = 0;
    ItemsTypes Type = ItemsTypes::None;
    int32_t ItemCost = 100;
    Items::ShopVariables ShopVariables;

    virtual bool CanBeBought() const { return true; }
    virtual bool CanBeEquiped() const { return true; }
    virtual void Init() {}
    virtual void UpdateItem() {}
    virtual void OnBuy() {}
    virtual void OnEquip() {}
    virtual void OnUnequip() {}
};

}  // namespace Game::Items

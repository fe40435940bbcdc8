#pragma once
// Base of every catalogue item: what the player can buy, win, try or equip, known by its ID.
#include <any>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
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

// Where the preview room puts the camera and the item.
enum class PreviewPosition : int32_t { Weaponry = 0, Wardrobe = 1, Garage = 2 };

struct PreviewVariables {
    engine::Handle<engine::GameObject> PreviewModel;
    PreviewPosition CameraPosition = PreviewPosition::Weaponry;
    float AdditionalCameraDistance = 0;
    PreviewPosition DummyPosition = PreviewPosition::Weaponry;
    PreviewPosition ItemPosition = PreviewPosition::Weaponry;
    engine::Vector3 PositionOffset{};
    std::string PreviewAnimation;
};

// One trial of an item for a rewarded video: its length and how many a day.
class TryItemCtrl : public engine::Behaviour {
public:
    uint64_t TryOutTime = 10;
    // 0: no daily limit.
    int32_t DayLimitCnt = 0;
};

// What the shop matches a catalogue item of a kind against (a weapon template, an ammunition kind...).
using ItemParameters = std::span<const std::any>;

class GameItem : public engine::Behaviour {
public:
    // Catalogue ID; 0 means none.
    int32_t ID = 0;
    // Set while the item is lent as a trial.
    engine::Handle<TryItemCtrl> tic;
    ItemsTypes Type = ItemsTypes::None;
    int32_t ItemCost = 100;
    Items::ShopVariables ShopVariables;
    Items::PreviewVariables PreviewVariables;

    virtual bool CanBeBought() const { return true; }
    virtual bool CanBeEquiped() const { return true; }
    virtual void Init() {}
    virtual void UpdateItem() {}
    virtual void OnBuy() {}
    virtual void OnEquip() {}
    virtual void OnUnequip() {}
    virtual bool SameParametrWithOther(ItemParameters) const { return false; }
};

// Parameter i of a match, when it holds a T.
template <typename T>
const T* ParameterAt(ItemParameters p, std::size_t i) {
    return i < p.size() ? std::any_cast<T>(&p[i]) : nullptr;
}

}  // namespace Game::Items

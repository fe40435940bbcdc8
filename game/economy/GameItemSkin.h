/*
 * Declares the item kinds that share GameItemSkin's slots, abilities and stat attributes, plus the
 * pack, which derives from GameItem directly and has none of them. The constructors stamp Type, so
 * code that holds just a GameItem can tell the kinds apart. Items name one another through
 * handles, which is why the ability and accessory classes need no more than a forward declaration
 * ahead of their use.
 */
#pragma once
// Wearables: clothes drawn on the body's slots and accessory models on its attachment points.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/economy/GameItem.h"
#include "game/economy/StatsList.h"

namespace engine {
class Material;
class Mesh;
}

namespace Game::Items {

class GameItemAbility;
class GameItemAccessory;

// Below 100 the body parts drawn by skinned renderers; from 100 the attachment points.
enum class SkinSlot : int32_t {
    // The int32_t underlying type must match the forward declaration in Loadout.h. The loadout's
    // keys follow another order, so these numbers are no index into them: Hat is 100 here and
    // tenth there.
    Head = 0, Face = 1, Body = 2, Arms = 3, Forearms = 4, Hands = 5, Thighs = 6, Shins = 7, Foots = 8,
    ExternalBody = 9, ExternalFoots = 10, ExternalForearms = 11,
    Hat = 100, Glass = 101, Mask = 102, LeftBracelet = 103, RightBracelet = 104, LeftHuckle = 105,
    RightHuckle = 106, LeftPalm = 107, RightPalm = 108, LeftToe = 109, RightToe = 110, AddBody = 111,
};

struct StatAttribute {
    Shop::StatsList statType = Shop::StatsList::none;
    float value = 0;

    float GetStatValue() const { return value; }
    Shop::StatsList StatType() const { return statType; }
    void SetStatValue(float v) { value = v; }
};

class GameItemSkin : public GameItem {
public:
    std::vector<SkinSlot> OccupiedSlots;
    std::vector<engine::Handle<GameItemAbility>> RelatedAbilitys;
    std::vector<StatAttribute> StatAttributes;
};

class GameItemClothes : public GameItemSkin {
public:
    std::vector<std::shared_ptr<engine::Material>> SkinMaterials;
    std::shared_ptr<engine::Mesh> SkinMesh;
    std::vector<engine::Handle<GameItemAccessory>> RelatedAccesories;
    bool HideByDefault = false;
    bool OnlyChangeMat = false;

    GameItemClothes() { Type = ItemsTypes::Clothes; }
};

class GameItemAccessory : public GameItemSkin {
public:
    engine::Handle<engine::GameObject> ModelPrefab;

    GameItemAccessory() { Type = ItemsTypes::Accessory; }

    // A null from ParameterAt counts as no match; otherwise the handles are compared, not the
    // contents of the models.
    bool SameParametrWithOther(ItemParameters p) const override {
        const auto* model = ParameterAt<engine::Handle<engine::GameObject>>(p, 0);
        return model && *model == ModelPrefab;
    }
};

// A bundle of other items.
class GameItemPack : public GameItem {
public:
    std::vector<engine::Handle<GameItem>> PackedItems;

    GameItemPack() { Type = ItemsTypes::Pack; }

    // The very array, not an equal one.
    bool SameParametrWithOther(ItemParameters p) const override {
        // The parameter is itself a pointer to a vector, so ParameterAt gives a pointer to that
        // pointer and one dereference leaves the address to compare.
        const auto* items = ParameterAt<const std::vector<engine::Handle<GameItem>>*>(p, 0);
        return items && *items == &PackedItems;
    }
};

}  // namespace Game::Items

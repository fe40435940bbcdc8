#pragma once
// A vehicle of the catalogue: equipping it makes its template the one the garage holds.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/economy/GameItem.h"
#include "game/economy/GameItemSkin.h"

namespace Game::Items {

// A line of the shop's vehicle panel.
struct AdditionalFeature {
    std::shared_ptr<engine::Sprite> sprite;
    std::string description;

    const std::shared_ptr<engine::Sprite>& GetSprite() const { return sprite; }
    const std::string& GetDescription() const { return description; }
};

class GameItemVehicle : public GameItem {
public:
    // The catalogue's extremes, for the shop's comparison bars; they only grow.
    static float maxSpeed;
    static float maxAcceleration;
    static float maxHealth;

    engine::Handle<engine::GameObject> VehiclePrefab;
    std::vector<StatAttribute> StatAttributes;
    std::vector<AdditionalFeature> AdditionalFeatures;

    GameItemVehicle() { Type = ItemsTypes::Vehicle; }

    // The vehicle's health maximum raises maxHealth and becomes the CarHealth attribute.
    void Init() override;
    bool SameParametrWithOther(ItemParameters p) const override {
        const auto* prefab = ParameterAt<engine::Handle<engine::GameObject>>(p, 0);
        return prefab && *prefab == VehiclePrefab;
    }
};

}  // namespace Game::Items

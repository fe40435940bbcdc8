#pragma once
// The game scene's item catalogue: division headers, the weapons of the hero's slots, an
// ammunition pack per kind, clothes that recolour or reshape the body's slots, a hat,
// sunglasses and a mask, the five powers wired to their buttons, a timed power-up, a player
// changer, a starter pack and the gems-for-money bonus; each with its generated icon. Beside
// it the shop manager and the component that gives a new game its powers.
#include <cstdint>
#include <string_view>

namespace engine {
class GameObject;
}

namespace Content {

class CatalogueContent {
public:
    static constexpr const char* kObjectName = "Items";
    static constexpr const char* kShopName = "ShopManager";

    // Item IDs the game refers to.
    static constexpr int32_t kFlyID = 201, kRopeID = 202, kSuperKickID = 203, kSuperLandingID = 204,
                             kWallClimbID = 205;
    // The weapons take 101 on in the order of the player's slots after the fists: bat, pistol, ...
    static constexpr int32_t kPistolID = 102;
    static constexpr int32_t kRedShirtID = 301, kJeansID = 302, kJacketID = 304;
    static constexpr int32_t kHatID = 351, kGlassesID = 352, kMaskID = 353;
    static constexpr int32_t kMoneyBonusID = 801;

    // The catalogue (after the player, the game screen and the ammunition manager, whose
    // items it takes in), then the shop manager over it and the new game's powers.
    static engine::GameObject* Build();
};

}  // namespace Content

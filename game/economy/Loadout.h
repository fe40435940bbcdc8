#pragma once
// What the player has equipped; its public fields are the saved form under "Loadout".
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types/InsertionOrderedMap.h"

namespace Game::Items {
enum class SkinSlot : int32_t;
}

namespace Game::Shop {

class Loadout {
public:
    static constexpr std::string_view WeaponsKeyPrefix = "WeaponSlot";
    // The skin map's keys, in their order; all 0 in a new loadout.
    static constexpr std::array<std::string_view, 24> SkinKeys = {
        "HeadID",         "FaceID",         "BodyID",           "ArmsID",           "ForearmsID",
        "HandsID",        "UpperLegsID",    "LowerLegsID",      "FootsID",          "HatID",
        "ExternalBodyID", "ExternalFootsID", "GlassID",         "MaskID",           "LeftBraceletID",
        "RightBraceletID", "LeftHuckleID",  "RightHuckleID",    "LeftPalmID",       "RightPalmID",
        "LeftToeID",      "RightToeID",     "ExternalForearmsID", "AddBodyID"};

    // Weapon slot key to the item ID in that slot (0 = empty).
    std::map<std::string, int32_t> Weapons;
    // Body or attachment slot key to the item ID of the skin there (0 = empty), in SkinKeys order.
    engine::InsertionOrderedMap<std::string, int32_t> Skin;
    std::array<int32_t, 3> ActiveSuperpowers{};
    std::array<int32_t, 5> PasiveSuperpowers{};

    // No weapons, every skin key at 0, both power arrays empty.
    static Loadout New();
    // "WeaponSlot" + the slot in decimal.
    static std::string KeyFromWeaponSlot(int32_t slot);
    // The slot after the prefix, base 10; none for a key of another form.
    static std::optional<int32_t> WeaponSlotFromKey(std::string_view key);

    // A stored skin map put back into SkinKeys order; a missing key reads 0, a foreign one
    // stays after them.
    void NormaliseSkin();

    // The skin key of a slot, and back; none for a value or key outside the 24.
    static std::optional<std::string_view> KeyFromSkinSlot(Items::SkinSlot slot);
    static std::optional<Items::SkinSlot> SkinSlotFromKey(std::string_view key);

    // Skin IDs, then weapon IDs.
    std::vector<int32_t> AllValues() const;
    // The distinct non-zero skin IDs, in map order.
    std::vector<int32_t> GetEquipedSkinIDs() const;
};

}  // namespace Game::Shop

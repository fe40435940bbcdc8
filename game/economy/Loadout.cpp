/*
 * Converts between slots and the string keys the loadout is stored under, and lists the item IDs
 * it holds. Skin keys and slots are paired by position in two arrays of 24, so a change to one
 * needs the same change in the other. NormaliseSkin restores the key order that the listing
 * methods then follow.
 */
#include "game/economy/Loadout.h"

#include <algorithm>
#include <charconv>

#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"
#include "game/economy/GameItemSkin.h"

namespace Game::Shop {

// The weapon map starts without keys, unlike the skin map; the power arrays are zeroed by their
// own initialisers.
Loadout Loadout::New() {
    Loadout l;
    for (std::string_view key : SkinKeys) l.Skin.emplace(std::string(key), 0);
    return l;
}

namespace {
using Items::SkinSlot;
// In SkinKeys order.
constexpr std::array<SkinSlot, 24> SkinKeySlots = {
    SkinSlot::Head,          SkinSlot::Face,          SkinSlot::Body,         SkinSlot::Arms,
    SkinSlot::Forearms,      SkinSlot::Hands,         SkinSlot::Thighs,       SkinSlot::Shins,
    SkinSlot::Foots,         SkinSlot::Hat,           SkinSlot::ExternalBody, SkinSlot::ExternalFoots,
    SkinSlot::Glass,         SkinSlot::Mask,          SkinSlot::LeftBracelet, SkinSlot::RightBracelet,
    SkinSlot::LeftHuckle,    SkinSlot::RightHuckle,   SkinSlot::LeftPalm,     SkinSlot::RightPalm,
    SkinSlot::LeftToe,       SkinSlot::RightToe,      SkinSlot::ExternalForearms, SkinSlot::AddBody};
}  // namespace

std::optional<std::string_view> Loadout::KeyFromSkinSlot(SkinSlot slot) {
    const auto at = std::find(SkinKeySlots.begin(), SkinKeySlots.end(), slot);
    if (at == SkinKeySlots.end()) return std::nullopt;
    // The index found in one array is used in the other: Hat is at index 9 in SkinKeySlots, and
    // SkinKeys[9] is "HatID".
    return SkinKeys[std::size_t(at - SkinKeySlots.begin())];
}

std::optional<SkinSlot> Loadout::SkinSlotFromKey(std::string_view key) {
    const auto at = std::find(SkinKeys.begin(), SkinKeys.end(), key);
    if (at == SkinKeys.end()) return std::nullopt;
    return SkinKeySlots[std::size_t(at - SkinKeys.begin())];
}

// A map holding just HatID = 7 comes out with all 24 keys, HatID still 7 and the others 0.
void Loadout::NormaliseSkin() {
    engine::InsertionOrderedMap<std::string, int32_t> ordered;
    for (std::string_view key : SkinKeys) {
        const auto at = Skin.find(key);
        ordered.emplace(std::string(key), at == Skin.end() ? 0 : at->second);
    }
    // The known keys are already in with the same values, so this pass contributes the foreign
    // ones, in their old relative order.
    for (const auto& [key, id] : Skin) ordered.emplace(key, id);
    Skin = std::move(ordered);
}

std::string Loadout::KeyFromWeaponSlot(int32_t slot) { return std::string(WeaponsKeyPrefix) + std::to_string(slot); }

std::optional<int32_t> Loadout::WeaponSlotFromKey(std::string_view key) {
    if (!key.starts_with(WeaponsKeyPrefix)) return std::nullopt;
    const std::string_view digits = key.substr(WeaponsKeyPrefix.size());
    int32_t slot = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), slot, 10);
    // The number must fill the rest of the key: "WeaponSlot2" gives 2, while "WeaponSlot",
    // "WeaponSlot2a" and a number too large for int32_t give none. A minus sign is accepted, so
    // "WeaponSlot-1" gives -1.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return slot;
}

// Zeros and repeats are kept, so a new loadout gives 24 zeros.
std::vector<int32_t> Loadout::AllValues() const {
    std::vector<int32_t> values;
    values.reserve(Skin.size() + Weapons.size());
    for (const auto& [key, id] : Skin) values.push_back(id);
    for (const auto& [key, id] : Weapons) values.push_back(id);
    return values;
}

// One item may fill several slots and is listed at its first: 0, 7, 7, 3 gives 7, 3.
std::vector<int32_t> Loadout::GetEquipedSkinIDs() const {
    std::vector<int32_t> ids;
    for (const auto& [key, id] : Skin)
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
}

namespace {
void RegisterLoadoutTypes(engine::TypeRegistry& r) {
    r.Record<Loadout>("Loadout")
        .Field("Weapons", &Loadout::Weapons)
        .Field("Skin", &Loadout::Skin)
        .Field("ActiveSuperpowers", &Loadout::ActiveSuperpowers)
        .Field("PasiveSuperpowers", &Loadout::PasiveSuperpowers);
}

// The flag exists for its initialiser, which hands over the registration during static
// initialisation.
[[maybe_unused]] const bool loadoutTypes = AddStoredTypes("Loadout", &RegisterLoadoutTypes);
}  // namespace

}  // namespace Game::Shop

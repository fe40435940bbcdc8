#include "game/economy/Loadout.h"

#include <algorithm>
#include <charconv>

#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"

namespace Game::Shop {

Loadout Loadout::New() {
    Loadout l;
    for (std::string_view key : SkinKeys) l.Skin.emplace(std::string(key), 0);
    return l;
}

std::string Loadout::KeyFromWeaponSlot(int32_t slot) { return std::string(WeaponsKeyPrefix) + std::to_string(slot); }

std::optional<int32_t> Loadout::WeaponSlotFromKey(std::string_view key) {
    if (!key.starts_with(WeaponsKeyPrefix)) return std::nullopt;
    const std::string_view digits = key.substr(WeaponsKeyPrefix.size());
    int32_t slot = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), slot, 10);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return slot;
}

std::vector<int32_t> Loadout::AllValues() const {
    std::vector<int32_t> values;
    values.reserve(Skin.size() + Weapons.size());
    for (const auto& [key, id] : Skin) values.push_back(id);
    for (const auto& [key, id] : Weapons) values.push_back(id);
    return values;
}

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

[[maybe_unused]] const bool loadoutTypes = AddStoredTypes("Loadout", &RegisterLoadoutTypes);
}  // namespace

}  // namespace Game::Shop

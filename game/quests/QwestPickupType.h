/*
 * Lists the pickup kinds with fixed numeric values and pairs each with its name as text.
 */
#pragma once
// Kinds of quest pickups.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::GlobalComponent::Qwest {

// The values are written out so that reordering the lines does not change a number.
enum class QwestPickupType : int32_t {
    Phone = 0,
    Helmet = 1,
    PoliceBadge = 2,
    SmokeBomb = 3,
    EquipmentBox = 4,
    CameraItem = 5,
    Case = 6,
    Cigars = 7,
    CrossItem = 8,
    DocumentsFolder = 9,
    Dynamics = 10,
    FlashCard = 11,
    Hamster = 12,
    KeyCard = 13,
    Nipple = 14,
    Note_book = 15,
    Paper = 16,
};

// Each entry sits at the index equal to its value, for example KeyCard at 13. A new kind needs the
// size raised together with its entry: an extra entry alone does not compile, and a larger size
// alone leaves an empty-named Phone at the end.
inline constexpr std::array<std::pair<QwestPickupType, std::string_view>, 17> QwestPickupTypeNames{{
    {QwestPickupType::Phone, "Phone"},
    {QwestPickupType::Helmet, "Helmet"},
    {QwestPickupType::PoliceBadge, "PoliceBadge"},
    {QwestPickupType::SmokeBomb, "SmokeBomb"},
    {QwestPickupType::EquipmentBox, "EquipmentBox"},
    {QwestPickupType::CameraItem, "CameraItem"},
    {QwestPickupType::Case, "Case"},
    {QwestPickupType::Cigars, "Cigars"},
    {QwestPickupType::CrossItem, "CrossItem"},
    {QwestPickupType::DocumentsFolder, "DocumentsFolder"},
    {QwestPickupType::Dynamics, "Dynamics"},
    {QwestPickupType::FlashCard, "FlashCard"},
    {QwestPickupType::Hamster, "Hamster"},
    {QwestPickupType::KeyCard, "KeyCard"},
    {QwestPickupType::Nipple, "Nipple"},
    {QwestPickupType::Note_book, "Note_book"},
    {QwestPickupType::Paper, "Paper"},
}};

}  // namespace Game::GlobalComponent::Qwest

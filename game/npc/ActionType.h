#pragma once
// How an NPC acts once trouble starts: runs, fights when cornered, or fights.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::NPC {

enum class ActionType : int32_t {
    Coward = 0,
    Neutral = 1,
    Agressive = 2,
};

inline constexpr std::array<std::pair<ActionType, std::string_view>, 3> ActionTypeNames{{
    {ActionType::Coward, "Coward"},
    {ActionType::Neutral, "Neutral"},
    {ActionType::Agressive, "Agressive"},
}};

}  // namespace Game::NPC

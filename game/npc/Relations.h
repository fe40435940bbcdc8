/*
 * Pairs an attitude value with its printed name through one compile-time table, which ToString
 * searches.
 */
#pragma once
// How one side regards another.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::GlobalComponent {

enum class Relations : int32_t {
    Friendly = 0,
    Neutral = 1,
    Hostile = 2,
};

inline constexpr std::array<std::pair<Relations, std::string_view>, 3> RelationsNames{{
    {Relations::Friendly, "Friendly"},
    {Relations::Neutral, "Neutral"},
    {Relations::Hostile, "Hostile"},
}};

constexpr std::string_view ToString(Relations r) {
    for (const auto& [value, name] : RelationsNames)
        if (value == r) return name;
    // A value outside the table, such as one cast from 3, yields an empty name.
    return "";
}

}  // namespace Game::GlobalComponent

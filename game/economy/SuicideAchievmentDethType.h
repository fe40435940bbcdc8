#pragma once
// Causes of the player's death, as the death routine reports them to the game events
// (SuicideAchievment::DethType). Kept apart from the achievement so that the event
// interface can name it without including the achievement kinds.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::GlobalComponent {

enum class SuicideAchievmentDethType : int32_t {
    None = 0,
    Drowing = 1,
    Falling = 2,
    Explosion = 3,
    CarAccident = 4,
    Shooting = 5,
};

inline constexpr std::array<std::pair<SuicideAchievmentDethType, std::string_view>, 6> SuicideAchievmentDethTypeNames{{
    {SuicideAchievmentDethType::None, "None"},
    {SuicideAchievmentDethType::Drowing, "Drowing"},
    {SuicideAchievmentDethType::Falling, "Falling"},
    {SuicideAchievmentDethType::Explosion, "Explosion"},
    {SuicideAchievmentDethType::CarAccident, "CarAccident"},
    {SuicideAchievmentDethType::Shooting, "Shooting"},
}};

}  // namespace Game::GlobalComponent

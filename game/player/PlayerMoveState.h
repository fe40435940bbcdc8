#pragma once
// The player's move states: the current one and the default that super-flight toggles.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::Character {

enum class PlayerMoveState : int32_t {
    Default = 0,
    Aim = 1,
    Crouch = 2,
    Sprint = 3,
    Fly = 4,
    FlySprint = 5,
    FlyAim = 6,
};

inline constexpr std::array<std::pair<PlayerMoveState, std::string_view>, 7> PlayerMoveStateNames{{
    {PlayerMoveState::Default, "Default"},
    {PlayerMoveState::Aim, "Aim"},
    {PlayerMoveState::Crouch, "Crouch"},
    {PlayerMoveState::Sprint, "Sprint"},
    {PlayerMoveState::Fly, "Fly"},
    {PlayerMoveState::FlySprint, "FlySprint"},
    {PlayerMoveState::FlyAim, "FlyAim"},
}};

}  // namespace Game::Character

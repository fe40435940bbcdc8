/*
 * An InputType is both a slot's kind and its index in InputArray, and a slot's variant holds
 * whichever value type its writer chose. Typed reads must ask for that same type, or they return
 * the caller's default.
 */
#pragma once
// One typed input slot and the enumerations of the slot table.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game::Character::Input {

// EnableInputGroup relies on these numbers: Pan to Aim are 0 to 5, Fire to Action are 6 to 17.
enum class InputType : int32_t {
    Pan = 0, Zoom, Rotate, Move, Reset, Aim, Fire, Crouch, Walk, Sprint, Jump, Die, WaypointPos, ShootRope,
    MeleeArm, MeleeFoot, Fly, Action, InputLast
};
// InputLast is 18, so the table has 19 slots, one of them for InputLast itself.
inline constexpr int32_t InputCount = static_cast<int32_t>(InputType::InputLast) + 1;

enum class InputGroup : int32_t { CameraMove = 0, Character = 1, All = 2, None = 3 };
enum class InputPreset : int32_t { ThirdPerson = 0, RTS = 1, RPG = 2, Orbit = 3, FPS = 4, Custom = 5 };
// The sign flips the turn; a magnitude of 2 selects the vertical mouse axis.
enum class MousePanRotDirection : int32_t { Horizontal_R = 1, Horizontal_L = -1, Vertical_U = 2, Vertical_D = -2 };
enum class MoveMethod : int32_t { Waypoint = 0, Stick = 1 };

std::string_view InputTypeName(InputType t);
std::string_view InputPresetName(InputPreset p);

using InputValue = std::variant<std::monostate, bool, float, engine::Vector2, engine::Vector3>;

// Named after the game's slot record; not the engine's device facade.
struct Input {
    bool Valid = false;
    InputType Type = InputType::Pan;
    InputValue Value;
    bool Enabled = true;
};

using InputArray = std::array<Input, InputCount>;

}  // namespace Game::Character::Input

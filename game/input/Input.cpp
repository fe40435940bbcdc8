/*
 * Turns slot types and presets into printable names by using the enum value as a table index, so
 * each table must follow its enum's order.
 */
#include "game/input/Input.h"

namespace Game::Character::Input {

std::string_view InputTypeName(InputType t) {
    static constexpr std::array<std::string_view, InputCount> names = {
        "Pan", "Zoom", "Rotate", "Move", "Reset", "Aim", "Fire", "Crouch", "Walk", "Sprint",
        "Jump", "Die", "WaypointPos", "ShootRope", "MeleeArm", "MeleeFoot", "Fly", "Action", "InputLast"};
    const auto i = static_cast<size_t>(t);
    // A negative value becomes a huge size_t and so also ends as "Unknown".
    return i < names.size() ? names[i] : std::string_view("Unknown");
}

std::string_view InputPresetName(InputPreset p) {
    static constexpr std::array<std::string_view, 6> names = {"ThirdPerson", "RTS", "RPG", "Orbit", "FPS", "Custom"};
    const auto i = static_cast<size_t>(p);
    return i < names.size() ? names[i] : std::string_view("Unknown");
}

}  // namespace Game::Character::Input

/*
 * Turns a mode kind into its name by using the enum value as an index, so the names must stay in
 * the enum's numeric order.
 */
#include "game/camera/CameraModeType.h"

#include <array>

namespace Game::Character::Camera {

std::string_view TypeName(Type t) {
    static constexpr std::array<std::string_view, 13> names = {
        "ThirdPerson", "ThirdPersonVehicle", "RTS", "RPG", "LookAt", "Orbit", "Dead",
        "FPS", "Debug", "None", "Shop", "Fly", "ThirdPersonBig"};
    // A negative value becomes a huge index and so also ends as "Unknown".
    const auto i = static_cast<size_t>(t);
    return i < names.size() ? names[i] : std::string_view("Unknown");
}

}  // namespace Game::Character::Camera

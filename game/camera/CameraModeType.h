#pragma once
// The kinds of camera mode; the key of the camera manager's mode table.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Game::Character::Camera {

enum class Type : int32_t {
    ThirdPerson = 0, ThirdPersonVehicle = 1, RTS = 2, RPG = 3, LookAt = 4, Orbit = 5, Dead = 6, FPS = 7,
    Debug = 8, None = 9, Shop = 10, Fly = 11, ThirdPersonBig = 12
};
inline constexpr size_t kTypeCount = size_t(Type::ThirdPersonBig) + 1;

std::string_view TypeName(Type t);

}  // namespace Game::Character::Camera

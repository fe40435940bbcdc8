#pragma once
// Vehicle kinds; the on-screen control panel and the player's animator both go by it.
#include <cstdint>

namespace Game::Vehicle {

enum class VehicleType : int32_t {
    None = -1, Car = 0, Any = 1, Motorbike = 2, Bicycle = 3, Tank = 4, Copter = 5, Boat = 6, Plane = 7, Mech = 8
};

// Size class the player's entry animations read.
enum class VehicleSize : int32_t { Low = 1, Normal = 2, Big = 3 };

enum class VehicleDoor : int32_t { LeftDoor = 0, RightDoor = 1 };

// The vehicle models, as quests and achievements name them.
enum class VehicleList : int32_t {
    None = 0, F80Guard = 1, Pregunta = 2, Alpine = 3, SteelSnake = 4, ZBird = 5, Arancione = 6, SkyRay = 7, Cervo = 8,
    Bike = 9, MamasCar = 10, Jeep = 11, Van = 12, Universal = 13, Ambulance = 14, Police = 15, Helicopter = 16,
    MotoCrosser = 17, ShadowFighter = 18, RateSpacer = 19, Avalanche = 20, Longcarr = 21, Hammster = 22, Taxi = 23,
    Bigfoot = 24, Spider = 25, Steam = 26, Skull = 27, NimbusOver9K = 28, HoneyBadger = 29, Tesla = 30,
    MisterSmall = 31
};

}  // namespace Game::Vehicle

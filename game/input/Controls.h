#pragma once
// Reads the named virtual axes and buttons that the on-screen controls write, and switches
// the open control panel.
#include <cstdint>
#include <string_view>

#include "game/vehicles/VehicleType.h"

namespace Game::Character::Input {

enum class ControlsType : int32_t {
    None = 0, Any = 1, Character = 2, OnFoot = 3, OnFly = 4, Car = 5, Tank = 6, Moto = 7, Bike = 8, Boat = 9,
    Copter = 10, Plane = 11, Mech = 12
};

class Controls {
public:
    static float GetAxis(std::string_view axeName);
    static bool GetButton(std::string_view btnName);
    static bool GetButtonDown(std::string_view btnName);
    static bool GetButtonUp(std::string_view btnName);
    // Counted: each registration needs its own release; the name reads 0 once nobody holds it.
    static void RegisterAxis(std::string_view axeName);
    static void UnregisterAxis(std::string_view axeName);
    static void RegisterButton(std::string_view btnName);
    static void UnregisterButton(std::string_view btnName);

    // Without a panel manager in the scene these log and change nothing.
    static void SetControlsByType(ControlsType type);
    static void SetControlsSubPanel(ControlsType type, int32_t index);
    static void SetControlsByVehicle(Vehicle::VehicleType type);
    // The panel a vehicle opens; None for kinds that keep the current one.
    static ControlsType PanelOf(Vehicle::VehicleType type);
};

}  // namespace Game::Character::Input

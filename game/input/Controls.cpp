/*
 * Forwards reads and registrations of named axes and buttons to the engine's virtual input, and
 * passes panel changes to the scene's ControlsPanelManager. A vehicle type is first turned into a
 * panel type by PanelOf.
 */
#include "game/input/Controls.h"

#include "engine/input/VirtualInput.h"
#include "engine/platform/Log.h"
#include "game/input/ControlPanels.h"

namespace Game::Character::Input {

float Controls::GetAxis(std::string_view n) { return engine::VirtualInput::GetAxis(n); }
bool Controls::GetButton(std::string_view n) { return engine::VirtualInput::GetButton(n); }
bool Controls::GetButtonDown(std::string_view n) { return engine::VirtualInput::GetButtonDown(n); }
bool Controls::GetButtonUp(std::string_view n) { return engine::VirtualInput::GetButtonUp(n); }
void Controls::RegisterAxis(std::string_view n) { engine::VirtualInput::RegisterVirtualAxis(n); }
void Controls::UnregisterAxis(std::string_view n) { engine::VirtualInput::UnregisterVirtualAxis(n); }
void Controls::RegisterButton(std::string_view n) { engine::VirtualInput::RegisterVirtualButton(n); }
void Controls::UnregisterButton(std::string_view n) { engine::VirtualInput::UnregisterVirtualButton(n); }

void Controls::SetControlsByType(ControlsType type) {
    if (ControlsPanelManager* m = ControlsPanelManager::Instance()) m->SwitchPanel(type);
}

void Controls::SetControlsSubPanel(ControlsType type, int32_t index) {
    if (ControlsPanelManager* m = ControlsPanelManager::Instance()) m->SwitchSubPanel(type, index);
}

// Motorbikes and bicycles get separate panels, Moto and Bike. A kind without a case of its own
// falls to None.
ControlsType Controls::PanelOf(Vehicle::VehicleType type) {
    using V = Vehicle::VehicleType;
    switch (type) {
        case V::Car: return ControlsType::Car;
        case V::Motorbike: return ControlsType::Moto;
        case V::Bicycle: return ControlsType::Bike;
        case V::Tank: return ControlsType::Tank;
        case V::Copter: return ControlsType::Copter;
        case V::Mech: return ControlsType::Mech;
        default: return ControlsType::None;
    }
}

void Controls::SetControlsByVehicle(Vehicle::VehicleType type) {
    const ControlsType panel = PanelOf(type);
    // None must stop here: it is also the default ControlsType of a panel, so passing it on could
    // open a panel that was left at that default.
    if (panel != ControlsType::None) SetControlsByType(panel);
}

}  // namespace Game::Character::Input

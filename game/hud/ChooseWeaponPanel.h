#pragma once
// The pop-up where the player changes weapons: it pauses the game while open and cannot be
// opened while driving.
#include "engine/object/Behaviour.h"

namespace Game::UI {

class ChooseWeaponPanel : public engine::Behaviour {
public:
    static constexpr const char* InVehicleMessage = "驾驶中无法切换武器";

    void OpenPanel();
    void ClosePanel();
};

}  // namespace Game::UI

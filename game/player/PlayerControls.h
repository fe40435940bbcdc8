#pragma once
// The game scene's keyboard and mouse: while enabled, the axes and buttons the third-person
// preset reads are registered, so the desktop keys and mouse write them; the cursor is locked
// for mouse look while the game screen's first panel (the HUD) is open, and free over any
// other panel.
#include <array>
#include <string_view>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

namespace Game::GlobalComponent {
class MenuPanelManager;
}

namespace Game::Character {

class PlayerControls : public engine::Behaviour {
public:
    static constexpr std::array<std::string_view, 9> Axes{"Horizontal",   "Vertical", "Horizontal_R",
                                                          "Vertical_R",   "Mouse X",  "Mouse Y",
                                                          "Vertical_Heli", "Lean",    "Radio"};
    static constexpr std::array<std::string_view, 17> Buttons{
        "Fire",  "Aim",       "Sprint", "Crouch", "Walk",  "Jump",     "Reset",     "Jab",      "Cross",
        "ShootRope", "Fly",   "Action", "Fire2",  "TurnLeft", "TurnRight", "SuperKick", "GetInOut"};

    // The game screen's panel switcher; the cursor stays free without one.
    engine::Handle<GlobalComponent::MenuPanelManager> Panels;

    // Whether the cursor should be locked now: the HUD is the open panel and time runs.
    bool InPlay() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace Game::Character

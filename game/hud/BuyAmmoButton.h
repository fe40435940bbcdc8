#pragma once
// The HUD's buy-ammo button, shown while the gun in hand reads "0 / 0": a tap adds one stack
// of that gun's ammunition kind to the player's shared reserve (the amount the kind's pack
// holds), which saves it and hides the button again.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

namespace engine {
class Button;
}

namespace Game::Weapons {

class BuyAmmoButton : public engine::Behaviour {
public:
    // Found on the object when not set.
    engine::Handle<engine::Button> Button;

    void Awake() override;
    void OnClick();

private:
    bool bound = false;
};

}  // namespace Game::Weapons

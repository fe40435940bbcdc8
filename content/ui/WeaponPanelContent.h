#pragma once
// The weapon panel of the game screen: a dimmed pop-up over the whole screen with one button
// per slot of the player's holder, each showing the slot's weapon, and a button back to the
// game. Closed at the start; the HUD's weapon button opens it.
namespace engine {
class GameObject;
}

namespace Game::Weapons {
class WeaponController;
}

namespace Game::UI {

class ChooseWeaponPanel;

// Builds the panel on the canvas with a button per slot of holder, and hands it to the
// scene's weapon manager when there is one.
ChooseWeaponPanel* AddWeaponPanel(engine::GameObject* canvas, const Weapons::WeaponController& holder);

}  // namespace Game::UI

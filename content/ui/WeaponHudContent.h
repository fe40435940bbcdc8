#pragma once
// The weapon pieces of the game screen, top right under the experience bar: the current
// weapon's icon, its "cartridge / reserve" counter and the buy-ammo button that shows when
// both are empty. They are handed to the player's weapon holder. The box is the weapon
// button: it opens the weapon panel, built on the canvas above the HUD.
namespace engine {
class GameObject;
}

namespace Game::Weapons {
class WeaponController;
}

namespace Game::UI {

// Builds the pieces under the HUD and wires them to holder; returns their root.
engine::GameObject* AddWeaponHud(engine::GameObject* hudParent, Weapons::WeaponController& holder);

}  // namespace Game::UI

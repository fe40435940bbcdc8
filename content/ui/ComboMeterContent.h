#pragma once
// The combo meter of the game screen, top centre under the danger banner: "X3 COMBO with ..."
// over a bar that runs down with the combo window, hidden until a combo counts; and the
// scene's combo manager that drives it.
namespace engine {
class GameObject;
}

namespace Game::Weapons {
class ComboManager;
}

namespace Game::UI {

// The meter under the HUD and the "ComboManager" holding it.
Weapons::ComboManager* AddComboMeter(engine::GameObject* hudParent);

}  // namespace Game::UI

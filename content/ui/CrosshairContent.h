#pragma once
// The aiming service of the game screen: the crosshair at the centre of the screen, its rest
// point, and the auto-aim toggle at the right edge.
namespace engine {
class GameObject;
}

namespace Game::UI {

// Builds the crosshair and the toggle under the HUD and the scene's TargetManager; returns
// the manager's object.
engine::GameObject* AddTargetManager(engine::GameObject* hudParent);

}  // namespace Game::UI

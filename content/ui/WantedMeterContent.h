#pragma once
// The wanted meter of the game screen: five stars at the top left, under the pause button,
// with a thin bar of the police standing's magnitude under them, and the factions manager
// that drives it.
namespace engine {
class GameObject;
}

namespace Game::UI {

// Builds the meter under the HUD and the scene's factions manager; returns the meter's root.
engine::GameObject* AddWantedMeter(engine::GameObject* hudParent);

}  // namespace Game::UI

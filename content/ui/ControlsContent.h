#pragma once
// The game screen's on-screen controls: the panel switcher under the game panel with the
// on-foot and flight character panels and one panel per drivable kind.
namespace engine {
class GameObject;
}

namespace Game::UI {

// Builds "Controls" under the game panel and returns it.
engine::GameObject* AddControls(engine::GameObject* gamePanel);

}  // namespace Game::UI

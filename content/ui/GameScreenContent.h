#pragma once
// The game screen built by code: counters with their tooltips, pause, credits, win and lose
// panels, the danger banner, the level-up button and banner, the message feed, the waiting
// panel with the quality manager, and the yes/no dialog. Call from the "Game_light_final" builder.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Game::UI {

// Adds the game screen (and the level and quality managers) to the scene; returns its canvas.
engine::GameObject* AddGameScreen(engine::Scene& scene);
// Adds the yes/no dialog on a canvas of its own above every screen; returns that canvas.
engine::GameObject* AddYesNoDialog(engine::Scene& scene);

}  // namespace Game::UI

#pragma once
// The front end built by code over the menu's city backdrop: the main panel, settings
// (volumes, graphics quality, view distance), level selection, tutorial, the loading
// panel with the asynchronous loading screen, and the first-run performance check.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Game::UI {

// Adds the menu screen to the scene being built; returns its canvas.
engine::GameObject* AddMenuScreen(engine::Scene& scene);

}  // namespace Game::UI

#pragma once
// The loading screen built by code: a dark backdrop, the progress bar textures and the
// rotating tips (Chinese), driven by an AsyncSceneLoader.
#include <string>
#include <vector>

namespace engine {
class Scene;
}  // namespace engine

namespace Game::GlobalComponent {
class AsyncSceneLoader;
}

namespace Game::UI {

const std::vector<std::string>& LoadingTips();
// Adds the loading screen, hidden until a load starts; returns its loader.
GlobalComponent::AsyncSceneLoader* AddLoadingScreen(engine::Scene& scene);

}  // namespace Game::UI

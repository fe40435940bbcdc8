#pragma once
// The red blood overlay of the game screen: a full-screen vignette of smeared red, fully
// transparent until a hit, on a canvas of its own under the game screen's HUD.
#include <memory>

namespace engine {
class GameObject;
class Texture2D;
}  // namespace engine

namespace Game::UI {

// The overlay's picture: clear in the middle, blotchy dark red towards the edges.
std::shared_ptr<engine::Texture2D> MakeBloodVignette(int32_t width, int32_t height);
// Builds the overlay canvas with its image and BloodScreenSplash; returns the image's object.
engine::GameObject* AddBloodScreen();

}  // namespace Game::UI

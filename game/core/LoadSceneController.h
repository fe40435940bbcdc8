#pragma once
// Scene loading: a blocking load after a 500 ms pause, or an asynchronous one through the
// loading screen, whose activation is held back until 90 % progress.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "engine/ui/Text.h"
#include "game/core/Constants.h"

namespace engine {
class AsyncOperation;
class Texture2D;
}  // namespace engine

namespace Game::GlobalComponent {

// Application state that survives scene loads.
struct MApplication {
    static inline int32_t CurrentLevel = 1;
    static inline Constants::MenuState MenuState = Constants::MenuState::None;
};

class AsyncSceneLoader : public engine::Behaviour {
public:
    std::shared_ptr<engine::Texture2D> back, bar;  // drawn when set
    float progress = 0;
    bool loading = false;
    engine::Handle<engine::Text> tipText;
    engine::Handle<engine::GameObject> TipRoot;
    std::vector<std::string> Tips;
    float intervalTime = 1.5f;
    float curTime = 0;

    void LoadScene(std::string scene);
    void OnGUI() override;

    // Background and progress bars in screen pixels, for a W x H screen.
    static engine::Rect BackRect(float w, float h);
    static engine::Rect BarRect(float w, float h, float progress);

private:
    engine::Routine LoadRoutine(std::string scene);
    engine::Routine TipRoutine();
    void ShowRandomTip();
};

class LoadSceneController : public engine::Behaviour {
public:
    Constants::Scenes SceneToLoad = Constants::Scenes::Menu;
    Constants::MenuState MenuState = Constants::MenuState::None;
    engine::Handle<AsyncSceneLoader> Loader;
    float Delay = 0;

    // Always through a delayed call, so the load starts on a later frame.
    void Load();
    void DelayLoad();
    // Tracking point of a game start.
    void Recored();
};

}  // namespace Game::GlobalComponent

/*
 * Loads a scene either directly or through a loading screen. LoadSceneController waits for its
 * delay, then hands the scene name to its loader if it has one, or blocks and loads the scene
 * itself. AsyncSceneLoader runs two routines side by side, one driving the load and one changing
 * tips, while OnGUI draws the bars; all three share the loading flag, and clearing it ends the
 * tips and the drawing.
 */
#include "game/core/LoadSceneController.h"

#include "engine/input/Screen.h"
#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/GUI.h"
#include "game/core/PlatformBridge.h"

namespace Game::GlobalComponent {

void LoadSceneController::Load() { Invoke(&LoadSceneController::DelayLoad, Delay); }

void LoadSceneController::DelayLoad() {
    const std::string name(Constants::SceneName(SceneToLoad));
    if (AsyncSceneLoader* loader = Loader.Get()) {
        loader->LoadScene(name);
        return;
    }
    // Holds up the calling thread, unlike the waits in the loader's routines.
    engine::Time::Sleep(0.5);
    // None means no request, so the state set earlier is kept.
    if (MenuState != Constants::MenuState::None) MApplication::MenuState = MenuState;
    engine::SceneManager::LoadScene(name);
}

void LoadSceneController::Recored() {
    if (const auto record = PlatformBridge::Current().RecordStartGame) record();
}

void AsyncSceneLoader::LoadScene(std::string scene) {
    curTime = 0;
    // Must be set before the routines start, because TipRoutine ends as soon as it finds the flag
    // false.
    loading = true;
    StartRoutine(LoadRoutine(std::move(scene)));
    StartRoutine(TipRoutine());
}

engine::Routine AsyncSceneLoader::LoadRoutine(std::string scene) {
    co_await engine::WaitForSeconds{0.5f};
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(scene);
    if (!op) {
        engine::Log::Errorf("AsyncSceneLoader: could not start loading scene '{}'", scene);
        loading = false;
        co_return;
    }
    op->SetAllowSceneActivation(false);
    while (true) {
        // Checked before the progress is read, so the flag is cleared on the first pass that finds
        // the load finished.
        if (op->IsDone()) {
            loading = false;
            co_return;
        }
        progress = op->Progress();
        // Allowing activation does not end the loop; it keeps yielding a frame at a time until the
        // operation reports done.
        if (progress >= 0.9f) op->SetAllowSceneActivation(true);
        co_await engine::NextFrame();
    }
}

void AsyncSceneLoader::ShowRandomTip() {
    engine::Text* text = tipText.Get();
    if (!text || Tips.empty()) return;
    text->SetText(Tips[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(Tips.size())))]);
}

engine::Routine AsyncSceneLoader::TipRoutine() {
    if (!TipRoot.Get() || !tipText.Get()) co_return;
    TipRoot->SetActive(true);
    ShowRandomTip();
    while (loading) {
        co_await engine::WaitForEndOfFrame{};
        // Frame times add up until they reach the interval. At 1.5 s and 0.5 s a frame, every
        // third frame brings a new tip, and any excess is dropped by the reset to zero.
        curTime += engine::Time::DeltaTime();
        if (curTime >= intervalTime) {
            curTime = 0;
            ShowRandomTip();
        }
    }
}

engine::Rect AsyncSceneLoader::BackRect(float w, float h) { return {0.1f * w, 0.8f * h, 0.8f * w, 0.05f * h}; }

engine::Rect AsyncSceneLoader::BarRect(float w, float h, float p) {
    // Only the width follows the progress, so the bar grows from the background's left edge. On a
    // 1000 x 500 screen at 0.5 it starts at (100, 400) and is 400 wide, half of the background's
    // 800, and 25 high.
    return {0.1f * w, 0.8f * h, p * 0.8f * w, 0.05f * h};
}

void AsyncSceneLoader::OnGUI() {
    if (!loading) return;
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    engine::GUI::BeginGroup({0, 0, w, h});
    if (back) engine::GUI::DrawTexture(BackRect(w, h), back.get());
    if (bar) engine::GUI::DrawTexture(BarRect(w, h, progress), bar.get(), engine::ScaleMode::ScaleAndCrop);
    engine::GUI::EndGroup();
}

}  // namespace Game::GlobalComponent

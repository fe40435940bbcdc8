/*
 * Declares the single entry point through which game code reaches the game screen. Callers find it
 * with Instance, subscribe to its two events and push values into its widgets. The completed state
 * is static, so it can be asked for even when no screen exists.
 */
#pragma once
// The game screen's root: pause and resume, exit to the menu, win and lose panels, and the
// bars and labels of timed modes.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/platform/DateTime.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/MenuPanelManager.h"
#include "game/core/Singletons.h"

namespace Game::UI {

class UIGame : public engine::Behaviour {
public:
    static constexpr const char* ExitHeader = "返回\"开始\"界面";
    static constexpr const char* ExitMessage = "你确定吗？";

    bool DrawOnGUI = true;
    bool HDScreenshots = false;
    // May be empty: the result panel is then activated directly.
    engine::Handle<GlobalComponent::MenuPanelManager> PanelManager;
    engine::Handle<engine::GameObject> PausePanel, LoosePanel, WinPanel, achievmentUI, TutorialGO;
    engine::Handle<engine::Text> Timer, Score;
    engine::Handle<engine::Slider> ProgeressBar, HpBar;

    UIGame() = default;
    UIGame(const UIGame&) = default;  // a copy starts without listeners

    static UIGame* Instance();
    static bool IsCompleted() { return _isCompleted; }

    // Both events are handed out by reference, so listeners are added to the screen's own
    // delegates.
    engine::Delegate<void()>& OnPausePanelOpen() { return onPausePanelOpen_; }
    // Fires on the yes answer to the exit dialog, before the menu scene is loaded.
    engine::Delegate<void()>& OnExitInMenu() { return onExitInMenu_; }

    void Pause();
    void Resume();
    void ExitInMenu();
    void Complete(bool won, int32_t starsCount);
    // Win and Loose share the one-time guard in Complete, so the first call decides.
    void Win() { Complete(true, 0); }
    void Loose() { Complete(false, 0); }
    void SetProgress(float v);
    void SetHP(float v);
    void SetTime(const engine::DateTime& t);
    void SetScore(int32_t score);
    void OpenTutorial();
    void CloseTutorial();

    // "mm:ss.f".
    static std::string FormatTime(const engine::DateTime& t);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Delegate<void()> onPausePanelOpen_;
    engine::Delegate<void()> onExitInMenu_;
    // One flag for all instances; it changes in Complete and Awake alone.
    static inline bool _isCompleted = false;
    static Game::GlobalComponent::SceneSlot<UIGame> instance;
};

}  // namespace Game::UI

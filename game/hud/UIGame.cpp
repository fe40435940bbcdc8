/*
 * Drives the game screen: pausing, leaving for the menu, the end of a round and the live bars and
 * labels. The result of a round is accepted once and held in a flag shared by the class, which the
 * next screen's Awake clears. The widget setters skip a missing link silently, while a missing
 * dialog or result panel is logged.
 */
#include "game/hud/UIGame.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Constants.h"
#include "game/core/GameplayUtils.h"
#include "game/hud/UniversalYesNoPanel.h"

namespace Game::UI {

Game::GlobalComponent::SceneSlot<UIGame> UIGame::instance{"UIGame"};

UIGame* UIGame::Instance() { return instance.Get(); }

void UIGame::Pause() {
    // Listeners run before the game is paused.
    onPausePanelOpen_.Invoke();
    GlobalComponent::GameplayUtils::PauseGame();
}

void UIGame::Resume() { GlobalComponent::GameplayUtils::ResumeGame(); }

void UIGame::ExitInMenu() {
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!dialog) {
        engine::Log::Error("UIGame: no yes/no dialog in the scene; the exit to the menu is not offered");
        return;
    }
    // The answer may come after this screen is gone; the handle then skips the listeners, but the
    // menu is loaded all the same.
    engine::Handle<UIGame> self(this);
    dialog->DisplayOffer(ExitHeader, ExitMessage,
                         [self] {
                             if (UIGame* g = self.Get()) g->onExitInMenu_.Invoke();
                             engine::Time::Sleep(0.5);
                             engine::SceneManager::LoadScene(GlobalComponent::Constants::SceneName(
                                 GlobalComponent::Constants::Scenes::Menu));
                         },
                         nullptr, false);
}

// The star count is ignored. A second result is dropped, so a win followed by a loss stays a win.
void UIGame::Complete(bool won, int32_t) {
    if (_isCompleted) return;
    // Set before the panel is looked up, so the round counts as completed even when there is no
    // panel to open.
    _isCompleted = true;
    engine::GameObject* panel = won ? WinPanel.Get() : LoosePanel.Get();
    if (!panel) {
        engine::Log::Warning("UIGame: no result panel to open");
        return;
    }
    if (auto* pm = PanelManager.Get())
        pm->OpenPanel(panel);
    else
        panel->SetActive(true);
    // The sound comes after the panel is opened, and a panel without an audio source is simply
    // silent.
    if (auto* source = panel->GetComponent<engine::AudioSource>()) source->Play();
}

void UIGame::SetProgress(float v) {
    if (auto* s = ProgeressBar.Get()) s->SetValue(v);
}

void UIGame::SetHP(float v) {
    if (auto* s = HpBar.Get()) s->SetValue(v);
}

// 2 minutes, 5 seconds and 730 milliseconds give "02:05.7". Tenths are cut, not rounded, and hours
// are left out.
std::string UIGame::FormatTime(const engine::DateTime& t) {
    return fmt::format("{:02}:{:02}.{}", t.minute, t.second, t.millisecond / 100);
}

void UIGame::SetTime(const engine::DateTime& t) {
    if (auto* text = Timer.Get()) text->SetText(FormatTime(t));
}

void UIGame::SetScore(int32_t score) {
    if (auto* text = Score.Get()) text->SetText(std::to_string(score));
}

void UIGame::OpenTutorial() {
    if (auto* t = TutorialGO.Get()) t->SetActive(true);
}

void UIGame::CloseTutorial() {
    if (auto* t = TutorialGO.Get()) t->SetActive(false);
}

void UIGame::Awake() {
    instance.Take(this);
    // The flag is static and outlives the scene, so without this a new round could never be
    // completed.
    _isCompleted = false;
}

void UIGame::OnDestroy() {
    instance.Release(this);
}

}  // namespace Game::UI

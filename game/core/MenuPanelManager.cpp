/*
 * Keeps one panel current at a time: opening another hides the one before it, and both ways of
 * changing panels end with the click sound. OpenPanel leaves an already current panel alone, while
 * SwitchPanel treats it as a request to go back to FirstOpen. Start opens FirstOpen through the
 * same path.
 */
#include "game/core/MenuPanelManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/PlatformBridge.h"

namespace Game::GlobalComponent {

namespace {
MenuPanelManager::MapHighlightsHandler& MapHighlights() {
    // One handler shared by all managers, created on first use and empty until SetMapHighlights
    // fills it.
    static MenuPanelManager::MapHighlightsHandler handler;
    return handler;
}
}  // namespace

void MenuPanelManager::SetMapHighlights(MapHighlightsHandler handler) { MapHighlights() = std::move(handler); }

void MenuPanelManager::Close(engine::GameObject* panel) {
    if (panel) panel->SetActive(false);
}

void MenuPanelManager::PlayClick() {
    if (auto* source = GetComponent<engine::AudioSource>())
        if (source->IsActiveAndEnabled()) source->Play();
}

void MenuPanelManager::OpenPanel(engine::GameObject* panel) {
    if (!panel) {
        engine::Log::Error("MenuPanelManager: no panel to open");
        return;
    }
    // Returns before the click sound, so asking again for the open panel is silent.
    if (_currentPanelAnimator.Get() == panel) return;
    Close(_currentPanelAnimator.Get());
    panel->SetActive(true);
    _currentPanelAnimator = panel;
    PlayClick();
    // The panel is recognised by its object name, so renaming that object would stop the highlight
    // from being turned off.
    if (panel->Name() == "Map") {
        if (MapHighlights())
            MapHighlights()(false);
        else
            engine::Log::Warning("MenuPanelManager: no highlight manager; the map highlight is left as it is");
    }
}

void MenuPanelManager::SwitchPanel(engine::GameObject* panel) {
    if (!panel) {
        engine::Log::Error("MenuPanelManager: no panel to switch to");
        return;
    }
    if (_currentPanelAnimator.Get() == panel) {
        Close(panel);
        // With panel B open and A as FirstOpen, switching to B hides B and shows A. If A itself is
        // current, it is hidden and shown again.
        if (engine::GameObject* first = FirstOpen.Get()) {
            first->SetActive(true);
            _currentPanelAnimator = first;
        } else {
            engine::Log::Warning("MenuPanelManager: no first panel to return to");
            // Nothing is open now, so the record is cleared and a later OpenPanel of the same
            // panel is not taken for a repeat.
            _currentPanelAnimator = nullptr;
        }
    } else {
        Close(_currentPanelAnimator.Get());
        panel->SetActive(true);
        _currentPanelAnimator = panel;
    }
    PlayClick();
}

void MenuPanelManager::ResetSaves() {
    // The wipe itself writes back what a new game keeps and the data version.
    BaseProfile::ClearForNewGame();
}

void MenuPanelManager::ExitApplication() {
    if (const auto notify = PlatformBridge::Current().NotifyExit) notify();
}

void MenuPanelManager::Start() {
    // A panel opened before Start is kept instead of being replaced by the first one.
    if (FirstOpen.Get() && !_currentPanelAnimator.Get()) OpenPanel(FirstOpen.Get());
}

}  // namespace Game::GlobalComponent

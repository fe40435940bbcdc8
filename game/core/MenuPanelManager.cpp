#include "game/core/MenuPanelManager.h"

#include "game/economy/PlayerInfoManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/SyncStoredData.h"
#include "game/platform/SDKManager.h"

namespace Game::GlobalComponent {

namespace {
MenuPanelManager::MapHighlightsHandler& MapHighlights() {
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
    if (_currentPanelAnimator.Get() == panel) return;
    Close(_currentPanelAnimator.Get());
    panel->SetActive(true);
    _currentPanelAnimator = panel;
    PlayClick();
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
        if (engine::GameObject* first = FirstOpen.Get()) {
            first->SetActive(true);
            _currentPanelAnimator = first;
        } else {
            engine::Log::Warning("MenuPanelManager: no first panel to return to");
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
    // The wipe leaves no entry behind; the counters a new game keeps are written back here.
    const PlayerInfoManager::KeptInfo kept = PlayerInfoManager::ReadKeptInfo();
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    PlayerInfoManager::StoreKeptInfo(kept);
    // The wipe deletes the data version; a profile begun now is of the current version.
    SyncStoredData::RecordCurrentVersion();
}

void MenuPanelManager::ExitApplication() { SDKManager::Instance().NotifySDKExit(); }

void MenuPanelManager::Start() {
    if (FirstOpen.Get() && !_currentPanelAnimator.Get()) OpenPanel(FirstOpen.Get());
}

}  // namespace Game::GlobalComponent

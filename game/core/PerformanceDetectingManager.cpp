/*
 * Sends the player from the menu to the detection scene as long as the PerformanceDetected flag is
 * not stored. Start leaves the menu alone when the flag is true or when the run stores no result;
 * otherwise it takes the first panel away and loads the scene through the loader on its own
 * object.
 */
#include "game/core/PerformanceDetectingManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/BaseProfile.h"
#include "game/core/LoadSceneController.h"
#include "game/core/PerformanceDetecting.h"
#include "game/core/SystemSettingsList.h"

namespace Game::GlobalComponent {

void PerformanceDetectingManager::Start() {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    engine::Log::Errorf("AAAA {}", scene ? scene->Name() : std::string());
    isFirst = false;
    if (BaseProfile::ResolveValue<bool>(GlobalComponent::ToString(SystemSettingsList::PerformanceDetected), false)) return;
    // Such a run would never store the flag, so going on would lead from the menu to the detection
    // and back again without end.
    if (!PerformanceDetecting::StoresResult) {
        engine::Log::Info("PerformanceDetectingManager: this run draws nothing; the device is measured at a start with a window");
        return;
    }
    if (GlobalComponent::MenuPanelManager* panels = MenuPanelManager.Get()) {
        // The panel is hidden in case it is already open, and FirstOpen is emptied so that nothing
        // reading it later opens the panel while the scene loads.
        if (engine::GameObject* first = panels->FirstOpen.Get()) first->SetActive(false);
        panels->FirstOpen = nullptr;
    } else {
        engine::Log::Warning("PerformanceDetectingManager: no menu panel manager; the first panel stays");
    }
    if (LoadSceneController* loader = GetComponent<LoadSceneController>())
        loader->Load();
    else
        engine::Log::Error("PerformanceDetectingManager: no LoadSceneController on its object; the detection is skipped");
}

}  // namespace Game::GlobalComponent

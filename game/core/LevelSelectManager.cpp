/*
 * Awake builds the level buttons from stored records, and SelectLevel carries a choice through to
 * the game scene. Each button gets a callback that leads back to SelectLevel, which stores the
 * level in MApplication, opens the loading panel and schedules LoadLevel.
 */
#include "game/core/LevelSelectManager.h"

#include <string>

#include "engine/math/Vector3.h"
#include "engine/object/Message.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/LoadSceneController.h"
#include "game/core/LevelsProfile.h"

namespace Game::GlobalComponent {

void LevelSelectManager::RegisterMessages(engine::MessageTable& table) {
    table.Add("LoadLevel", &LevelSelectManager::LoadLevel);
}

void LevelSelectManager::Awake() {
    LevelInfo first = LevelsProfile::GetLevelInfo(1);
    // This comes before the loop so that the first button reads an available record. Only the flag
    // changes; the stars just read are written back with it.
    if (!first.IsAvailable()) {
        first.SetIsAvailable(true);
        LevelsProfile::SetLevelInfo(1, first);
    }
    LevelButtonController* prefab = LevelButtonPrefab.Get();
    if (!prefab) {
        if (LevelsCount > 0) engine::Log::Warning("LevelSelectManager: no level button template; no buttons are made");
        return;
    }
    // The callbacks hold a handle instead of a bare pointer, so a click that outlives this manager
    // finds null and does nothing.
    engine::Handle<LevelSelectManager> self(this);
    for (int32_t level = 1; level <= LevelsCount; ++level) {
        LevelButtonController* button = engine::Instantiate(prefab, GetTransform(), false);
        if (!button) {
            engine::Log::Errorf("LevelSelectManager: the level button template could not be copied for level {}",
                                level);
            // A failed copy costs only its own button; later ones keep their level numbers.
            continue;
        }
        button->GetTransform()->SetLocalScale(engine::Vector3(1, 1, 1));
        button->Init(
            [self](int32_t chosen) {
                if (LevelSelectManager* m = self.Get()) m->SelectLevel(chosen);
            },
            LevelsProfile::GetLevelInfo(level), level);
        button->GetGameObject()->SetActive(true);
    }
}

void LevelSelectManager::SelectLevel(int32_t level) {
    if (GameManager::ShowDebugs) engine::Log::Info("Selected level = " + std::to_string(level));
    // Stored before the load is scheduled, so the choice is in place when the game scene comes up.
    // A missing panel or panel manager is only logged, and the load still goes ahead.
    MApplication::CurrentLevel = level;
    if (GlobalComponent::MenuPanelManager* panels = MenuPanelManager.Get()) {
        if (LoadingPanel.Get())
            panels->OpenPanel(LoadingPanel.Get());
        else
            engine::Log::Error("LevelSelectManager: no loading panel in the scene");
    } else {
        engine::Log::Error("LevelSelectManager: no panel manager; the loading panel is not opened");
    }
    // The text must match the name given in RegisterMessages.
    Invoke("LoadLevel", 0.5f);
}

void LevelSelectManager::LoadLevel() {
    engine::SceneManager::LoadScene(Constants::SceneName(Constants::Scenes::Game));
}

}  // namespace Game::GlobalComponent

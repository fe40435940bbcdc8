#pragma once
// The level selection: level 1 is always open; one button per level from a template, and a
// chosen level leads into the game scene behind the loading panel.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/LevelButtonController.h"
#include "game/core/MenuPanelManager.h"

namespace Game::GlobalComponent {

class LevelSelectManager : public engine::Behaviour {
public:
    engine::Handle<GlobalComponent::MenuPanelManager> MenuPanelManager;
    engine::Handle<engine::GameObject> LoadingPanel;
    engine::Handle<LevelButtonController> LevelButtonPrefab;
    int32_t LevelsCount = 0;

    static void RegisterMessages(engine::MessageTable& table);

    void SelectLevel(int32_t level);
    // The delayed "LoadLevel": the game scene, loaded at once.
    void LoadLevel();

    void Awake() override;
};

}  // namespace Game::GlobalComponent

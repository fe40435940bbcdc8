#pragma once
// The front end's actions: a new game after a confirmation that warns the progress will be
// wiped, continuing the saved game, the tutorial panel and the exit through the platform
// bridge. Every link is set in the scene and may be missing: that is logged and skipped.
#include <string_view>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/LoadSceneController.h"
#include "game/core/MenuPanelManager.h"

namespace Game::UI {

class UIMenu : public engine::Behaviour {
public:
    static constexpr std::string_view NewGameHeader = "新的游戏";
    static constexpr std::string_view NewGameWarning =
        "开始新的游戏将清除当前的全部进度：金钱和钻石归零，所有武器、服装、车辆、弹药和物品都将被清空，"
        "所有任务恢复到初始状态，角色的等级和经验归零，已学会的技能也将被清除。\\n确定要开始新的游戏吗？";

    engine::Handle<engine::GameObject> TutorialPanel;
    engine::Handle<GlobalComponent::MenuPanelManager> PanelManager;
    engine::Handle<GlobalComponent::LoadSceneController> SceneController;
    engine::Handle<engine::GameObject> LoadingPanel;
    engine::Handle<engine::GameObject> Background1, Background2;

    void OpenTutorial();
    void CloseTutorial();
    // Asks first; the wipe and the load run only on yes.
    void StartNewGame();
    // The yes answer: tracking point, wipe, loading panel, then the game scene. Without a
    // panel manager (which does the wipe) nothing is started.
    void NewGame();
    // The saved game goes on: the same loading path without the wipe.
    void ContinueGame();
    void LocalCloseApp();
    // Only logs.
    void CloseApplication();

private:
    void ShowLoading();
};

}  // namespace Game::UI

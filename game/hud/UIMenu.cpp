/*
 * Carries out the main menu's choices. A new game passes through a confirmation, then a wipe of
 * the saves, and joins the continued game in ShowLoading, which opens the loading panel and starts
 * the scene load. A new game stops when the dialog or the panel manager is missing, because the
 * wipe depends on them; elsewhere a missing link costs just its own step.
 */
#include "game/hud/UIMenu.h"

#include <string>

#include "engine/platform/Log.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/platform/SDKManager.h"

namespace Game::UI {

using GlobalComponent::SDKManager;

void UIMenu::OpenTutorial() {
    if (engine::GameObject* panel = TutorialPanel.Get())
        panel->SetActive(true);
    else
        engine::Log::Error("UIMenu: no tutorial panel in the scene");
}

void UIMenu::CloseTutorial() {
    if (engine::GameObject* panel = TutorialPanel.Get())
        panel->SetActive(false);
    else
        engine::Log::Error("UIMenu: no tutorial panel in the scene");
}

void UIMenu::StartNewGame() {
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!dialog) {
        // Never wipe the progress without the player's answer.
        engine::Log::Error("UIMenu: no yes/no dialog in the scene; the new game is not offered");
        return;
    }
    // The yes answer may arrive after the menu is destroyed; the handle then makes it do nothing.
    engine::Handle<UIMenu> self(this);
    // No handler is given for the no answer, so refusing leaves the saves as they are.
    dialog->DisplayOffer(NewGameHeader, NewGameWarning,
                         [self] {
                             if (UIMenu* menu = self.Get()) menu->NewGame();
                         },
                         nullptr, false);
}

void UIMenu::NewGame() {
    GlobalComponent::MenuPanelManager* panels = PanelManager.Get();
    if (!panels) {
        // Loading the old progress under the name of a new game would be worse than nothing.
        engine::Log::Error("UIMenu: no panel manager; the new game can not wipe the progress and is not started");
        return;
    }
    SDKManager::Instance().RecoredPoint(SDKManager::SDKPOINT_TYPE::NEW_GAME, "");
    // The wipe must come before ShowLoading, or the game scene could start from the old progress.
    panels->ResetSaves();
    ShowLoading();
}

void UIMenu::ContinueGame() {
    // The controller's Recored call comes before the load starts, and a new game does not make it.
    if (GlobalComponent::LoadSceneController* controller = SceneController.Get()) controller->Recored();
    ShowLoading();
}

// The steps do not depend on each other: without a loading panel the scene is still loaded, and
// without a controller the panel still opens.
void UIMenu::ShowLoading() {
    if (GlobalComponent::MenuPanelManager* panels = PanelManager.Get()) {
        if (LoadingPanel.Get())
            panels->OpenPanel(LoadingPanel.Get());
        else
            engine::Log::Error("UIMenu: no loading panel in the scene");
    } else {
        engine::Log::Error("UIMenu: no panel manager; the loading panel is not opened");
    }
    if (GlobalComponent::LoadSceneController* controller = SceneController.Get())
        controller->Load();
    else
        engine::Log::Error("UIMenu: no scene controller; the game scene is not loaded");
    // The backgrounds are swapped even if neither the panel nor the load could be started.
    if (engine::GameObject* b = Background1.Get()) b->SetActive(false);
    if (engine::GameObject* b = Background2.Get()) b->SetActive(true);
}

void UIMenu::LocalCloseApp() {
    if (GlobalComponent::MenuPanelManager* panels = PanelManager.Get())
        panels->ExitApplication();
    else
        engine::Log::Error("UIMenu: no panel manager; the exit notice is not sent");
}

void UIMenu::CloseApplication() {
    // A menu without a game object is logged with an empty name.
    const std::string name = GetGameObject() ? GetGameObject()->Name() : std::string();
    engine::Log::Error("UIMenu - CloseApplication - base.name = " + name);
}

}  // namespace Game::UI

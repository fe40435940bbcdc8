/*
 * Turns a request left in the static MenuState into the panel manager's FirstOpen, and resets the
 * time scale whether or not there is a request.
 */
#include "game/core/MenuPreSetter.h"

#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/core/LoadSceneController.h"

namespace Game::GlobalComponent {

void MenuPreSetter::Awake() {
    engine::Time::SetTimeScale(1);
    if (MApplication::MenuState != Constants::MenuState::Levels) return;
    if (auto* panels = MenuPanelManager.Get())
        panels->FirstOpen = LevelsPanel;
    else
        engine::Log::Warning("MenuPreSetter: no menu panel manager; the levels panel is not opened first");
    // Cleared even when no manager was found, so a failed request does not linger into the next
    // menu load.
    MApplication::MenuState = Constants::MenuState::None;
}

}  // namespace Game::GlobalComponent

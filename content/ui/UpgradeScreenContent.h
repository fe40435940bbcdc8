#pragma once
// The upgrade screen opened from the pause panel: the stats in seven groups, each row with
// the stat's name, level bar, level, value and a button that spends one upgrade point.
#include "engine/object/Handle.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Game::GlobalComponent {
class MenuPanelManager;
}  // namespace Game::GlobalComponent

namespace Game::UI {

// Adds the screen (hidden) under canvas; its back button reopens the pause panel.
engine::GameObject* AddUpgradeScreen(engine::GameObject* canvas,
                                     engine::Handle<GlobalComponent::MenuPanelManager> panels,
                                     engine::Handle<engine::GameObject> pausePanel);

}  // namespace Game::UI

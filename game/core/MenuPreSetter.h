#pragma once
// Menu entry: lifts a pause left over from the game and opens the levels panel first when
// the last load asked for it (once).
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/MenuPanelManager.h"

namespace Game::GlobalComponent {

using MenuPanelManagerType = MenuPanelManager;

class MenuPreSetter : public engine::Behaviour {
public:
    engine::Handle<MenuPanelManagerType> MenuPanelManager;
    engine::Handle<engine::GameObject> LevelsPanel;

    void Awake() override;
};

}  // namespace Game::GlobalComponent

#pragma once
// Menu-side check: on the first menu start of a run, when the device has not been measured
// yet, load the performance detection scene through the LoadSceneController on this object.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/MenuPanelManager.h"

namespace Game::GlobalComponent {

class PerformanceDetectingManager : public engine::Behaviour {
public:
    engine::Handle<GlobalComponent::MenuPanelManager> MenuPanelManager;
    static inline bool isFirst = true;
    void Start() override;
};

}  // namespace Game::GlobalComponent

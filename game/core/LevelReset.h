#pragma once
// A button that reloads the current scene.
#include "engine/object/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Game::GlobalComponent {

class LevelReset : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;
};

}  // namespace Game::GlobalComponent

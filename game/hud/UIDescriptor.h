#pragma once
// The tooltip: shown beside a UI element, on the side facing the screen's centre, and hidden
// after a while of real time (it also runs out while the game is paused).
#include <string_view>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Singletons.h"

namespace Game::UI {

class UIDescriptor : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> Container;
    engine::Handle<engine::Text> DescriptionText;

    // The one created last; none when there is none.
    static UIDescriptor* Instance();

    void ShowInfo(engine::RectTransform* element, std::string_view description, float showedTime);
    void HideInfo();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine HideAfter(float seconds);
    engine::RoutineHandle timer_;
    static Game::GlobalComponent::SceneSlot<UIDescriptor> instance;
};

}  // namespace Game::UI

#pragma once
// Glowing frames over HUD buttons that quest tasks switch on and off. For now the leave-vehicle
// button's, which the get-out request switches off.
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class UIHighlightsManager : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> m_ExitCarButton;

    // The scene's manager, or none.
    static UIHighlightsManager* Instance();
    static bool InstanceExist() { return Instance() != nullptr; }

    void ActivateExitCarButtonHighlights(bool value);

    void Awake() override;
    void OnDestroy() override;

private:
    static SceneSlot<UIHighlightsManager> instance;
};

}  // namespace Game::GlobalComponent

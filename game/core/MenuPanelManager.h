#pragma once
// Switches the full-screen panels of a screen, one open at a time, with a click sound. Panels
// are switched by activation (the screens carry no panel animators).
#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"

namespace Game::GlobalComponent {

class MenuPanelManager : public engine::Behaviour {
public:
    static constexpr const char* AnimKey = "Open";

    engine::Handle<engine::GameObject> FirstOpen;

    // The map highlight switch of the trainings; without one, opening "Map" logs and skips it.
    using MapHighlightsHandler = std::function<void(bool)>;
    static void SetMapHighlights(MapHighlightsHandler handler);

    void OpenPanel(engine::GameObject* panel);
    void SwitchPanel(engine::GameObject* panel);
    engine::GameObject* GetCurrentPanel() const { return _currentPanelAnimator.Get(); }
    // The new-game wipe; the current data version is recorded again afterwards.
    void ResetSaves();
    void ExitApplication();

    void Start() override;

private:
    void Close(engine::GameObject* panel);
    void PlayClick();
    engine::Handle<engine::GameObject> _currentPanelAnimator;
};

}  // namespace Game::GlobalComponent

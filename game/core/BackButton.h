#pragma once
// Back buttons of the screens; the modal screens switch the shared flag around themselves.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"

namespace Game::GlobalComponent {

class BackButton : public engine::Behaviour {
public:
    static bool BackButtonsActive() { return backButtonsActive_; }
    static void ChangeBackButtonsStatus(bool active) { backButtonsActive_ = active; }

    engine::Button* GetButton() const { return button_.Get(); }

    void Awake() override;

private:
    engine::Handle<engine::Button> button_;
    static inline bool backButtonsActive_ = true;
};

}  // namespace Game::GlobalComponent

#pragma once
// One graphics-quality button of the settings screen: chooses its level and shows whether
// that level is the current one.
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/QualityManager.h"

namespace Game::GlobalComponent {

class QualityButton : public engine::Behaviour {
public:
    bool ApplyNow = false;
    QualityLvls QualityLvl = QualityLvls::Low;
    engine::Handle<engine::GameObject> OnStateObject, OffStateObject;

    QualityButton() = default;
    // A copy subscribes in its own creation step.
    QualityButton(const QualityButton&) = default;

    // Bound to the button's click.
    void SetQualityLvl();
    void UpdateButtonState();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    struct Runtime {
        bool subscribed = false;
    };
    engine::NotCopied<Runtime> runtime_;
};

}  // namespace Game::GlobalComponent

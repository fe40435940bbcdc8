#pragma once
// The far-clip slider of the settings screen (150..650 m), refreshed from the stored value.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/ui/Slider.h"

namespace Game::GlobalComponent {

class QualitySlider : public engine::Behaviour {
public:
    bool ApplyNow = false;
    engine::Handle<engine::Slider> slider;

    QualitySlider() = default;
    // A copy finds its own slider and subscribes in its own creation step.
    QualitySlider(const QualitySlider&) = default;

    // Bound to the slider's change. Without a quality manager in the scene the value is
    // stored for the next game start (and the missing manager logged).
    void ChangeValue(float value);
    void UpdateSlider();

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

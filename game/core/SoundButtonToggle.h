#pragma once
// The on/off toggle of a volume channel: off stores volume 0, on restores the volume (half
// when it was 0) and moves a linked slider along.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/ui/Slider.h"
#include "game/core/SoundManager.h"

namespace Game::GlobalComponent {

class SoundButtonToggle : public engine::Behaviour {
public:
    static constexpr float RestoredVolume = 0.5f;

    engine::Handle<engine::Slider> ValueSlider;
    SoundManager::SoundType Type = SoundManager::SoundType::Sound;

    // Bound to the toggle's change.
    void ToggleAction(bool isChecked);
    // The channel's volume changed: the toggle shows whether it is audible.
    void ValueChanged(float v);

    void Awake() override;
    void Start() override;
};

}  // namespace Game::GlobalComponent

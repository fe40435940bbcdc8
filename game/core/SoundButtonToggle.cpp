#include "game/core/SoundButtonToggle.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Toggle.h"

namespace Game::GlobalComponent {

void SoundButtonToggle::Awake() {
    SoundManager::instance().AddValueChangeByType(Type, engine::Bind(this, &SoundButtonToggle::ValueChanged));
}

void SoundButtonToggle::Start() { ValueChanged(SoundManager::instance().GetValueByType(Type)); }

void SoundButtonToggle::ValueChanged(float v) {
    if (!GetGameObject()) return;
    // Silently: the listener runs before the channel stores the new volume, so a toggle
    // action from here would read the old one and overwrite what the player just set.
    if (engine::Toggle* toggle = GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(v > 0);
}

void SoundButtonToggle::ToggleAction(bool isChecked) {
    SoundManager& sounds = SoundManager::instance();
    float value = 0;
    if (isChecked) {
        value = sounds.GetValueByType(Type);
        if (value <= 0) value = RestoredVolume;
    }
    sounds.SetValueByType(value, Type);
    engine::Slider* slider = ValueSlider.Get();
    if (!slider) return;
    if (!isChecked && slider->Value() > 0)
        slider->SetValue(0);
    else if (isChecked && slider->Value() == 0)
        slider->SetValue(value);
}

}  // namespace Game::GlobalComponent

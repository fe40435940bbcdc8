#include "game/core/SoundSliderController.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Slider.h"

namespace Game::GlobalComponent {

void SoundSliderController::Awake() {
    engine::Slider* slider = GetComponent<engine::Slider>();
    if (!slider) {
        engine::Log::Warning("SoundSliderController: no slider on " + GetGameObject()->Name());
        return;
    }
    // Display only: the screen's LocalSoundManager re-sends the stored volumes at its start.
    slider->SetValueWithoutNotify(SoundManager::instance().GetValueByType(SoundType));
}

}  // namespace Game::GlobalComponent

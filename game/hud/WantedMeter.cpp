/*
 * Colours a row of star images from the star slider: enabling subscribes and reads the value once,
 * each change recolours the row, and disabling unsubscribes.
 */
#include "game/hud/WantedMeter.h"

#include <algorithm>
#include <cmath>

namespace Game::UI {

void WantedMeter::ShowStars(int32_t count) {
    lit_ = std::clamp<int32_t>(count, 0, int32_t(Stars.size()));
    for (int32_t i = 0; i < int32_t(Stars.size()); ++i)
        if (engine::Image* star = Stars[size_t(i)].Get()) star->SetColor(i < lit_ ? LitColor : DimColor);
}

// With five stars, 2.6 rounds to 3, 0.6 gives 0 because it is below 1, and 99 is capped to 5
// before the conversion.
void WantedMeter::OnStarsChanged(float value) {
    // The slider holds whole numbers; a NaN or negative value lights nothing.
    ShowStars(value >= 1.0f ? int32_t(std::lround(std::min(value, float(Stars.size())))) : 0);
}

void WantedMeter::OnEnable() {
    if (engine::Slider* s = StarsSlider.Get()) {
        s->OnValueChanged().AddListener(this, &WantedMeter::OnStarsChanged);
        OnStarsChanged(s->Value());
    } else {
        ShowStars(0);
    }
}

void WantedMeter::OnDisable() {
    if (engine::Slider* s = StarsSlider.Get()) s->OnValueChanged().RemoveListener(this, &WantedMeter::OnStarsChanged);
}

}  // namespace Game::UI

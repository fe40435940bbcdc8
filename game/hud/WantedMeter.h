#pragma once
// The wanted meter of the game screen: a row of star images lit up to the value of the star
// slider that the factions manager sets from the police standing; unlit stars are dimmed.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace Game::UI {

class WantedMeter : public engine::Behaviour {
public:
    engine::Handle<engine::Slider> StarsSlider;
    std::vector<engine::Handle<engine::Image>> Stars;
    engine::Color LitColor{1.0f, 0.82f, 0.15f, 1.0f};
    engine::Color DimColor{0.15f, 0.15f, 0.18f, 0.45f};

    // The number of stars lit now.
    int32_t LitStars() const { return lit_; }
    // Lights the first count stars (at most all) and dims the rest.
    void ShowStars(int32_t count);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStarsChanged(float value);

    int32_t lit_ = 0;
};

}  // namespace Game::UI

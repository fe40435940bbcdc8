#pragma once
// A gauge shown as a slider bar (fill = current / max, scaled by fillAmountPercent) that
// blinks on every change: the blinking image takes the colour and the animator its "Blink"
// trigger. A blink asked for while the bar is hidden plays when it is next enabled.
#include "engine/animation/Animator.h"
#include "engine/math/Color.h"
#include "engine/object/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/economy/CharacterStatDisplay.h"

namespace Game::Character::Stats {

class StatBar : public CharacterStatDisplay {
public:
    bool DoSetColor = false;
    engine::Color BarColor = engine::Color::White();
    float fillAmountPercent = 1;
    engine::Handle<engine::Image> fillImage;
    engine::Handle<engine::Slider> slider;
    bool DoBlink = true;
    engine::Handle<engine::Animator> BlinkingAnimator;
    engine::Handle<engine::Image> blinkingImage;
    // A blink waits for the bar to be enabled again.
    bool delayedBlink = false;
    // The change that set off the last blink.
    float dx = 0;

    // Finds the slider (on this object or below; without one the bar disables itself), tints
    // its fill with BarColor when DoSetColor, and names the blinking parts it lacks.
    void Awake() override;
    void OnEnable() override;
    void UpdateDisplayValue() override;
    void OnChanged(float amount) override;

    void Blink(const engine::Color& blinkingColor);
    void BlinkRed() { Blink(engine::Color::Red()); }
    void BlinkGreen() { Blink(engine::Color::Green()); }

private:
    void FireBlink();
};

}  // namespace Game::Character::Stats

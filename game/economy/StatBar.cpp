/*
 * Shows a gauge's current and max values on a slider and plays a blink when the value changes.
 * Awake fills in missing handles from the child objects and draws once; later draws go through
 * UpdateDisplayValue, while OnChanged records the amount and hands over to Blink. Blink tints its
 * image first, then either fires the animator trigger or sets delayedBlink, which OnEnable uses
 * up.
 */
#include "game/economy/StatBar.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"

namespace Game::Character::Stats {

void StatBar::Awake() {
    if (!slider.Get()) slider = engine::Handle<engine::Slider>(GetComponentInChildren<engine::Slider>(true));
    engine::Slider* s = slider.Get();
    if (!s) {
        engine::Log::Error("Can't find Slider");
        SetEnabled(false);
        return;
    }
    if (DoSetColor) {
        if (engine::RectTransform* fill = s->FillRect()) {
            if (!fillImage.Get()) fillImage = engine::Handle<engine::Image>(fill->GetGameObject()->GetComponent<engine::Image>());
            if (engine::Image* image = fillImage.Get())
                image->SetColor(BarColor);
            else
                engine::Log::Error("Can't set the color because can't find Image");
        } else {
            engine::Log::Error("Can't set the color because fillRect is null");
        }
    }
    if (DoBlink) {
        if (!BlinkingAnimator.Get())
            BlinkingAnimator = engine::Handle<engine::Animator>(GetComponentInChildren<engine::Animator>(true));
        if (!BlinkingAnimator.Get()) engine::Log::Error("Can't find blinkingAnimator");
        if (DoSetColor && !blinkingImage.Get()) engine::Log::Error("Can't find blinkingImage");
    }
    // A value set before the bar woke is shown now.
    UpdateDisplayValue();
}

void StatBar::OnEnable() {
    if (!delayedBlink) return;
    // One flag holds the wait, so three blinks asked for while the bar is disabled play as one.
    delayedBlink = false;
    FireBlink();
}

void StatBar::UpdateDisplayValue() {
    engine::Slider* s = slider.Get();
    if (!s) return;
    // The ratio is clamped before it is scaled: current 150 of max 100 with fillAmountPercent 0.5
    // sets the slider to 0.5, not 0.75. A max of zero or less shows an empty bar instead of
    // dividing by it.
    const float ratio = max > 0 ? std::clamp(current / max, 0.0f, 1.0f) : 0.0f;
    s->SetValue(ratio * fillAmountPercent);
}

void StatBar::OnChanged(float amount) {
    dx = amount;
    if (DoBlink) Blink(BarColor);
}

void StatBar::Blink(const engine::Color& blinkingColor) {
    if (DoSetColor)
        if (engine::Image* image = blinkingImage.Get()) {
            // Transparent: the blink animation raises the alpha.
            engine::Color c = blinkingColor;
            c.a = 0;
            image->SetColor(c);
        }
    if (!IsActiveAndEnabled()) {
        delayedBlink = true;
        return;
    }
    FireBlink();
}

void StatBar::FireBlink() {
    if (engine::Animator* a = BlinkingAnimator.Get()) a->SetTrigger("Blink");
}

}  // namespace Game::Character::Stats

/*
 * Runs one power-up's countdown on screen. Setup binds the row and copies the time left, then each
 * frame counts that copy down by itself and returns to the power-up's own count when the two drift
 * too far apart. Show turns the copy into text and fill, touching the text only when needed. A row
 * without a power-up stays idle.
 */
#include "game/hud/PowerUpTimeStatusItem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/object/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/GameItemPowerUp.h"
#include "game/hud/UIDescriptor.h"

namespace Game::UI {

namespace {
struct Clock {
    int32_t minutes;
    int32_t seconds;
};
// Rounds down and stops at zero: 125.7 gives 2 minutes 5 seconds, and -0.3 gives 0 and 0.
Clock Split(float remaining) {
    const int32_t whole = int32_t(std::floor(std::max(remaining, 0.0f)));
    return {whole / 60, whole % 60};
}
}  // namespace

// 125.7 gives "2m" and 7.2 gives "07".
std::string PowerUpTimeStatusItem::TimeText(float remaining) {
    const Clock c = Split(remaining);
    return c.minutes >= 1 ? fmt::format("{}m", c.minutes) : fmt::format("{:02}", c.seconds);
}

void PowerUpTimeStatusItem::Setup(Items::GameItemPowerUp* powerUp) {
    CurrentPowerUp = powerUp;
    if (!powerUp) return;
    if (engine::Image* image = ShowedImage.Get()) image->SetSprite(powerUp->ShopVariables.ItemIcon);
    remainingTime = float(powerUp->RemainingDuration);
    // Split never yields -1, so the first Show after a reuse writes the text even if the time
    // matches the previous one.
    lastMinutes = lastSeconds = -1;
    Show();
}

void PowerUpTimeStatusItem::Update() {
    const Items::GameItemPowerUp* powerUp = CurrentPowerUp.Get();
    if (!powerUp) return;
    remainingTime -= engine::Time::DeltaTime();
    // With 20 left here and 25 on the power-up the gap is 5, above 4, so the row jumps to 25;
    // smaller gaps are left alone to keep the countdown smooth.
    if (std::abs(remainingTime - float(powerUp->RemainingDuration)) > MaxTimeDiff)
        remainingTime = float(powerUp->RemainingDuration);
    Show();
}

void PowerUpTimeStatusItem::Show() {
    const Items::GameItemPowerUp* powerUp = CurrentPowerUp.Get();
    if (!powerUp) return;
    const Clock c = Split(remainingTime);
    // Rewritten only when the number shown changes.
    const bool changed = c.minutes >= 1 ? c.minutes != lastMinutes : (lastMinutes != 0 || c.seconds != lastSeconds);
    // Going from 61 to 59 seconds, the old minute count of 1 forces a rewrite from "1m" to "59".
    if (changed) {
        if (engine::Text* text = TimerText.Get()) text->SetText(TimeText(remainingTime));
        lastMinutes = c.minutes;
        lastSeconds = c.seconds;
    }
    if (engine::Image* filler = Filler.Get()) {
        const float duration = float(powerUp->Duration);
        // 15 of 60 seconds left fills 0.75; a duration of zero counts as run out and fills
        // completely, which also avoids the division.
        filler->SetFillAmount(1 - (duration > 0 ? std::clamp(remainingTime / duration, 0.0f, 1.0f) : 0.0f));
    }
}

void PowerUpTimeStatusItem::OnPointerClick(engine::PointerEventData&) {
    const Items::GameItemPowerUp* powerUp = CurrentPowerUp.Get();
    UIDescriptor* descriptor = UIDescriptor::Instance();
    if (!ShowDescriptionOnClick || !powerUp || !descriptor) return;
    // The tooltip shows minutes and seconds together, such as (02:05), where the row shows just
    // one of them.
    const Clock c = Split(remainingTime);
    descriptor->ShowInfo(engine::RectTransform::Of(GetGameObject()),
                         fmt::format("{} ({:02}:{:02})", powerUp->ShopVariables.Description, c.minutes, c.seconds),
                         DescriptionShowedTime);
}

}  // namespace Game::UI

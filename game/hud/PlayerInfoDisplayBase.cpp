/*
 * Binds HUD widgets to the player's counters. On start each widget subscribes to its counter and
 * then reads the current value once through the same path as later changes, so it is right before
 * the first change arrives. The displays store the value and redraw, while the button turns its
 * own object on or off.
 */
#include "game/hud/PlayerInfoDisplayBase.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "game/economy/LevelManager.h"
#include "game/economy/PlayerInfoManager.h"

namespace Game::UI {

using GlobalComponent::PlayerInfoManager;

void PlayerInfoDisplayBase::Start() {
    PlayerInfoManager* m = PlayerInfoManager::Instance();
    if (!m) {
        engine::Log::Error("PlayerInfoDisplay: no PlayerInfoManager; the counter is not shown");
        return;
    }
    // The callback holds a handle, not this, so a change reported after the display is gone does
    // nothing.
    engine::Handle<PlayerInfoDisplayBase> self(this);
    m->AddOnValueChangedEvent(GetInfoType(), *this, [self](int32_t v) {
        if (PlayerInfoDisplayBase* d = self.Get()) d->OnChanged(v);
    });
    OnChanged(m->GetInfoValue(GetInfoType()));
}

void PlayerInfoDisplayBase::OnChanged(int32_t value) {
    InfoValue = value;
    Display();
}

void PlayerIntInfoDisplay::Display() {
    if (engine::Text* t = TextLink.Get()) t->SetText(BeforeText + std::to_string(InfoValue));
}

void PlayerExperienceDisplay::Display() {
    GlobalComponent::LevelManager* lm = GlobalComponent::LevelManager::Instance();
    // With 250 points and 400 needed the text is "250/400"; without a level manager the need is 0
    // and the text is "250/".
    const int32_t need = lm ? lm->ExpForNextLevel : 0;
    // "#" formatting: an amount of 0 shows nothing after the slash.
    if (engine::Text* t = TextLink.Get())
        t->SetText(std::to_string(InfoValue) + "/" + (need == 0 ? std::string() : std::to_string(need)));
    if (engine::Slider* s = SliderLink.Get()) {
        // The maximum goes first, so that the value is set against the new range.
        s->SetMaxValue(static_cast<float>(need));
        s->SetValue(static_cast<float>(InfoValue));
    }
}

void LevelUpedButton::Start() {
    PlayerInfoManager* m = PlayerInfoManager::Instance();
    if (!m) {
        GetGameObject()->SetActive(false);
        return;
    }
    engine::Handle<LevelUpedButton> self(this);
    m->AddOnValueChangedEvent(GlobalComponent::PlayerInfoType::UpgradePoints, *this, [self](int32_t v) {
        if (LevelUpedButton* b = self.Get()) b->Refresh(v);
    });
    Refresh(m->GetInfoValue(GlobalComponent::PlayerInfoType::UpgradePoints));
}

// The button switches off its own object, so it comes back through the subscription made in Start,
// not through a per-frame check.
void LevelUpedButton::Refresh(int32_t points) { GetGameObject()->SetActive(points > 0); }

}  // namespace Game::UI

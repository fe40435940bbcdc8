/*
 * Declares a small template-method family: the base subscribes and stores the value, while a
 * subclass names the counter and draws it. The level-up button stands apart because it shows or
 * hides itself instead of drawing a number.
 */
#pragma once
// Counter displays bound to the player's counters: each shows its counter on creation and on
// every change.
#include <cstdint>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/economy/PlayerInfoType.h"

namespace Game::UI {

class PlayerInfoDisplayBase : public engine::Behaviour {
public:
    // The last value received; it is set before Display runs, so drawing code can rely on it.
    int32_t InfoValue = 0;

    // Asked for both the subscription and the first read, so it must give the same answer
    // throughout Start.
    virtual GlobalComponent::PlayerInfoType GetInfoType() const = 0;
    virtual void Display() = 0;

    void Start() override;

private:
    void OnChanged(int32_t value);
};

class PlayerIntInfoDisplay : public PlayerInfoDisplayBase {
public:
    // Must be set before Start, as a later change does not move the subscription.
    GlobalComponent::PlayerInfoType InfoType = GlobalComponent::PlayerInfoType::Money;
    engine::Handle<engine::Text> TextLink;
    std::string BeforeText;

    GlobalComponent::PlayerInfoType GetInfoType() const override { return InfoType; }
    void Display() override;
};

class PlayerExperienceDisplay : public PlayerInfoDisplayBase {
public:
    engine::Handle<engine::Slider> SliderLink;
    engine::Handle<engine::Text> TextLink;

    GlobalComponent::PlayerInfoType GetInfoType() const override { return GlobalComponent::PlayerInfoType::Experience; }
    void Display() override;
};

// Shown exactly while upgrade points wait.
class LevelUpedButton : public engine::Behaviour {
public:
    void Start() override;

private:
    void Refresh(int32_t points);
};

}  // namespace Game::UI

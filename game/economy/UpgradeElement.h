#pragma once
// One row of the upgrade screen: a stat with its level bar, level text, value and the button
// that asks to spend a point on it.
#include <cstdint>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/economy/StatsList.h"
#include "game/economy/UpgradeManager.h"

namespace Game::Shop {

class UpgradeElement : public engine::Behaviour {
public:
    PanelsList panel = PanelsList::none;
    StatsList stat = StatsList::none;
    engine::Handle<engine::Image> ButtonImage;
    engine::Handle<engine::Slider> progressBar;
    engine::Handle<engine::Text> tips;
    // The stat's current value, when the row shows it.
    engine::Handle<engine::Text> valueText;
    int32_t MaxLev = 5;

    // Asks for confirmation, then upgrades; nothing when the stat cannot be raised.
    void Upgrade();
    void UpgradeConfirm();
    void SwitchButton();
    bool IsCanRaise() const;

    // Shows the level on the bar and the tips, and the stat's value.
    void ShowLevel(int32_t level);
    // White when the stat can be raised, dimmed otherwise.
    void UpdateButton();
    // The text of the row's "Name" child, empty without one.
    std::string ShownName() const;

    void Start() override;
    void OnEnable() override;
};

}  // namespace Game::Shop

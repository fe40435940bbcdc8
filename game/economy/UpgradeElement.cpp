/*
 * Shows one stat's level and value and carries a press through to the spending of a point. Upgrade
 * checks IsCanRaise and opens the dialog, whose confirmation reaches UpgradeConfirm and then the
 * UpgradeManager, which calls back ShowLevel on success. Start also subscribes to the upgrade
 * points, so a change made elsewhere refreshes this button too.
 */
#include "game/economy/UpgradeElement.h"

#include <fmt/format.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/UniversalYesNoPanel.h"

namespace Game::Shop {

using GlobalComponent::PlayerInfoManager;

// The cap tested is StatsMas::MaxLevel; the row's own MaxLev affects the display alone. Without a
// manager the player level sets no limit.
bool UpgradeElement::IsCanRaise() const {
    if (PlayerInfoManager::UpgradePoints() < 1) return false;
    if (StatsManager::GetStat(stat) >= StatsMas::MaxLevel) return false;
    UpgradeManager* manager = UpgradeManager::Instance();
    return !manager || manager->EnoughLevelForStatUping(*this);
}

std::string UpgradeElement::ShownName() const {
    engine::Transform* child = GetGameObject()->GetTransform()->Find("Name");
    engine::Text* text = child ? child->GetGameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : std::string();
}

void UpgradeElement::Upgrade() {
    if (!IsCanRaise()) return;
    UI::UniversalYesNoPanel* dialog = UI::UniversalYesNoPanel::Instance();
    // The dialog can outlast this row, so the callback holds a handle and does nothing once the
    // row is gone.
    const engine::Handle<UpgradeElement> self(this);
    auto confirm = [self] {
        if (UpgradeElement* e = self.Get()) e->UpgradeConfirm();
    };
    // Without the dialog (a screen built on its own) the press is the confirmation.
    if (!dialog) return confirm();
    dialog->DisplayOffer(fmt::format("是否消耗{}点技能点提升“{}”技能？", 1, ShownName()), "你确定吗？", confirm,
                         nullptr, false);
}

void UpgradeElement::UpgradeConfirm() {
    // The manager checks points and levels again, as they may have changed while the dialog was
    // open.
    if (UpgradeManager* manager = UpgradeManager::Instance()) manager->Upgrade(*this);
    // Needed even with points left, because the new level may be the last one or require a higher
    // player level.
    UpdateButton();
}

void UpgradeElement::SwitchButton() {
    if (UpgradeManager* manager = UpgradeManager::Instance()) manager->SwitchBackground(panel);
}

void UpgradeElement::ShowLevel(int32_t level) {
    if (engine::Slider* bar = progressBar.Get()) {
        bar->SetMaxValue(float(MaxLev));
        // Set without notifying, so that showing a level does not act like the user moving the
        // slider.
        bar->SetValueWithoutNotify(float(level));
    }
    if (engine::Text* t = tips.Get()) t->SetText(fmt::format("{}/{}", level, MaxLev));
    if (engine::Text* t = valueText.Get()) {
        const StatsManager* stats = StatsManager::Instance();
        t->SetText(stats ? fmt::format("{:g}", stats->GetPlayerStat(stat)) : std::string());
    }
}

void UpgradeElement::UpdateButton() {
    if (engine::Image* image = ButtonImage.Get())
        image->SetColor(IsCanRaise() ? engine::Color(1, 1, 1, 1) : engine::Color(1, 1, 1, 0.3f));
}

void UpgradeElement::Start() {
    ShowLevel(StatsManager::GetStat(stat));
    if (PlayerInfoManager* info = PlayerInfoManager::Instance()) {
        const engine::Handle<UpgradeElement> self(this);
        info->AddOnValueChangedEvent(GlobalComponent::PlayerInfoType::UpgradePoints, *this, [self](int32_t) {
            if (UpgradeElement* e = self.Get()) e->UpdateButton();
        });
    }
    UpdateButton();
}

// The stat may have changed while the row was hidden, so it is read afresh each time the row is
// enabled.
void UpgradeElement::OnEnable() {
    ShowLevel(StatsManager::GetStat(stat));
    UpdateButton();
}

}  // namespace Game::Shop

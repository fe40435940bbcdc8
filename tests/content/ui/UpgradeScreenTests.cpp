// The upgrade screen as the pause panel opens it: rows per stat group, and a point spent on
// stamina through the confirmation dialog.
#include <string>

#include <gtest/gtest.h>

#include "content/character/UpgradeListContent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "tests/game/hud/GameScreenFixture.h"

namespace {

using Game::GlobalComponent::PlayerInfoManager;
using Game::Shop::StatsList;
using Game::Shop::StatsManager;

// Drives the built screen by pressing buttons at object paths and reads the outcome back from
// text, image and active state, so the hierarchy names are part of what is tested. The one test is
// a single chain in which each step starts from what the last one left: one free point, then none.
// The player info exists and holds its level and point before the screen is built, and the stats
// get their upgrade list and are initialised before the panel is opened.
class UpgradeScreen : public hudtest::GameScreenTest {
protected:
    static std::string TextOf(const std::string& path) {
        engine::GameObject* go = Find(path);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }
    // Gives -1 for a missing button, outside the 0 to 1 range of an alpha, so a wrong path can't
    // pass for a dimmed button (0.3) or a lit one (1). A button that is found must carry an Image.
    static float ButtonAlpha(const std::string& row) {
        engine::GameObject* go = Find(row + "/UpgradeButton");
        return go ? go->GetComponent<engine::Image>()->GetColor().a : -1;
    }
};

TEST_F(UpgradeScreen, OpenedFromThePausePanelItRaisesStaminaForOnePoint) {
    engine::GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
    PlayerInfoManager::SetLevel(1);
    // One point pays for exactly one step, so the same run sees the button lit and then dimmed.
    PlayerInfoManager::SetUpgradePoints(1);
    BuildScreen();
    auto* stats = engine::GameObject::Create("Player")->AddComponent<StatsManager>();
    stats->upgradeValues = Content::PlayerUpgradeList();
    stats->Init();

    Press("UI/Canvas/Game/PauseButton");
    Press("UI/Canvas/PausePanel/UpgradeButton");
    ASSERT_TRUE(Part("UpgradePanel")->ActiveInHierarchy());
    Frame();
    EXPECT_TRUE(Part("UpgradePanel/Groups/Personage")->ActiveSelf());
    EXPECT_FALSE(Part("UpgradePanel/Groups/Car")->ActiveSelf());
    const std::string row = "UI/Canvas/UpgradePanel/Groups/Personage/Stamina";
    EXPECT_EQ(TextOf(row + "/Name"), "体力");
    EXPECT_EQ(TextOf(row + "/Tips"), "0/5");
    EXPECT_EQ(TextOf(row + "/Value"), "100");
    EXPECT_EQ(TextOf("UI/Canvas/UpgradePanel/UpgradePoints/Value"), "升级点数 1");
    EXPECT_FLOAT_EQ(ButtonAlpha(row), 1);

    Press(row + "/UpgradeButton");
    auto* dialog = Game::UI::UniversalYesNoPanel::Instance();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->HeaderText->GetText(), "是否消耗1点技能点提升“体力”技能？");
    EXPECT_EQ(dialog->MessageText->GetText(), "你确定吗？");
    Press("YesNoCanvas/Content/Box/YesButton");
    Frame();

    EXPECT_EQ(StatsManager::GetStat(StatsList::Stamina), 1);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_FLOAT_EQ(stats->stamina.Max, 120);
    // Checked apart from the maximum: the upgrade must leave the stamina full at the new 120, not
    // at the old 100.
    EXPECT_FLOAT_EQ(stats->stamina.Current, 120);
    EXPECT_EQ(TextOf(row + "/Tips"), "1/5");
    EXPECT_EQ(TextOf(row + "/Value"), "120");
    EXPECT_EQ(TextOf("UI/Canvas/UpgradePanel/UpgradePoints/Value"), "升级点数 0");
    // With no point left every row's button is dimmed and a press asks nothing.
    EXPECT_FLOAT_EQ(ButtonAlpha(row), 0.3f);
    EXPECT_FLOAT_EQ(ButtonAlpha("UI/Canvas/UpgradePanel/Groups/Personage/Health"), 0.3f);
    Press(row + "/UpgradeButton");
    EXPECT_FALSE(dialog->IsShown());

    Press("UI/Canvas/UpgradePanel/Tabs/CarTab");
    EXPECT_TRUE(Part("UpgradePanel/Groups/Car")->ActiveSelf());
    EXPECT_FALSE(Part("UpgradePanel/Groups/Personage")->ActiveSelf());
    // Off is active on the tab that is not chosen, so the two marks have to swap together with the
    // groups.
    EXPECT_FALSE(Part("UpgradePanel/Tabs/CarTab/Off")->ActiveSelf());
    EXPECT_TRUE(Part("UpgradePanel/Tabs/PersonageTab/Off")->ActiveSelf());

    Press("UI/Canvas/UpgradePanel/BackButton");
    EXPECT_TRUE(Part("PausePanel")->ActiveSelf());
    EXPECT_FALSE(Part("UpgradePanel")->ActiveSelf());
}

}  // namespace

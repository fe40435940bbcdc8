// The level selection: stored records, the buttons made from the template, and the way from
// a chosen level into the game scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/LevelButtonController.h"
#include "game/core/LevelSelectManager.h"
#include "game/core/LevelsProfile.h"
#include "tests/game/hud/MenuTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

// Adds lookups for the level buttons to the menu fixture. The tests store level records first and
// open the levels panel afterwards, because the buttons take their state from the records when the
// panel sets itself up.
class LevelSelectionTest : public menutest::MenuTest {
protected:
    // The level buttons in their order under the levels panel.
    std::vector<LevelButtonController*> Buttons() {
        // The list is empty when the grid is not found, so callers check its size before indexing.
        // Children without the controller are left out.
        std::vector<LevelButtonController*> out;
        engine::GameObject* grid = Find("MenuCanvas/LevelsPanel/Box/LevelButtons");
        if (!grid) return out;
        for (engine::Transform* t : grid->GetTransform()->Children())
            if (auto* b = t->GetGameObject()->GetComponent<LevelButtonController>()) out.push_back(b);
        return out;
    }
    static int ShownStars(const LevelButtonController& b) {
        int n = 0;
        // An empty handle counts as not shown, and the test for it comes first so that it is not
        // dereferenced.
        for (const auto& star : b.Stars) n += star.Get() && star->ActiveSelf();
        return n;
    }
};

TEST(LevelsProfileKeys, RecordsLiveUnderTheLevelAndFieldKeys) {
    // The key is the level number between a fixed prefix and the name of the field, so records of
    // different levels do not collide.
    EXPECT_EQ(LevelsProfile::Key(3, LevelsProfile::LevelInfo_StarsCount), "LevelInfo_3_LevelInfo.StarsCount");
    EXPECT_EQ(LevelsProfile::Key(12, LevelsProfile::LevelInfo_isAvaiable), "LevelInfo_12_LevelInfo.isAvaiable");
}

TEST_F(LevelSelectionTest, RecordsRoundTripThroughTheSavedProfile) {
    LevelsProfile::SetLevelInfo(3, LevelInfo(2, true));
    // The saved key is the record's own key behind the profile's prefix, here "v1_3_" before
    // "LevelInfo_3_". Changing either part would orphan the records players already have.
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("v1_3_LevelInfo_3_LevelInfo.StarsCount"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("v1_3_LevelInfo_3_LevelInfo.isAvaiable"));
    const LevelInfo back = LevelsProfile::GetLevelInfo(3);
    EXPECT_EQ(back.StarsCount(), 2);
    EXPECT_TRUE(back.IsAvailable());
    // Level 4 was not written, and a missing record reads as no stars and locked.
    const LevelInfo none = LevelsProfile::GetLevelInfo(4);
    EXPECT_EQ(none.StarsCount(), 0);
    EXPECT_FALSE(none.IsAvailable());
}

TEST_F(LevelSelectionTest, AFreshProfileOpensLevelOneOnlyAndStarsAreCappedByTheButton) {
    // Level 2 was finished with more stars than a button can show.
    LevelsProfile::SetLevelInfo(2, LevelInfo(5, true));
    // A negative count must show no stars, while the level itself stays open.
    LevelsProfile::SetLevelInfo(3, LevelInfo(-4, true));
    EnterMenu();
    // The levels panel sets itself up when it is first shown.
    EXPECT_FALSE(LevelsProfile::GetLevelInfo(1).IsAvailable());
    Click("LevelsButton");
    EXPECT_TRUE(LevelsProfile::GetLevelInfo(1).IsAvailable()) << "level 1 is stored as open";

    const std::vector<LevelButtonController*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 6u);
    struct Expect {
        bool interactable;
        int stars;
    };
    // Level 1 is opened by the panel, level 2 shows its 5 stars as 3, level 3 shows its -4 as
    // none, and levels 4 to 6 have no record and stay locked.
    const Expect expect[] = {{true, 0}, {true, 3}, {true, 0}, {false, 0}, {false, 0}, {false, 0}};
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        LevelButtonController& b = *buttons[i];
        EXPECT_EQ(b.Level(), int32_t(i + 1));
        EXPECT_EQ(b.LevelText->GetText(), std::to_string(i + 1));
        EXPECT_EQ(b.Button->Interactable(), expect[i].interactable);
        ASSERT_EQ(b.Stars.size(), 3u);
        EXPECT_EQ(ShownStars(b), expect[i].stars);
        EXPECT_TRUE(b.GetGameObject()->ActiveSelf());
        EXPECT_EQ(b.GetTransform()->LocalScale(), engine::Vector3(1, 1, 1));
        // Each copy's parts are its own.
        EXPECT_TRUE(b.LevelText->GetTransform()->IsChildOf(b.GetTransform()));
        EXPECT_TRUE(b.Stars[0]->GetTransform()->IsChildOf(b.GetTransform()));
        EXPECT_EQ(b.Button->GetGameObject(), b.GetGameObject());
    }
}

TEST_F(LevelSelectionTest, ChoosingALevelShowsTheLoadingPanelAndLoadsTheGameHalfASecondLater) {
    LevelsProfile::SetLevelInfo(2, LevelInfo(1, true));
    // Stands for progress of an earlier game. The fixture notes whether it is still there when the
    // game scene loads.
    BaseProfile::StoreValue<int32_t>(7, kProgressKey);
    EnterMenu();
    Click("LevelsButton");
    const std::vector<LevelButtonController*> buttons = Buttons();
    ASSERT_GE(buttons.size(), 2u);
    engine::LogCapture log;
    buttons[1]->Button->Press();
    EXPECT_EQ(MApplication::CurrentLevel, 2);
    EXPECT_TRUE(log.Contains("Selected level = 2"));
    EXPECT_TRUE(Shown("LoadingPanel"));
    EXPECT_FALSE(Shown("LevelsPanel"));
    Frames(25);  // 0.42 s
    EXPECT_EQ(Active(), "Menu");
    // 35 frames in all, or 0.58 s, which is past the half second.
    Frames(10);
    EXPECT_EQ(Active(), "Game_light_final");
    EXPECT_TRUE(progressAtGameLoad) << "choosing a level wipes nothing";
}

TEST_F(LevelSelectionTest, ALockedLevelCannotBeClicked) {
    EnterMenu();
    Click("LevelsButton");
    const std::vector<LevelButtonController*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 6u);
    // Index 4 is level 5, which has no record and is locked. The 60 frames that follow are twice
    // the delay a real choice would need to load the game.
    buttons[4]->Button->Press();
    Frames(60);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_EQ(MApplication::CurrentLevel, 1);
}

TEST_F(LevelSelectionTest, WithoutATemplateNoButtonsAreMadeAndLevelOneIsStillOpened) {
    EnterMenu();
    engine::GameObject* go = engine::GameObject::Create("Levels");
    // Kept inactive so that LevelsCount and the closed record of level 1 are in place before the
    // manager sets itself up. The log capture also has to start before the activation to see its
    // message.
    go->SetActive(false);
    auto* manager = go->AddComponent<LevelSelectManager>();
    manager->LevelsCount = 4;
    LevelsProfile::SetLevelInfo(1, LevelInfo(0, false));
    engine::LogCapture log;
    go->SetActive(true);
    EXPECT_EQ(go->GetTransform()->ChildCount(), 0);
    EXPECT_TRUE(log.Contains("no level button template"));
    EXPECT_TRUE(LevelsProfile::GetLevelInfo(1).IsAvailable());
    // No panel manager or loading panel: the level still loads.
    manager->SelectLevel(3);
    EXPECT_TRUE(log.Contains("no panel manager"));
    // 0.67 s, enough for the half-second delay before the load.
    Frames(40);
    EXPECT_EQ(Active(), "Game_light_final");
    EXPECT_EQ(MApplication::CurrentLevel, 3);
}

}  // namespace

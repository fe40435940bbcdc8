/*
 * These tests check the smaller parts of the game screen: the danger banner, the tooltip, the
 * credits roll, the win and lose panels, a self-hiding notice and the level-up button with its
 * banner. Most build the whole HUD with BuildScreen, act through button presses or direct calls on
 * the parts, step the engine with Frame or Frames, and then read the live objects back. The frame
 * counts stand for time at 60 frames a second, so a limit of one second is bracketed by a count a
 * little under 60 and one a little over. Where a part has an Instance, it exists only after
 * BuildScreen, so that call comes before it is used. The pause state and a few hooks are shared
 * across objects, which is why some tests put them back at the end.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameplayUtils.h"
#include "game/economy/LevelManager.h"
#include "game/economy/OnLevelUpEffectEnabler.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/hud/BackgroundMusic.h"
#include "game/hud/CreditsManager.h"
#include "game/hud/DangerIndicator.h"
#include "game/hud/TurnOffIn10sec.h"
#include "game/hud/UIDescriptor.h"
#include "game/hud/UIGame.h"
#include "game/hud/WinnerStarsController.h"
#include "tests/game/hud/GameScreenFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace Game::GlobalComponent;
using Game::UI::DangerIndicator;
using Game::UI::UIDescriptor;
using Game::UI::UIGame;

namespace {

// Adds screen geometry and tooltip helpers to the game screen fixture. Element and TooltipShown
// look up parts of the built HUD and use them unchecked, so a test must call BuildScreen first.
class HudPieces : public hudtest::GameScreenTest {
protected:
    // The centre of a rectangle on the screen.
    static engine::Vector2 ScreenCentre(engine::RectTransform* rt) {
        // Corners 0 and 2 are diagonal opposites, so their average is the centre wherever the
        // pivot lies.
        std::array<engine::Vector3, 4> c;
        rt->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // Corner 0 gives the minimum and corner 2 the maximum, which holds for a rectangle that is
    // neither rotated nor mirrored.
    static engine::Rect ScreenRect(engine::RectTransform* rt) {
        std::array<engine::Vector3, 4> c;
        rt->GetWorldCorners(c);
        return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    }
    // A 200 x 60 element under the HUD at an anchor of the screen.
    static engine::RectTransform* Element(const char* name, engine::Vector2 anchor, engine::Vector2 position) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // The false keeps the local placement instead of the world one. The anchor given below is
        // therefore measured against the Game rectangle.
        go->GetTransform()->SetParent(engine::GameObject::Find("UI/Canvas/Game")->GetTransform(), false);
        engine::RectTransform* rt = engine::RectTransform::Of(go);
        // Both anchor corners are the same point, so the size is fixed at 200 x 60, and with the
        // pivot in the middle the position is the offset of the element's centre from that anchor.
        rt->Set(anchor, anchor, {0.5f, 0.5f}, position, {200, 60});
        return rt;
    }
    // Reads the container and not the descriptor's own object, since the container is what gets
    // switched on and off.
    static bool TooltipShown() { return UIDescriptor::Instance()->Container->ActiveSelf(); }
};

TEST_F(HudPieces, DangerBannerPulsesBetweenItsAlphasWhileShown) {
    BuildScreen();
    DangerIndicator* danger = DangerIndicator::Instance();
    ASSERT_NE(danger, nullptr);
    EXPECT_FALSE(danger->Panel->ActiveSelf());
    // Half a second is 30 frames per half pulse, which the frame indices below rely on.
    danger->Duration = 0.5f;
    danger->Activate("车辆落水！尽快下车！");
    // The banner is already active here, so this second call must not replace the first text.
    danger->Activate("You are too hight. Сome down!");
    EXPECT_TRUE(danger->IsActive);
    EXPECT_TRUE(danger->Panel->ActiveSelf());
    EXPECT_EQ(danger->Text->GetText(), "车辆落水！尽快下车！");

    // One alpha per frame for 4 s. The pulse starts towards the minimum, so index 29, the 30th
    // frame, is the first low point and index 60 is just past the return to the maximum.
    std::vector<float> alphas;
    for (int f = 0; f < 240; ++f) {
        Frame();
        alphas.push_back(danger->panelImage->GetAlpha());
    }
    EXPECT_NEAR(alphas[29], danger->MinAlpha, 0.03f);
    EXPECT_NEAR(alphas[60], danger->MaxAlpha, 0.05f);
    int reversals = 0;
    float lastStep = 0;
    for (size_t i = 1; i < alphas.size(); ++i) {
        EXPECT_GE(alphas[i], danger->MinAlpha - 1e-4f);
        EXPECT_LE(alphas[i], danger->MaxAlpha + 1e-4f);
        const float step = alphas[i] - alphas[i - 1];
        // A flat step has no direction. Skipping it without touching lastStep keeps a short rest
        // at a turning point from hiding the reversal or counting it twice.
        if (step == 0) continue;
        if (lastStep != 0 && (step > 0) != (lastStep > 0)) ++reversals;
        lastStep = step;
    }
    // Half a cycle every 0.5 s for 4 s.
    EXPECT_GE(reversals, 6);
    // Eight half pulses fit in 240 frames and have seven turns between them; one either way allows
    // for where the frames fall.
    EXPECT_LE(reversals, 8);

    danger->Deactivate();
    EXPECT_FALSE(danger->IsActive);
    EXPECT_FALSE(danger->Panel->ActiveSelf());
    // Once deactivated, the banner accepts a new text again.
    danger->Activate("再次");
    EXPECT_EQ(danger->Text->GetText(), "再次");
}

TEST_F(HudPieces, DangerIndicatorWithoutAnImageSaysSoAndStillWorks) {
    // Two ways to lack an image: a panel without the component, and no panel at all. Both must log
    // the same single error.
    for (bool withPanel : {true, false}) {
        engine::LogCapture log;
        engine::GameObject* holder = engine::GameObject::Create("Danger");
        // The holder is inactive while the component is added, so Panel can be set before the
        // component starts up. Switching the holder on below runs that check with the field in its
        // final state.
        holder->SetActive(false);
        auto* danger = holder->AddComponent<DangerIndicator>();
        engine::GameObject* panel = engine::GameObject::Create("PlainPanel");
        if (withPanel) danger->Panel = panel;
        holder->SetActive(true);
        ASSERT_EQ(log.Count(engine::LogType::Error), 1) << withPanel;
        EXPECT_EQ(log.Entries().back().message,
                  "Set panel for danger indicator and check that panel have component 'Image'");
        danger->Activate("注意");
        Frames(3);
        EXPECT_TRUE(danger->IsActive);
        EXPECT_EQ(panel->ActiveSelf(), true);
        danger->Deactivate();
        // With a panel assigned, Deactivate hides it. Without one, the object made here is
        // unrelated to the indicator and stays active, hence the negation.
        EXPECT_EQ(panel->ActiveSelf(), !withPanel);
        engine::Destroy(holder);
        engine::Destroy(panel);
        // Steps a frame after the destruction, before the next round makes its own holder and
        // panel.
        Frame();
    }
}

TEST_F(HudPieces, TooltipOpensOnTheSideFacingTheScreenCentre) {
    BuildScreen();
    UIDescriptor* tip = UIDescriptor::Instance();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(TooltipShown());
    struct Case {
        const char* name;
        engine::Vector2 anchor, position;
        float right, up;
    };
    // Right and up are the signs of the tooltip's offset from the element. An element near the
    // lower left has the centre to its right and above, so both are +1.
    const std::vector<Case> cases{
        {"LowerLeft", {0, 0}, {200, 150}, +1, +1},
        {"UpperRight", {1, 1}, {-200, -150}, -1, -1},
        {"LowerRight", {1, 0}, {-200, 150}, -1, +1},
        {"UpperLeft", {0, 1}, {200, -150}, +1, -1},
    };
    for (const Case& c : cases) {
        engine::RectTransform* element = Element(c.name, c.anchor, c.position);
        Frame();
        tip->ShowInfo(element, c.name, 2.0f);
        EXPECT_TRUE(TooltipShown()) << c.name;
        EXPECT_EQ(tip->GetTransform()->Parent(), element->GetGameObject()->GetTransform()) << c.name;
        EXPECT_EQ(tip->DescriptionText->GetText(), c.name);
        const engine::Vector2 e = ScreenCentre(element);
        const engine::Vector2 t = ScreenCentre(engine::RectTransform::Find(tip->GetGameObject()));
        // Half the tooltip (380 x 96) plus half the element (200 x 60) away on each axis.
        EXPECT_NEAR(t.x - e.x, c.right * 290.0f, 0.5f) << c.name;
        // On x that is 190 + 100 = 290 and on y 48 + 30 = 78, so the two rectangles touch at a
        // corner without overlapping.
        EXPECT_NEAR(t.y - e.y, c.up * 78.0f, 0.5f) << c.name;
    }

    // A counter pinned by its top-right corner gets the tooltip beside it, not over it.
    engine::RectTransform* money = RectOf("UI/Canvas/Game/Money");
    Press("UI/Canvas/Game/Money");
    ASSERT_TRUE(TooltipShown());
    EXPECT_NE(tip->DescriptionText->GetText().find("金钱"), std::string::npos);
    const engine::Rect m = ScreenRect(money);
    const engine::Rect t = ScreenRect(engine::RectTransform::Find(tip->GetGameObject()));
    // The counter sits in the top-right corner, so the centre of the screen lies to its left and
    // below, with y growing upwards.
    EXPECT_LT(t.Center().x, m.Center().x);
    EXPECT_LT(t.Center().y, m.Center().y);
    // Two rectangles overlap only if their ranges cross on both axes. The half pixel lets edges
    // that merely touch, or differ by rounding, count as apart.
    const bool overlap = t.XMin() < m.XMax() - 0.5f && m.XMin() < t.XMax() - 0.5f && t.YMin() < m.YMax() - 0.5f &&
                         m.YMin() < t.YMax() - 0.5f;
    EXPECT_FALSE(overlap);
}

TEST_F(HudPieces, TooltipHidesAfterItsTimeInRealTimeEvenWhilePaused) {
    BuildScreen();
    UIDescriptor* tip = UIDescriptor::Instance();
    engine::RectTransform* element = Element("Thing", {0, 0}, {200, 150});
    Frame();
    // With the time scale at zero, a timer on game time would stand still and the tooltip would
    // stay up.
    GameplayUtils::PauseGame();
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);

    tip->ShowInfo(element, "一", 1.0f);
    // 57 frames are 0.95 s, just inside the one second; the 6 that follow make 1.05 s.
    Frames(57);
    EXPECT_TRUE(TooltipShown());
    Frames(6);
    EXPECT_FALSE(TooltipShown());

    // A new tooltip replaces the old timer.
    tip->ShowInfo(element, "二", 1.0f);
    Frames(30);
    tip->ShowInfo(element, "三", 1.0f);
    // By now 75 frames have passed since the first text, so its timer would have fired at 60, but
    // only 45 since the second. The next 20 bring the second to 65.
    Frames(45);
    EXPECT_TRUE(TooltipShown());
    EXPECT_EQ(tip->DescriptionText->GetText(), "三");
    Frames(20);
    EXPECT_FALSE(TooltipShown());

    tip->ShowInfo(element, "四", 5.0f);
    // Hides at once, with no frame stepped and nearly all of the 5 s left.
    tip->HideInfo();
    EXPECT_FALSE(TooltipShown());

    // Leaving the HUD for the pause panel takes the tooltip down with it.
    tip->ShowInfo(element, "五", 5.0f);
    Press("UI/Canvas/Game/PauseButton");
    Press("UI/Canvas/PausePanel/ResumeButton");
    EXPECT_FALSE(TooltipShown());
    GameplayUtils::ResumeGame();
}

TEST(CreditsLifeTime, TimeToCoverTheRollAtTheFrameRate) {
    struct Case {
        float distance, speed, frameTime, expected;
    };
    // The speed is a distance per frame, so 480 at 1 takes 480 frames: 8 s at 60 frames a second
    // and 16 s at 30. A speed of zero gives 0 instead of a division by zero.
    const std::vector<Case> cases{
        {480, 1, 1.0f / 60, 8},
        {480, 2, 1.0f / 60, 4},
        {480, 1, 1.0f / 30, 16},
        {480, 1, 0, 8},  // frame time not known yet: a 60 Hz frame
        {480, 0, 1.0f / 60, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CreditsManager::LifeTime(c.distance, c.speed, c.frameTime), c.expected, 1e-3f)
            << c.distance << " " << c.speed << " " << c.frameTime;
}

TEST_F(HudPieces, CreditsRollFromThePausePanelAndEndWithTheMusic) {
    BuildScreen(true);
    Press("UI/Canvas/Game/PauseButton");
    Press("UI/Canvas/PausePanel/CreditsButton");
    engine::GameObject* panel = Part("CreditsPanel");
    ASSERT_TRUE(panel->ActiveSelf());
    auto* credits = panel->GetComponent<CreditsManager>();
    ASSERT_NE(credits, nullptr);
    // The game stays paused behind the credits.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    // The music's clips, each once, between two blanks and a closing blank.
    const std::vector<std::string>& lines = credits->CreditsLines;
    ASSERT_NE(BackgroundMusic::instance(), nullptr);
    const auto& clips = BackgroundMusic::instance()->Clips;
    ASSERT_GE(lines.size(), clips.size() + 3);
    // The music part is the two blanks, one line per clip and the closing blank, which is clips +
    // 3 lines. Counting that back from the end gives the index of the first blank, whatever the
    // number of credit lines before it.
    const size_t tail = lines.size() - clips.size() - 3;
    EXPECT_EQ(lines[tail], " ");
    EXPECT_EQ(lines[tail + 1], " ");
    EXPECT_EQ(lines.back(), " ");
    for (const auto& clip : clips)
        EXPECT_EQ(std::count(lines.begin() + long(tail), lines.end(), clip->Name()), 1) << clip->Name();
    EXPECT_EQ(lines.front(), "制作人员");

    const float lineHeight = engine::RectTransform::Find(credits->TextSample->GetGameObject())->GetRect().height;
    // The first line has not moved yet, so its height is the starting point from which the rise of
    // later lines is measured.
    const float startY = credits->initedTexts.at(0).first->GetTransform()->LocalPosition().y;
    ASSERT_EQ(credits->initedTexts.size(), 1u);
    EXPECT_EQ(credits->initedTexts[0].first->GetText(), "制作人员");

    // Follows one line of text through its life. The handle reads as null once the text is
    // destroyed, and born turns to -1 when that removal has been counted, so it is counted once.
    struct Seen {
        engine::Handle<engine::Text> text;
        int born;
        float lastAlpha = 1;
    };
    std::vector<Seen> seen{{credits->initedTexts[0].first, 0}};
    std::vector<int> bornFrames{0};
    std::vector<std::string> bornTexts{"制作人员"};
    size_t mostAtOnce = 0;
    for (int f = 1; f <= 1300; ++f) {
        engine::Text* newest = credits->lastInitedText.Get();
        // Taken before the frame is stepped, because the decision to add a line depends on how far
        // the newest one had risen by then.
        const float newestY = newest ? newest->GetTransform()->LocalPosition().y : 0;
        Frame();
        int gone = 0;
        for (Seen& s : seen) {
            // A destroyed line keeps the alpha of its last living frame, which the next loop uses
            // to check that it had nearly faded out.
            if (!s.text.Get()) continue;
            const float a = s.text->GetColor().a;
            EXPECT_LE(a, s.lastAlpha + 1e-6f) << "line fades only";
            s.lastAlpha = a;
        }
        for (Seen& s : seen)
            if (s.born >= 0 && !s.text.Get()) {
                EXPECT_LT(s.lastAlpha, 0.12f) << "removed before fading out";
                s.born = -1;
                ++gone;
            }
        EXPECT_LE(gone, 1) << "one line removed per frame";
        if (engine::Text* last = credits->lastInitedText.Get(); last && last != newest) {
            // A new line once the previous one rose more than a line height (the pause aside).
            if (bornFrames.size() != lines.size()) {
                EXPECT_GT(newestY - startY, lineHeight) << f;
                // The overshoot is at most one step of the scroll, so the new line came on the
                // first frame that allowed it.
                EXPECT_LE(newestY - startY, lineHeight + credits->ScrollSpeed) << f;
            }
            seen.push_back({credits->lastInitedText, f});
            bornFrames.push_back(f);
            bornTexts.push_back(last->GetText());
        }
        mostAtOnce = std::max(mostAtOnce, credits->initedTexts.size());
    }
    // After the last line the roll waits 3 s before it starts over.
    ASSERT_GT(bornFrames.size(), lines.size());
    // The entry at lines.size() is the first line of the second round and the one before it the
    // last line of the first. Three seconds are 180 frames, with two more allowed for the frames
    // on which the timer starts and ends.
    const int pause = bornFrames[lines.size()] - bornFrames[lines.size() - 1];
    EXPECT_GE(pause, 180);
    EXPECT_LE(pause, 182);
    EXPECT_EQ(bornTexts[lines.size()], "制作人员");
    EXPECT_EQ(std::vector<std::string>(bornTexts.begin(), bornTexts.begin() + long(lines.size())), lines);
    // Lines fade out in 0.9 of the time they take to the end of the roll: never a pile.
    EXPECT_LE(mostAtOnce, size_t(0.9f * credits->textLifeTime * 60.0f / (lineHeight + 1)) + 3);
    // The lower bound shows that lines do share the screen, so the limit above is not met by a
    // roll that shows one at a time.
    EXPECT_GE(mostAtOnce, 5u);

    Press("UI/Canvas/CreditsPanel/BackButton");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(UIGame::Instance()->PausePanel->ActiveSelf());
    EXPECT_TRUE(credits->initedTexts.empty());
    // Leaving the credits destroys the lines still on screen as well as emptying the list.
    for (const Seen& s : seen) EXPECT_EQ(s.text.Get(), nullptr);
}

TEST_F(HudPieces, WinPanelShowsTheStarsItIsGiven) {
    BuildScreen();
    UIGame* game = UIGame::Instance();
    auto* stars = game->WinPanel->GetComponent<WinnerStarsController>();
    ASSERT_NE(stars, nullptr);
    ASSERT_EQ(stars->Stars.size(), 3u);
    // Stars given before the panel first opens are kept.
    stars->SetStarts(2);
    game->Win();
    ASSERT_TRUE(game->WinPanel->ActiveSelf());
    auto shown = [&] {
        return std::count_if(stars->Stars.begin(), stars->Stars.end(), [](auto& s) { return s->ActiveSelf(); });
    };
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(stars->Stars[0]->ActiveSelf());
    EXPECT_FALSE(stars->Stars[2]->ActiveSelf());
    // The count is held to the range 0 to 3: 5 lights all three stars and -1 none. Going from 3 to
    // 1 shows that stars already lit are switched off again.
    for (auto [n, expected] : std::vector<std::pair<int32_t, long>>{{0, 0}, {3, 3}, {1, 1}, {5, 3}, {-1, 0}}) {
        stars->SetStarts(n);
        EXPECT_EQ(shown(), expected) << n;
    }
    Press("UI/Canvas/WinPanel/BackButton");
    EXPECT_FALSE(game->WinPanel->ActiveSelf());
    EXPECT_TRUE(Find("UI/Canvas/Game")->ActiveSelf());
}

TEST_F(HudPieces, FreshWinPanelOpensWithoutStarsAndLosePanelLeadsBack) {
    BuildScreen();
    UIGame* game = UIGame::Instance();
    game->Win();
    auto* stars = game->WinPanel->GetComponent<WinnerStarsController>();
    for (auto& s : stars->Stars) EXPECT_FALSE(s->ActiveSelf());
    Press("UI/Canvas/WinPanel/BackButton");
    Frame();
    // Later results of the same scene open nothing.
    game->Loose();
    EXPECT_FALSE(game->LoosePanel->ActiveSelf());
    EXPECT_TRUE(UIGame::IsCompleted());

    // A new game screen takes results again.
    ASSERT_TRUE(E().LoadSceneNow("Game_light_final"));
    Frame();
    EXPECT_FALSE(UIGame::IsCompleted());
    // The instance is fetched anew because the earlier pointer belongs to the screen of the scene
    // that was replaced.
    UIGame::Instance()->Loose();
    EXPECT_TRUE(UIGame::Instance()->LoosePanel->ActiveSelf());
    Press("UI/Canvas/LoosePanel/BackButton");
    EXPECT_TRUE(Find("UI/Canvas/Game")->ActiveSelf());
}

TEST_F(HudPieces, SelfHidingPanelCountsGameTimeFromEachShowing) {
    engine::GameObject* panel = engine::GameObject::Create("Notice");
    // Inactive while the component is added, so the count starts with the first showing in the
    // loop.
    panel->SetActive(false);
    auto* turnOff = panel->AddComponent<TurnOffIn10sec>();
    EXPECT_EQ(turnOff->timeDelay, 5.0f);
    for (int showing = 0; showing < 2; ++showing) {
        panel->SetActive(true);
        // The delay of 5 s is 300 frames: 294 fall just short and 303 just past. The second round
        // would fail early if the time of the first were carried over.
        Frames(294);
        EXPECT_TRUE(panel->ActiveSelf()) << showing;
        Frames(9);
        EXPECT_FALSE(panel->ActiveSelf()) << showing;
    }
    panel->SetActive(true);
    GameplayUtils::PauseGame();
    // Ten seconds of frames, twice the delay, add no game time while paused. The full 5 s still
    // have to run after resuming.
    Frames(600);
    EXPECT_TRUE(panel->ActiveSelf());
    GameplayUtils::ResumeGame();
    Frames(303);
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(HudPieces, LevelUpShowsTheUpgradeButtonAndABannerThatGoesAway) {
    BuildScreen();
    engine::GameObject* button = Part("Game/LevelUpedButton");
    engine::GameObject* banner = Part("Game/LevelUpBanner");
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_FALSE(banner->ActiveSelf());

    // 1100 is the experience the first level needs, so this gives exactly one level and one
    // upgrade point.
    LevelManager::Instance()->AddExperience(1100);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_TRUE(banner->ActiveSelf());
    // The banner lasts about 3 s: it is still up at 170 frames, or 2.83 s, and gone at 185, or
    // 3.08 s. The button depends on the points and stays.
    Frames(170);
    EXPECT_TRUE(banner->ActiveSelf());
    Frames(15);
    EXPECT_FALSE(banner->ActiveSelf());
    EXPECT_TRUE(button->ActiveSelf());

    // Its tap tells how many points wait.
    Press("UI/Canvas/Game/LevelUpedButton");
    EXPECT_TRUE(TooltipShown());
    EXPECT_NE(UIDescriptor::Instance()->DescriptionText->GetText().find("1 点升级点数"), std::string::npos);

    // No frame is stepped between the change and the check, so the button must follow the points
    // at once.
    PlayerInfoManager::SetUpgradePoints(0);
    EXPECT_FALSE(button->ActiveSelf());
    PlayerInfoManager::SetUpgradePoints(3);
    EXPECT_TRUE(button->ActiveSelf());

    // No banner for a level-up in a vehicle.
    OnLevelUpEffectEnabler::PlayerInVehicle = [] { return true; };
    LevelManager::Instance()->LevelUp();
    EXPECT_FALSE(banner->ActiveSelf());
    // The hook is static and would outlive this test, so it is cleared for those that follow.
    OnLevelUpEffectEnabler::PlayerInVehicle = nullptr;
}

TEST_F(HudPieces, UpgradeButtonShowsFromTheStartWhenPointsWait) {
    // The points are stored before the screen exists, so the button cannot rely on a change notice
    // and has to read the count when it starts.
    engine::GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
    PlayerInfoManager::SetUpgradePoints(2);
    BuildScreen();
    EXPECT_TRUE(Part("Game/LevelUpedButton")->ActiveSelf());
}

TEST_F(HudPieces, APulsingBannerOverTheHudAllocatesNothingPerFrame) {
    BuildScreen();
    DangerIndicator::Instance()->Activate("车辆落水！尽快下车！");
    engine::GameObject* notice = engine::GameObject::Create("Notice");
    // 100 s is far beyond the 480 frames run here, so the notice keeps counting down throughout
    // and does not hide itself.
    notice->AddComponent<TurnOffIn10sec>()->timeDelay = 100;
    // Warm-up: a few full pulses, so every list has grown to its size.
    Frames(180);
    int64_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        Frames(300);
        // Read while the counter is alive and before the check, so that allocations made by the
        // test framework stay out of the figure.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(DangerIndicator::Instance()->IsActive);
}

}  // namespace

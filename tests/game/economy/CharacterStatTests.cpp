// Gauges and their displays: clamping, the regeneration step fixed when it first runs, the
// slider bar (fill, colours, blinks, the parts it names when missing), the whole-number text,
// and the refill guard: the buttons under the threshold, god mode for GodTime seconds of
// game time, both ended by a respawn.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/UIWidgets.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationClipLibrary.h"
#include "engine/animation/AnimatorController.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/CharacterStat.h"
#include "game/economy/ProtectManager.h"
#include "game/economy/StatBar.h"
#include "game/economy/StatText.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::Character::Stats;
using engine::Color;
using engine::GameObject;
using engine::LogCapture;
using engine::LogType;
using Game::GlobalComponent::ProtectManager;
namespace W = Game::Content::UIWidgets;

namespace {

// The helpers are public because the lambdas in MissingPartsOfTheBarAreNamed call Bar through a
// plain GaugeTest&, and C++ refuses protected access through a base reference from a derived test
// class.
class GaugeTest : public coretest::CoreTest {
public:
    // A bar on a slider, set up before it wakes as the screen sets it.
    StatBar* Bar(bool doSetColor, bool withBlinkParts, void (*tweak)(StatBar&) = nullptr) {
        GameObject* canvas = W::MakeCanvas("Canvas", 0);
        engine::Slider* slider = W::MakeSlider("HealthBar", canvas, {0.5f, 0.5f}, {0, 0}, {200, 20}, Color::Red());
        GameObject* go = slider->GetGameObject();
        // The bar is added to an inactive object so that its wake-up, which looks for its parts
        // and logs missing ones, waits until the fields below are set.
        go->SetActive(false);
        auto* bar = go->AddComponent<StatBar>();
        bar->DoSetColor = doSetColor;
        bar->BarColor = Color(0.2f, 0.9f, 0.3f, 1);
        if (withBlinkParts) {
            GameObject* blink = W::MakePanel("Blink", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color::White());
            bar->blinkingImage = engine::Handle<engine::Image>(blink->GetComponent<engine::Image>());
            auto* animator = blink->AddComponent<engine::Animator>();
            animator->SetController(BlinkController());
            bar->BlinkingAnimator = engine::Handle<engine::Animator>(animator);
        }
        // Runs last before the bar wakes, so a test can change a setting or take a part away from
        // an otherwise finished bar. It is a plain function pointer, so the lambdas passed here
        // cannot capture.
        if (tweak) tweak(*bar);
        go->SetActive(true);
        return bar;
    }
    void TearDown() override {
        // The clip library is shared by name across tests, so the clip that BlinkController
        // registers is taken out again here. This also runs after tests that built no blinking
        // parts.
        engine::AnimationClipLibrary::Unregister("Test/BlinkIdle");
        coretest::CoreTest::TearDown();
    }
    // The controller has a Blink trigger but no transition that would use it up. Once set, the
    // trigger stays readable through GetBool until a test resets it, which is how the tests see
    // that a blink was requested.
    static std::shared_ptr<const engine::AnimatorController> BlinkController() {
        auto clip = std::make_shared<engine::AnimationClip>("Test/BlinkIdle");
        clip->SetLength(1);
        engine::AnimationClipLibrary::Register(clip);
        std::string error;
        auto c = engine::AnimatorController::Parse(
            R"({"parameters": [{"name": "Blink", "type": "Trigger"}],
                "layers": [{"name": "Base", "states": [{"name": "Idle", "motion": "Test/BlinkIdle"}]}]})",
            "Blink", error);
        // A parse failure reports the parser's own message here, at its source, before it can show
        // up as a bar that does not blink.
        EXPECT_NE(c, nullptr) << error;
        return c;
    }
    ProtectManager* Protect() {
        GameObject* go = GameObject::Create("ProtectManager");
        auto* p = go->AddComponent<ProtectManager>();
        p->HpRecoveryBtn = engine::Handle<GameObject>(GameObject::Create("HpRecoveryBtn"));
        p->StamainaRecoveryBtn = engine::Handle<GameObject>(GameObject::Create("StamainaRecoveryBtn"));
        // Both buttons start hidden, so a visible one in a test is the result of a level check.
        p->HpRecoveryBtn.Get()->SetActive(false);
        p->StamainaRecoveryBtn.Get()->SetActive(false);
        return p;
    }
};

TEST_F(GaugeTest, ChangesClampIntoZeroToMax) {
    // The arguments are the name, the maximum and the regeneration per second. Setup without
    // arguments then fills the gauge to its maximum.
    CharacterStat s("Health", 100, 0);
    s.Setup();
    EXPECT_FLOAT_EQ(s.Current, 100);
    struct Step {
        void (*apply)(CharacterStat&);
        float expected;
    };
    // The steps share one gauge, so each starts from the previous result. SetAmount adds to the
    // level despite its name: 40 + 90 = 130 is clamped to 100, and 100 - 101 to 0. Set is the call
    // that assigns.
    const Step steps[] = {
        {[](CharacterStat& g) { g.Change(25); }, 100},  {[](CharacterStat& g) { g.Change(-30); }, 70},
        {[](CharacterStat& g) { g.Change(-500); }, 0},  {[](CharacterStat& g) { g.SetAmount(40); }, 40},
        {[](CharacterStat& g) { g.SetAmount(90); }, 100}, {[](CharacterStat& g) { g.SetAmount(-101); }, 0},
        {[](CharacterStat& g) { g.Set(-5); }, 0},       {[](CharacterStat& g) { g.Set(150); }, 100},
        {[](CharacterStat& g) { g.Set(12.5f); }, 12.5f},
    };
    for (const Step& step : steps) {
        step.apply(s);
        EXPECT_FLOAT_EQ(s.Current, step.expected);
    }
    // A maximum of 0 or less is no maximum: the old one stays.
    s.Setup(30, 0);
    EXPECT_FLOAT_EQ(s.Max, 100);
    EXPECT_FLOAT_EQ(s.Current, 30);
    // Here the level comes first and the maximum second, the reverse of the displays' Setup.
    s.Setup(30, 60);
    EXPECT_FLOAT_EQ(s.Max, 60);
}

TEST_F(GaugeTest, TheRegenerationStepIsFixedWhenItFirstRuns) {
    CharacterStat s("Stamina", 100, 50);
    s.Setup(10, 100);
    s.DoFixedUpdate();
    EXPECT_FLOAT_EQ(s.Current, 11);  // 50 per second x 0.02 s
    // At 500 per second a fresh step would be 10, but the step of 1 worked out on the first run is
    // kept, so the level moves from 11 to 12. Changing the rate after the first physics step has
    // no effect on this gauge.
    s.RegenPerSecond = 500;
    s.DoFixedUpdate();
    EXPECT_FLOAT_EQ(s.Current, 12);
    EXPECT_FLOAT_EQ(s.RegenModifier(), 1);
    // Past the maximum by less than a step, then clamped by the next one.
    s.Setup(99.5f, 100);
    // The step is added whole because 99.5 is still below the maximum, so code reading Current can
    // see 100.5 for one physics step.
    s.DoFixedUpdate();
    EXPECT_FLOAT_EQ(s.Current, 100.5f);
    s.DoFixedUpdate();
    EXPECT_FLOAT_EQ(s.Current, 100);
    // Without regeneration nothing moves.
    CharacterStat still("Health", 100, 0);
    still.Setup(20, 100);
    still.DoFixedUpdate();
    EXPECT_FLOAT_EQ(still.Current, 20);
}

TEST_F(GaugeTest, TheBarShowsTheGaugeAndTheRefillButtonFollowsTheThreshold) {
    ProtectManager* protect = Protect();
    // fillAmountPercent scales the whole bar: a full gauge puts the slider at 0.8, and a level of
    // 51 at 0.51 x 0.8 = 0.408.
    StatBar* bar = Bar(false, false, [](StatBar& b) { b.fillAmountPercent = 0.8f; });
    CharacterStat s("Health", 100, 0);
    s.StatDisplay = engine::Handle<CharacterStatDisplay>(bar);
    s.Setup();
    engine::Slider* slider = bar->slider.Get();
    EXPECT_FLOAT_EQ(slider->Value(), 0.8f);
    GameObject* button = protect->HpRecoveryBtn.Get();
    struct Case {
        float change, shown;
        bool button;
    };
    // The changes add up: 100, 51, 50, 51, 0, then 200 more clamped to 100. The button shows at
    // exactly half and hides at 51, so the threshold belongs to the low side.
    const Case cases[] = {{-49, 0.51f, false}, {-1, 0.5f, true}, {1, 0.51f, false}, {-51, 0, true}, {200, 1, false}};
    for (const Case& c : cases) {
        s.Change(c.change);
        EXPECT_NEAR(slider->Value(), c.shown * 0.8f, 1e-6) << s.Current;
        EXPECT_EQ(button->ActiveSelf(), c.button) << s.Current;
    }
    // Stamina goes through the stamina button; the health button stays as it was.
    s.SetAmount(-60);
    // This is still the gauge named "Health". The method picks the button, not the name: Change
    // reports to the health button, SetAmount to the stamina one. The level here is 100 - 60 = 40.
    EXPECT_TRUE(protect->StamainaRecoveryBtn.Get()->ActiveSelf());
    EXPECT_FALSE(button->ActiveSelf());
    // A gauge without a display reaches no button.
    CharacterStat npc("Health", 100, 0);
    npc.Setup();
    // A level of 10 would be well under the threshold, but the check is reached through the
    // display, which this gauge lacks.
    npc.Change(-90);
    EXPECT_FALSE(button->ActiveSelf());
}

// Regenerates its gauge each physics step, as the gauge's owners do.
struct Regenerating : engine::Behaviour {
    // 5 per second at 0.02 s per step adds 0.1 each physics step; the expected levels below follow
    // from that.
    CharacterStat gauge{"Health", 100, 5};
    void FixedUpdate() override { gauge.DoFixedUpdate(); }
};

// Regeneration moves the gauge on each step but tells the display only about once a second, so the
// bar and the button may lag behind Current in between.
TEST_F(GaugeTest, ARegeneratingDisplayedGaugeChecksItsLevelEverySecond) {
    ProtectManager* protect = Protect();
    StatBar* bar = Bar(false, false);
    auto* owner = GameObject::Create("Owner")->AddComponent<Regenerating>();
    CharacterStat& s = owner->gauge;
    s.StatDisplay = engine::Handle<CharacterStatDisplay>(bar);
    s.Setup(40, 100);
    GameObject* button = protect->HpRecoveryBtn.Get();
    FixedSteps(1);  // the first regeneration ticks the display at once
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_FLOAT_EQ(bar->current, 40.1f);
    // Writing the field directly skips the display, unlike Change or Set, so the bar keeps 40.1
    // and the button stays up although 60 is over the threshold.
    s.Current = 60;  // unseen until the next tick, one second on
    // 48 steps are 0.96 s, just short of the next tick.
    FixedSteps(48);
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_FLOAT_EQ(bar->current, 40.1f);
    FixedSteps(3);  // the tick's countdown may end a rounding step late
    EXPECT_FALSE(button->ActiveSelf());
    // The tick falls about 50 steps after the level was set to 60: 60 + 50 x 0.1 = 65. The
    // tolerance of 0.3 allows for three steps.
    EXPECT_NEAR(bar->current, 65, 0.3f);
}

TEST_F(GaugeTest, TheBarTakesItsColourAndBlinksInIt) {
    StatBar* bar = Bar(true, true);
    // The image is reached through the slider's fill rectangle, and the bar is expected to have
    // found the same one by itself.
    engine::Image* fill = bar->slider.Get()->FillRect()->GetGameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(fill->GetColor(), bar->BarColor);
    EXPECT_EQ(bar->fillImage.Get(), fill);

    bar->OnChanged(-10);
    EXPECT_FLOAT_EQ(bar->dx, -10);
    const Color c = bar->blinkingImage.Get()->GetColor();
    EXPECT_EQ(c, Color(0.2f, 0.9f, 0.3f, 0));  // the bar's colour, transparent
    EXPECT_TRUE(bar->BlinkingAnimator.Get()->GetBool("Blink"));
    bar->BlinkingAnimator.Get()->ResetTrigger("Blink");
    bar->BlinkRed();
    EXPECT_EQ(bar->blinkingImage.Get()->GetColor(), Color(1, 0, 0, 0));
    bar->BlinkGreen();
    EXPECT_EQ(bar->blinkingImage.Get()->GetColor(), Color(0, 1, 0, 0));

    // Hidden, the blink waits for the bar to come back.
    GameObject* go = bar->GetGameObject();
    go->SetActive(false);
    // The change arrives while the object is inactive, so the bar records it in delayedBlink and
    // clears the flag once it is active again.
    bar->OnChanged(5);
    EXPECT_TRUE(bar->delayedBlink);
    go->SetActive(true);
    EXPECT_FALSE(bar->delayedBlink);
    EXPECT_TRUE(bar->BlinkingAnimator.Get()->GetBool("Blink"));

    // Without DoBlink a change only shows.
    StatBar* quiet = Bar(true, true, [](StatBar& b) { b.DoBlink = false; });
    quiet->OnChanged(-10);
    EXPECT_FALSE(quiet->BlinkingAnimator.Get()->GetBool("Blink"));
    // White is the colour the panel was created with, so the blink image has not been touched.
    EXPECT_EQ(quiet->blinkingImage.Get()->GetColor(), Color::White());
}

TEST_F(GaugeTest, MissingPartsOfTheBarAreNamed) {
    struct Case {
        const char* what;
        std::function<StatBar*(GaugeTest&)> make;
        std::vector<std::string> logged;
        bool enabled;
    };
    // A missing slider is the one case that disables the bar; the others log an error and keep it
    // running. The absent blink image is an error only when the bar does colouring, so the same
    // missing parts give two messages with it and one without.
    const std::vector<Case> cases{
        {"no slider",
         [](GaugeTest&) {
             return GameObject::Create("Bare")->AddComponent<StatBar>();
         },
         {"Can't find Slider"}, false},
        {"no blinking parts", [](GaugeTest& t) { return t.Bar(true, false); },
         {"Can't find blinkingAnimator", "Can't find blinkingImage"}, true},
        {"no blinking image without colouring", [](GaugeTest& t) { return t.Bar(false, false); },
         {"Can't find blinkingAnimator"}, true},
        {"no fill rectangle",
         [](GaugeTest& t) {
             return t.Bar(true, true, [](StatBar& b) { b.GetComponent<engine::Slider>()->SetFillRect(nullptr); });
         },
         {"Can't set the color because fillRect is null"}, true},
        {"a fill without an image",
         [](GaugeTest& t) {
             return t.Bar(true, true, [](StatBar& b) {
                 // A bare rectangle with no Image on it, so the slider has a fill but the bar
                 // finds nothing to colour.
                 engine::RectTransform* plain = engine::RectTransform::Find(
                     W::MakeRect("PlainFill", b.GetGameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}));
                 b.GetComponent<engine::Slider>()->SetFillRect(plain);
             });
         },
         {"Can't set the color because can't find Image"}, true},
        {"everything there", [](GaugeTest& t) { return t.Bar(true, true); }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture has to start before the bar is made, because the messages come while the bar
        // wakes inside the helper.
        LogCapture log;
        StatBar* bar = c.make(*this);
        std::vector<std::string> errors;
        for (const auto& e : log.Entries())
            if (e.type == LogType::Error) errors.push_back(e.message);
        // The total rules out extra errors, and the loop after it checks that each expected text
        // came exactly once.
        EXPECT_EQ(errors.size(), c.logged.size());
        for (const std::string& text : c.logged) EXPECT_EQ(log.Count(LogType::Error, text), 1) << text;
        EXPECT_EQ(bar->Enabled(), c.enabled);
        // Still safe to drive.
        bar->Setup(100, 30);
        bar->OnChanged(-1);
    }
}

TEST_F(GaugeTest, TheTextShowsWholeNumbers) {
    GameObject* canvas = W::MakeCanvas("Canvas", 0);
    engine::Text* label = W::MakeText("HealthText", canvas, "", 20, Color::White(), engine::TextAnchor::MiddleCenter);
    auto* text = label->GetGameObject()->AddComponent<StatText>();
    struct Case {
        float value;
        const char* shown;
    };
    // Halves round up, not to the even neighbour: 2.5 shows "3" and 0.5 shows "1". A value above
    // the maximum, such as 150 of 100, shows the maximum.
    const Case cases[] = {{0, "0"}, {49.4f, "49"}, {49.5f, "50"}, {2.5f, "3"}, {0.5f, "1"}, {99.99f, "100"}, {150, "100"}};
    for (const Case& c : cases) {
        text->Setup(100, c.value);
        EXPECT_EQ(label->GetText(), c.shown) << c.value;
    }
    text->SetMax(0);  // no maximum: shown as it is
    // With the maximum at 0 there is no clamping to it; -0.3 rounds to zero and has to appear as
    // "0", without a minus sign.
    text->SetCurrent(-0.3f);
    EXPECT_EQ(label->GetText(), "0");

    LogCapture log;
    auto* bare = GameObject::Create("Bare")->AddComponent<StatText>();
    EXPECT_EQ(log.Count(LogType::Error, "Can't find Text"), 1);
    EXPECT_FALSE(bare->Enabled());
    // A disabled text without a label still has to accept new values.
    bare->SetCurrent(5);
}

TEST_F(GaugeTest, GodModeLastsGodTimeSecondsOfGameTimeAndEndsWithARespawn) {
    ProtectManager* protect = Protect();
    protect->GodTime = 3;
    protect->GodMode = true;
    protect->CurGodModeTime = 0;
    engine::Time::SetTimeScale(0.5f);
    // At half speed, 300 frames of 1/60 s are 5 s of real time but 2.5 s of game time. The counter
    // holds whole seconds, hence 2.
    Frames(60 * 5);  // 2.5 s of game time
    EXPECT_TRUE(protect->GodMode);
    EXPECT_EQ(protect->CurGodModeTime, 2);
    // 62 more frames add about 0.52 s of game time, which takes the total just past 3 s. The two
    // spare frames absorb rounding.
    Frames(60 * 1 + 2);
    EXPECT_FALSE(protect->GodMode);
    EXPECT_EQ(protect->CurGodModeTime, 3);
    engine::Time::SetTimeScale(1);

    // A respawn ends it at once and hides both buttons.
    protect->GodMode = true;
    protect->CurGodModeTime = 0;
    // Both levels, 10 and 0 of 100, are low enough to bring up their buttons, so that Resurrect
    // has something to hide.
    protect->CheckHp(10, 100);
    protect->CheckStamaina(0, 100);
    protect->Resurrect();
    EXPECT_FALSE(protect->GodMode);
    EXPECT_FALSE(protect->HpRecoveryBtn.Get()->ActiveSelf());
    EXPECT_FALSE(protect->StamainaRecoveryBtn.Get()->ActiveSelf());
    // Two seconds at normal speed check that no leftover countdown turns god mode on again.
    Frames(120);
    EXPECT_FALSE(protect->GodMode);
}

}  // namespace

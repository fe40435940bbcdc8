/*
 * Checks sliders, toggles, toggle groups, buttons and image alpha fades, driven by direct setters
 * and by simulated pointer input. SetUp gives each test a new canvas, and the two factory helpers
 * place controls on it with listeners that append to shared event logs. Comparing a whole log
 * proves that the expected events came in order and that no extra ones did. A log is cleared
 * wherever setup or an earlier step may have written to it, and frames are run where start-up,
 * layout or fades need them.
 */
#include <gtest/gtest.h>

#include "UITestFixture.h"
#include "engine/object/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace uitest {
namespace {

using engine::GameObject;

class ControlsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas_ = MakeCanvas("Canvas");
    }
    engine::Slider* MakeSlider(float x, float y, float w, float h) {
        GameObject* go = MakeImage("Slider", canvas_, x, y, w, h);
        auto* s = go->AddComponent<engine::Slider>();
        s->OnValueChanged().AddListener([this](float v) { sliderEvents_.push_back(v); });
        return s;
    }
    // The name is captured by value because the listener runs after this call has returned. A
    // toggle named A logs "A+" when it turns on and "A-" when it turns off. The box is 40 by 40,
    // so a tap 20 past x and y hits its centre.
    engine::Toggle* MakeToggle(const std::string& name, float x, float y) {
        GameObject* go = MakeImage(name, canvas_, x, y, 40, 40);
        auto* t = go->AddComponent<engine::Toggle>();
        t->OnValueChanged().AddListener([this, name](bool on) { toggleEvents_.push_back(name + (on ? "+" : "-")); });
        return t;
    }
    GameObject* canvas_ = nullptr;
    std::vector<float> sliderEvents_;
    std::vector<std::string> toggleEvents_;
};

TEST_F(ControlsTest, SliderRaisesItsChangeOnlyWhenTheStoredValueChanges) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        // The slider holds start, stored silently, before SetValue is given set.
        float start, set;
        float stored;
        bool fires;
    };
    const Case cases[] = {
        {"same value", 0, 1, false, 0.5f, 0.5f, 0.5f, false},
        {"a new value", 0, 1, false, 0.5f, 0.25f, 0.25f, true},
        {"clamped to the maximum", 0, 1, false, 0.5f, 2.0f, 1.0f, true},
        {"clamped onto the stored value", 0, 1, false, 1.0f, 2.0f, 1.0f, false},
        {"rounds onto the stored value", 0, 10, true, 3.0f, 3.4f, 3.0f, false},
        {"rounds to a new value", 0, 10, true, 3.0f, 3.6f, 4.0f, true},
        {"rounds half to even", 0, 10, true, 3.0f, 2.5f, 2.0f, true},
        {"clamped to the minimum", -5, 5, false, 0.0f, -7.0f, -5.0f, true},
    };
    engine::Slider* s = MakeSlider(100, 100, 200, 20);
    for (const Case& c : cases) {
        // The slider is reused, so rounding is switched off and the range widened before start is
        // stored. Otherwise the previous case's limits could alter it: the 3.0 start follows a
        // case whose maximum is 1.
        s->SetWholeNumbers(false);
        s->SetMinValue(-100);
        s->SetMaxValue(100);
        s->SetValueWithoutNotify(c.start);
        s->SetMinValue(c.min);
        s->SetMaxValue(c.max);
        s->SetWholeNumbers(c.whole);
        // Narrowing the range or turning on rounding can itself raise a change, so the log is
        // emptied to leave only what SetValue does.
        sliderEvents_.clear();
        s->SetValue(c.set);
        EXPECT_EQ(s->Value(), c.stored) << c.name;
        EXPECT_EQ(sliderEvents_, c.fires ? std::vector<float>{c.stored} : std::vector<float>{}) << c.name;
    }

    // Silent setter, and range changes that move the stored value.
    s->SetMinValue(0);
    s->SetMaxValue(10);
    s->SetWholeNumbers(false);
    sliderEvents_.clear();
    s->SetValueWithoutNotify(7.6f);
    EXPECT_EQ(s->Value(), 7.6f);
    EXPECT_TRUE(sliderEvents_.empty());
    // Rounding moves 7.6 to 8, then the lower maximum moves 8 to 5. Each step changes the stored
    // value, so each raises its own event.
    s->SetWholeNumbers(true);
    s->SetMaxValue(5);
    EXPECT_EQ(sliderEvents_, (std::vector<float>{8.0f, 5.0f}));
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 1.0f);
}

TEST_F(ControlsTest, DraggingSetsTheSliderFromThePointer) {
    engine::Slider* s = MakeSlider(100, 100, 200, 20);
    // A fill that covers the part up to the value.
    GameObject* fill = MakeImage("Fill", s->GetGameObject(), 100, 100, 0, 0);
    // The fill starts with no size and the slider stretches it: at a value of 0.25 it covers 50 of
    // the 200 units.
    s->SetFillRect(engine::RectTransform::Find(fill));
    Frame();
    // The slider spans x 100 to 300, so a press at 150 gives (150 - 100) / 200 = 0.25 without any
    // movement.
    Press(0, 150, 110);
    Frame();
    EXPECT_FLOAT_EQ(s->Value(), 0.25f);
    EXPECT_NEAR(Bounds(fill).width, 50.0f, 1e-3f);
    Move(0, 250, 110);
    Frame();
    EXPECT_FLOAT_EQ(s->Value(), 0.75f);
    Move(0, 600, 300);  // far past the end, off the slider
    Frame();
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);
    Lift(0, 600, 300);
    Frame();
    // One event for the press and one for each move; lifting at the end point adds none, as the
    // value is already 1.
    EXPECT_EQ(sliderEvents_, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    s->SetDirection(engine::Slider::Direction::RightToLeft);
    s->SetWholeNumbers(true);
    s->SetMaxValue(4);
    Tap(0, 150, 110);  // a quarter from the left is three quarters from the right
    // Three quarters of the 0 to 4 range is 3, already a whole number.
    EXPECT_EQ(s->Value(), 3.0f);

    s->SetInteractable(false);
    // If this tap were honoured, x 290 would be 0.05 from the right, or 0.2 of 4, and round to 0.
    // An unchanged 3 therefore shows that it was ignored.
    Tap(0, 290, 110);
    EXPECT_EQ(s->Value(), 3.0f);
}

TEST_F(ControlsTest, ToggleRaisesItsChangeOnlyWhenTheStateChanges) {
    engine::Toggle* t = MakeToggle("T", 100, 100);
    Frame();
    t->SetIsOn(true);
    t->SetIsOn(true);
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t->IsOn());
    // The second SetIsOn(true) changes nothing and the silent setter raises nothing, which leaves
    // a single entry.
    EXPECT_EQ(toggleEvents_, (std::vector<std::string>{"T+"}));
    Tap(0, 120, 120);
    EXPECT_TRUE(t->IsOn());
    Tap(0, 120, 120);
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(toggleEvents_, (std::vector<std::string>{"T+", "T+", "T-"}));

    // A non-interactable toggle, or one under a group that is not, ignores taps.
    t->SetInteractable(false);
    Tap(0, 120, 120);
    // The toggle's own flag is restored first, so that only the canvas group can be what blocks
    // the next tap.
    t->SetInteractable(true);
    canvas_->AddComponent<engine::CanvasGroup>()->SetInteractable(false);
    Tap(0, 120, 120);
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(toggleEvents_.size(), 3u);
}

TEST_F(ControlsTest, AToggleGroupKeepsOneOn) {
    GameObject* groupObject = MakeRect("Group", canvas_, 0, 0, 10, 10);
    auto* group = groupObject->AddComponent<engine::ToggleGroup>();
    engine::Toggle* a = MakeToggle("A", 100, 100);
    engine::Toggle* b = MakeToggle("B", 200, 100);
    // Both toggles join before the first frame, so the group already has its members when it
    // starts.
    a->SetGroup(group);
    b->SetGroup(group);
    Frame();
    // Nothing was on: the group turned the first one on when it started.
    EXPECT_TRUE(a->IsOn());
    toggleEvents_.clear();

    Tap(0, 220, 120);
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(a->IsOn());
    // The toggle being replaced reports first: A goes off before B announces that it is on.
    EXPECT_EQ(toggleEvents_, (std::vector<std::string>{"A-", "B+"}));
    toggleEvents_.clear();

    // The last one on stays on: no change, no event.
    b->SetIsOn(false);
    // Neither the setter nor a tap may switch off the only toggle that is on.
    Tap(0, 220, 120);
    EXPECT_TRUE(b->IsOn());
    EXPECT_TRUE(toggleEvents_.empty());

    group->SetAllowSwitchOff(true);
    b->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(toggleEvents_, (std::vector<std::string>{"B-"}));
    toggleEvents_.clear();

    // Silent changes in a group stay silent for the others too.
    a->SetIsOnWithoutNotify(true);
    // Turning B on still forces A off, so the one-on rule holds even when no events are raised.
    b->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(a->IsOn());
    EXPECT_TRUE(toggleEvents_.empty());
}

TEST_F(ControlsTest, ButtonClicksAndTintsWhilePressed) {
    GameObject* go = MakeImage("Button", canvas_, 100, 100, 100, 40);
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->OnClick().AddListener([&clicks] { ++clicks; });
    Frame();
    Press(0, 150, 120);
    Frames(10);  // longer than the fade
    const engine::Color pressed = button->Colors().pressedColor;
    const engine::Color tint = go->GetComponent<engine::Image>()->CanvasRendererColor();
    EXPECT_NEAR(tint.r, pressed.r, 1e-4f);
    Lift(0, 150, 120);
    Frames(10);
    EXPECT_EQ(clicks, 1);
    // After the click the tint settles on the selected colour, not the normal one, because the
    // button stays selected.
    EXPECT_NEAR(go->GetComponent<engine::Image>()->CanvasRendererColor().r, button->Colors().selectedColor.r, 1e-4f);

    button->SetInteractable(false);
    Frames(10);
    EXPECT_NEAR(go->GetComponent<engine::Image>()->CanvasRendererColor().a, button->Colors().disabledColor.a, 1e-4f);
    // A direct Press is refused just like a tap while the button is not interactable, so the count
    // stays at 1.
    button->Press();
    Tap(0, 150, 120);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, CrossFadeAlphaFollowsScaledOrUnscaledTime) {
    auto* image = MakeImage("Image", canvas_, 0, 0, 10, 10)->GetComponent<engine::Image>();
    Frame();
    image->CrossFadeAlpha(0.0f, 0.5f, false);
    Frames(15);  // a quarter second
    EXPECT_NEAR(image->GetAlpha(), 0.5f, 1e-3f);
    // Now 35 frames have passed, about 0.58 seconds, which is beyond the 0.5 second fade. The
    // alpha must land exactly on its target.
    Frames(20);
    EXPECT_EQ(image->GetAlpha(), 0.0f);
    EXPECT_FALSE(image->IsFading());

    engine::Time::SetTimeScale(0.0f);
    image->CrossFadeAlpha(1.0f, 0.5f, false);
    Frames(15);
    EXPECT_EQ(image->GetAlpha(), 0.0f);  // scaled time stands still
    // The new fade replaces the stalled one and starts from alpha 0, so a quarter second of
    // unscaled time brings it halfway to 1.
    image->CrossFadeAlpha(1.0f, 0.5f, true);
    Frames(15);
    EXPECT_NEAR(image->GetAlpha(), 0.5f, 1e-3f);
    // The scale is set through a static call and not on the image, so it is put back once the
    // paused checks are done.
    engine::Time::SetTimeScale(1.0f);

    // No duration, or an inactive graphic: the fade ends at once.
    image->CrossFadeAlpha(0.2f, 0.0f, true);
    // Read without running a frame, so the call itself must have applied the target.
    EXPECT_FLOAT_EQ(image->GetAlpha(), 0.2f);
    image->GetGameObject()->SetActive(false);
    image->CrossFadeAlpha(0.9f, 1.0f, true);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 0.9f);
}

}  // namespace
}  // namespace uitest

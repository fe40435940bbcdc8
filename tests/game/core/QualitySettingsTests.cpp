// The quality button and the far-clip slider on their own: state objects, refresh on change
// and on enable, unsubscription, and the slider with and without a quality manager.
#include <memory>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/core/BaseProfile.h"
#include "game/core/QualityButton.h"
#include "game/core/QualityManager.h"
#include "game/core/QualitySlider.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

// Builds buttons and sliders by hand, without a scene or, in all but one test, a QualityManager.
// Settings go through the stored profile values, so a test stores them before it activates the
// component that reads them.
class QualitySettingsTest : public coretest::CoreTest {
protected:
    struct ButtonParts {
        QualityButton* button;
        engine::GameObject* on;
        engine::GameObject* off;
    };
    ButtonParts MakeButton(QualityLvls lvl) {
        engine::GameObject* go = engine::GameObject::Create("QualityButton");
        // Kept inactive while it is put together: the button refreshes when enabled, and by then
        // needs its level and both state objects.
        go->SetActive(false);
        auto* b = go->AddComponent<QualityButton>();
        b->QualityLvl = lvl;
        engine::GameObject* on = engine::GameObject::Create("On");
        engine::GameObject* off = engine::GameObject::Create("Off");
        on->GetTransform()->SetParent(go->GetTransform(), false);
        off->GetTransform()->SetParent(go->GetTransform(), false);
        b->OnStateObject = on;
        b->OffStateObject = off;
        go->SetActive(true);
        return {b, on, off};
    }
    // A slider under the component's object, with the component's change handler bound.
    QualitySlider* MakeSlider(bool applyNow) {
        engine::GameObject* go = engine::GameObject::Create("FarClip");
        go->SetActive(false);
        engine::GameObject* child = engine::GameObject::Create("Slider");
        // The component is never handed this slider; it finds the one below its own object when
        // activated.
        child->GetTransform()->SetParent(go->GetTransform(), false);
        auto* slider = child->AddComponent<engine::Slider>();
        auto* q = go->AddComponent<QualitySlider>();
        q->ApplyNow = applyNow;
        // Bound before activation, so changes the component makes to the slider while starting up
        // also reach the handler, as in real use.
        slider->OnValueChanged().AddListener(q, &QualitySlider::ChangeValue);
        go->SetActive(true);
        return q;
    }
};

TEST_F(QualitySettingsTest, ButtonsShowWhetherTheirLevelIsTheCurrentOne) {
    // 7 is the level of Mid and 9 that of Ultra.
    BaseProfile::StoreValue<int32_t>(7, "QualityLevel");
    ButtonParts mid = MakeButton(QualityLvls::Mid);
    ButtonParts ultra = MakeButton(QualityLvls::Ultra);
    EXPECT_TRUE(mid.on->ActiveSelf());
    EXPECT_FALSE(mid.off->ActiveSelf());
    EXPECT_FALSE(ultra.on->ActiveSelf());
    EXPECT_TRUE(ultra.off->ActiveSelf());

    ultra.button->SetQualityLvl();  // stores 9 and refreshes every button
    EXPECT_EQ(QualityManager::QualityLevel(), 9);
    // This button was not touched; it changed through the shared quality event.
    EXPECT_FALSE(mid.on->ActiveSelf());
    EXPECT_TRUE(ultra.on->ActiveSelf());

    // A stored level no preset knows reads as Low.
    ButtonParts low = MakeButton(QualityLvls::Low);
    BaseProfile::StoreValue<int32_t>(5, "QualityLevel");
    EXPECT_TRUE(ultra.on->ActiveSelf()) << "no event, no refresh";
    low.button->GetGameObject()->SetActive(false);
    low.button->GetGameObject()->SetActive(true);
    EXPECT_TRUE(low.on->ActiveSelf()) << "refreshed when activated";
}

TEST_F(QualitySettingsTest, DestroyedButtonsAndSlidersLeaveTheEvent) {
    // Counts are compared with this starting figure, so listeners already there do not matter.
    const size_t before = QualityManager::updateQuality().Count();
    ButtonParts b = MakeButton(QualityLvls::High);
    QualitySlider* s = MakeSlider(false);
    EXPECT_EQ(QualityManager::updateQuality().Count(), before + 2);
    engine::Destroy(b.button->GetGameObject());
    engine::Destroy(s->GetGameObject());
    // Destruction completes at the end of the frame, so the count is read only after it.
    Frame();
    EXPECT_EQ(QualityManager::updateQuality().Count(), before);
    QualityManager::ChangeQuality(QualityLvls::Mid, false);  // nothing left to call
}

TEST_F(QualitySettingsTest, TheSliderKeepsTheStoredDistanceAndStoresWholeMetres) {
    BaseProfile::StoreValue<int32_t>(450, "FarClipPlane");
    QualitySlider* q = MakeSlider(false);
    engine::Slider* slider = q->slider.Get();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->MinValue(), 150.0f);
    EXPECT_FLOAT_EQ(slider->MaxValue(), 650.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 450.0f);
    EXPECT_EQ(QualityManager::FarClipPlane(), 450) << "setting the range must not store a clamped value";

    slider->SetValue(333.9f);
    // The fraction is cut off, not rounded: 333.9 becomes 333, not 334.
    EXPECT_EQ(QualityManager::FarClipPlane(), 333);
    // Choosing a level also stores that level's distance, 650 for 9, and the event moves the
    // slider to it.
    QualityManager::ChangeQuality(9, false);
    EXPECT_FLOAT_EQ(slider->Value(), 650.0f);

    // A stored distance outside the range shows clamped and is stored clamped.
    BaseProfile::StoreValue<int32_t>(90, "FarClipPlane");
    // Writing to the profile raises no event, so the slider is switched off and on to read the 90.
    q->GetGameObject()->SetActive(false);
    q->GetGameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(slider->Value(), 150.0f);
    EXPECT_EQ(QualityManager::FarClipPlane(), 150);
    // Reads the profile directly, to show that 150 was really written back and not just clamped by
    // the accessor above.
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("FarClipPlane"), 150);
}

TEST_F(QualitySettingsTest, ApplyingWithoutAQualityManagerIsLoggedAndTheValueKept) {
    QualitySlider* q = MakeSlider(true);
    // Capture starts after the slider is built, so the message must come from the direct call
    // below.
    engine::LogCapture log;
    EXPECT_NO_THROW(q->ChangeValue(300.5f));
    EXPECT_TRUE(log.Contains("QualityManager is not initialized"));
    EXPECT_EQ(QualityManager::FarClipPlane(), 300);
}

TEST_F(QualitySettingsTest, ApplyingWithAQualityManagerMovesTheCameraAtOnce) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    // A start value unlike any result here, so 275 can only come from the slider. With no
    // CameraManager present, the main camera is the one changed.
    camera->SetFarClipPlane(1000);
    engine::GameObject::Create("Quality")->AddComponent<QualityManager>();
    // Waiting first keeps the manager's own start from overwriting the slider's value later.
    Frames(3);  // its start applies the stored settings two frames later
    QualitySlider* q = MakeSlider(true);
    q->slider->SetValue(275.8f);
    // No frame has run since the slider moved, which proves the change is immediate; 275.8 is cut
    // to 275 for the camera and the stored value alike.
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 275.0f);
    EXPECT_EQ(QualityManager::FarClipPlane(), 275);
}

}  // namespace

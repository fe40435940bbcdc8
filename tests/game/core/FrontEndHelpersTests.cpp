// Small front-end components: the preview orbit of the menu camera, the frame-rate target
// and the button that reloads the current scene.
#include <array>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "content/ui/UIWidgets.h"
#include "engine/backend/DefaultModules.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AppControls.h"
#include "game/core/LevelReset.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;
namespace W = Game::Content::UIWidgets;

namespace {

// Drives AppControls and LevelReset with injected pointer input. A drag is a Move to the start,
// Button(true), further Moves, then Button(false), and each of these steps runs its own frame, so
// the press and the movement are seen apart.
class FrontEndHelpersTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        engine::Input::ResetAll();
        UseDefaultModules();
        // The frame-rate target is static state that outlives a test, so its value is remembered
        // here and put back in TearDown.
        frameRate = engine::Platform::TargetFrameRate();
    }
    void TearDown() override {
        engine::Platform::SetTargetFrameRate(frameRate);
        // The builder registered by the reload test refers to a counter local to that test, so its
        // registration must go before a later test could load the scene.
        engine::SceneManager::ClearRegistrations();
        coretest::CoreTest::TearDown();
        engine::Input::ResetAll();
    }
    // Makes a new camera on each call and points cam at it; controls from an earlier call keep the
    // camera they were given.
    AppControls* MakeControls(bool control) {
        cam = engine::GameObject::Create("Main Camera")->GetTransform();
        engine::GameObject* go = engine::GameObject::Create("AppControls");
        // Held inactive while its fields are filled in, so the component's start-up callbacks run
        // at SetActive(true) with the camera and the flag already set.
        go->SetActive(false);
        auto* c = go->AddComponent<AppControls>();
        c->camera = cam;
        c->cameraControl = control;
        go->SetActive(true);
        return c;
    }
    void Move(float x, float y) {
        engine::Input::InjectMouseMove(x, y);
        Frame();
    }
    void Button(bool down) {
        engine::Input::InjectMouseButton(0, down);
        Frame();
    }
    engine::Transform* cam = nullptr;
    int32_t frameRate = 0;
};

TEST_F(FrontEndHelpersTest, CreationSetsTheFrameRateTarget) {
    // Starts from a value other than 60, so the check cannot pass on a target that was already
    // there.
    engine::Platform::SetTargetFrameRate(-1);
    MakeControls(false);
    EXPECT_EQ(engine::Platform::TargetFrameRate(), 60);
}

TEST_F(FrontEndHelpersTest, DraggingOverTheSceneTurnsTheCameraInPlace) {
    MakeControls(true);
    const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
    // The pointer reaches the centre before the press, so the drag is measured from there and not
    // from wherever the pointer was.
    Move(w / 2, h / 2);
    Button(true);
    Move(w / 2 + 0.1f * w, h / 2);
    // A tenth of the screen to the right turns the view 0.1 rad to the left.
    const engine::Vector3 f = cam->Forward();
    // Angle gives degrees: 0.1 rad * 57.29578 is about 5.73 degrees. It carries no sign, so the
    // check on f.x below is what tells left from right.
    EXPECT_NEAR(engine::Vector3::Angle(engine::Vector3::Forward(), f), 0.1f * 57.29578f, 0.05f);
    EXPECT_LT(f.x, 0);
    EXPECT_NEAR(f.y, 0, 1e-4f);
    EXPECT_EQ(cam->Position(), engine::Vector3()) << "turned in place";

    // Up the screen tilts the view down about the camera's own right axis.
    Move(w / 2 + 0.1f * w, h / 2 + 0.1f * h);
    // Only the height changes in this move, so the earlier turn to the side stays. The arcsine of
    // the downward part of the unit forward vector is the tilt alone, again about 5.73 degrees,
    // whatever the heading.
    EXPECT_NEAR(std::asin(-cam->Forward().y) * 57.29578f, 0.1f * 57.29578f, 0.05f);

    // Released: moving the pointer turns nothing.
    Button(false);
    const engine::Quaternion rest = cam->Rotation();
    Move(10, 10);
    EXPECT_TRUE(cam->Rotation() == rest);
}

TEST_F(FrontEndHelpersTest, ADragThatBeginsOnAWidgetOrWithControlOffTurnsNothing) {
    engine::GameObject* canvas = W::MakeCanvas("Canvas", 0);
    // Centred on the middle of the canvas, where the first press of this test lands.
    W::MakeButton("Widget", canvas, "按钮", {0.5f, 0.5f}, {0, 0}, {300, 120}, engine::Color::White(), nullptr);
    Frame();
    MakeControls(true);
    const engine::Quaternion start = cam->Rotation();
    const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
    Move(w / 2, h / 2);  // over the button
    Button(true);
    Move(w / 2 + 100, h / 2 + 50);
    Button(false);
    // Compared exactly: a drag that starts on the widget must not turn the camera even slightly.
    EXPECT_TRUE(cam->Rotation() == start);

    // Pressing on the open scene clears the selection, and that drag turns.
    Move(40, 40);
    Button(true);
    Move(140, 40);
    Button(false);
    EXPECT_FALSE(cam->Rotation() == start);

    // cam now means the second camera, whose controls have the flag off. The first controls still
    // exist and act on their own camera, so the rotation read below is that of the new one.
    AppControls* off = MakeControls(false);
    (void)off;
    const engine::Quaternion still = cam->Rotation();
    Move(40, 40);
    Button(true);
    Move(240, 140);
    Button(false);
    EXPECT_TRUE(cam->Rotation() == still);
}

TEST_F(FrontEndHelpersTest, LevelResetReloadsTheActiveScene) {
    int builds = 0;
    // Runs once for each load of the scene, so builds counts the loads. A reload has to create the
    // canvas and the button afresh, which is why they are made in here.
    engine::SceneManager::Register("Start", {[&builds](engine::Scene&) {
                                        ++builds;
                                        engine::GameObject* canvas = W::MakeCanvas("Canvas", 0);
                                        engine::GameObject* reset = W::MakePanel(
                                            "Reset", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                            {200, 100}, engine::Color::White());
                                        reset->AddComponent<LevelReset>();
                                    }});
    engine::SceneManager::LoadScene("Start");
    Frames(2);
    // Exactly one build before the click makes the final count meaningful.
    ASSERT_EQ(builds, 1);
    const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
    Move(w / 2, h / 2);
    // Press and release at the same point in the middle of the panel, in separate frames, make up
    // one click.
    Button(true);
    Button(false);
    Frames(3);
    // One build from LoadScene and one from the click. A button that acted on both the press and
    // the release could push the count to 3.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Start");
}

}  // namespace

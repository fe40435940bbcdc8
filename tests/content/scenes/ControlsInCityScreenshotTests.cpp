// The game screen over the city with its on-screen controls (offscreen OpenGL): the move
// stick at the bottom left, the keys at the bottom right, and a drag that moves the thumb.
// Skips when no OpenGL context can be made; the pictures are left in the shared city-test
// folder.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/GameObject.h"
#include "tests/content/scenes/ScreenOverCityFixture.h"

namespace {

using namespace screenshot;
using engine::Vector3;
using testsupport::Picture;
using testsupport::Rgb;

class ControlsInCityShot : public ScreenOverCity {};

TEST_F(ControlsInCityShot, StickPadsAndKeysAreDrawnAndADragMovesTheThumb) {
    ASSERT_NE(engine::GameObject::Find("UI/Canvas/Game/Controls/Character/OnGroundControls/MoveStick"), nullptr);
    Frames(10);
    const Picture idle = Shoot("controls-idle.png");
    ASSERT_EQ(idle.w, kW);
    const Vector3 stick(230 * kScale, 230 * kScale, 0);
    const Vector3 dragged = stick + Vector3(70, 0, 0);
    // The thumb: a bright disc at the stick's centre, the ring around it lighter than the street beside it.
    EXPECT_GT(Brightness(idle.ScreenAround(stick, 2)), Brightness(idle.ScreenAround(dragged, 2)) + 60);
    // The jump key at the bottom right: a dark round key with a white rim.
    const Vector3 jumpCentre(kW - 110 * kScale, 100 * kScale, 0);
    const Vector3 jumpRim = jumpCentre + Vector3(46 * kScale, 0, 0);
    EXPECT_GT(Brightness(idle.ScreenAround(jumpRim, 1)), Brightness(idle.ScreenAround(jumpCentre + Vector3(0, 20, 0), 1)));

    engine::Input::InjectTouch(0, engine::TouchPhase::Began, stick.x, stick.y);
    Frames(1);
    for (int i = 1; i <= 7; ++i) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Moved, stick.x + 10.0f * float(i), stick.y);
        Frames(1);
    }
    EXPECT_GT(engine::VirtualInput::GetAxis("Horizontal"), 0.6f);
    const Picture drag = Shoot("controls-drag.png");
    ASSERT_EQ(drag.w, kW);
    EXPECT_GT(Brightness(drag.ScreenAround(dragged, 2)), Brightness(idle.ScreenAround(dragged, 2)) + 60)
        << "the thumb follows the finger";
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, dragged.x, dragged.y);
    Frames(2);
    EXPECT_FLOAT_EQ(engine::VirtualInput::GetAxis("Horizontal"), 0.0f);
}

}  // namespace

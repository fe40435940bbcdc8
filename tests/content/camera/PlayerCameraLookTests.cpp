// The game scene's camera modes under the desktop bindings: a mouse drag turns the on-foot,
// driving and flight views alike.
#include <cmath>

#include <gtest/gtest.h>

#include "content/camera/PlayerCamera.h"
#include "engine/input/Cursor.h"
#include "engine/math/Mathf.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/camera/Math.h"
#include "tests/game/camera/CameraTestFixture.h"
#include "tests/support/GameKeyBindings.h"

using namespace Game::Character::Camera;
using engine::Vector3;

namespace {

class PlayerCameraLook : public cameratest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        testsupport::ApplyGameKeyBindings();
        for (const char* a : {"Horizontal_R", "Vertical_R", "Mouse X", "Mouse Y"})
            engine::VirtualInput::RegisterVirtualAxis(a);
        target = engine::GameObject::Create("Hero");
        CameraRigOptions o;
        // Two units up and four behind the target, looking at a point one unit above it.
        o.viewpoint = Vector3(0, 2, -4);
        o.lookAt = Vector3(0, 1, 0);
        o.target = target->GetTransform();
        o.startMode = Type::ThirdPerson;
        rig = AddCameraRig(o);
        Content::PlayerCamera::Tune(rig);
        // The cursor state is static and outlives the fixture, which is why TearDown resets it.
        engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    }
    void TearDown() override {
        engine::Cursor::Reset();
        CameraTest::TearDown();
    }
    float Heading() const {
        // Only the horizontal angle is returned; the elevation is dropped.
        float h, e;
        Game::Character::Utils::Math::ToSpherical(rig.camera->GetTransform()->Forward(), h, e);
        return h;
    }
    // How far the view turns under a steady sideways drag, once it has settled.
    float DragTurn() {
        // The long wait lets the camera come to rest, so the difference measured afterwards is due
        // to the drag alone. The shorter wait after the drag lets smoothed motion catch up.
        Frames(90);
        const float before = Heading();
        for (int i = 0; i < 10; ++i) {
            engine::Input::InjectMouseDelta(1, 0);
            Frame();
        }
        Frames(15);
        // Wraps the difference into -PI to PI: going from 3.1 to -3.1 reads as a turn of about
        // 0.08, not -6.2.
        return std::remainder(Heading() - before, 2 * engine::Mathf::PI);
    }

    engine::GameObject* target = nullptr;
    CameraRig rig;
};

TEST_F(PlayerCameraLook, AMouseDragTurnsTheOnFootDrivingAndFlightViewsAlike) {
    const float onFoot = DragTurn();
    // Fatal, since the ratios below divide by this turn.
    ASSERT_GT(std::fabs(onFoot), 0.05f);
    for (Type t : {Type::ThirdPersonVehicle, Type::Fly}) {
        SCOPED_TRACE(TypeName(t));
        CameraMode* m = rig.manager->SetMode(t, true);
        ASSERT_EQ(m->GetType(), t);
        m->SetCameraConfigMode("Default");
        const float turned = DragTurn();
        // A positive ratio also means the same direction. An on-foot turn of 0.2 allows 0.14 to
        // 0.28 in the other modes.
        EXPECT_GT(turned / onFoot, 0.7f);
        EXPECT_LT(turned / onFoot, 1.4f);
    }
}

}  // namespace

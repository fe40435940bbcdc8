/*
 * Runs a real camera rig frame by frame and checks what single modes do to the camera's transform
 * and to the target's renderer. Build makes the target and the rig and runs one frame, so it has
 * to come before anything that touches `rig` or `target`. Modes are then switched through the
 * rig's manager, and Settle adds 120 frames (2 s) so that the blend from the previous mode no
 * longer affects what is measured. The checks compare the camera's position or forward vector
 * across further frames, within tolerances.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraModes.h"
#include "game/camera/CameraRig.h"
#include "game/camera/Math.h"
#include "game/input/CustomInput.h"
#include "game/input/InputManager.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::Camera;
using namespace Game::Character;
using engine::Vector3;

namespace {

class Modes : public cameratest::CameraTest {
protected:
    void Build() {
        target = engine::GameObject::Create("Hero");
        target->GetTransform()->SetPosition(Vector3(0, 0, 0));
        target->AddComponent<engine::MeshRenderer>();
        CameraRigOptions o;
        o.viewpoint = Vector3(0, 3, -6);
        o.lookAt = Vector3(0, 0, 0);
        o.target = target->GetTransform();
        rig = AddCameraRig(o);
        Frame();
    }
    void Settle(Type t) {
        rig.manager->SetMode(t);
        Frames(120);
    }
    engine::GameObject* target = nullptr;
    CameraRig rig;
};

}  // namespace

// No mode is set here, so this measures the one the rig starts in when the options leave the start
// mode alone.
TEST_F(Modes, DebugModeHoldsPlaceAndDirection) {
    Build();
    const Vector3 p = rig.camera->GetTransform()->Position();
    const Vector3 f = rig.camera->GetTransform()->Forward();
    Frames(30);
    EXPECT_LT((rig.camera->GetTransform()->Position() - p).Magnitude(), 1e-4f);
    EXPECT_LT((rig.camera->GetTransform()->Forward() - f).Magnitude(), 1e-4f);
    EXPECT_FLOAT_EQ(rig.camera->FieldOfView(), 60);
}

TEST_F(Modes, DeadModeCirclesAtAFixedPitch) {
    Build();
    Settle(Type::Dead);
    float h0, e0, h1, e1;
    Game::Character::Utils::Math::ToSpherical(rig.camera->GetTransform()->Forward(), h0, e0);
    Frames(60);
    Game::Character::Utils::Math::ToSpherical(rig.camera->GetTransform()->Forward(), h1, e1);
    // Headings wrap, so the raw difference can be off by a full turn: from 3.0 to -2.78 it is
    // -5.78, which becomes about 0.5 once brought into range. Sixty frames last one second, so the
    // expected turn is 0.5 rad/s.
    float turned = h1 - h0;
    Game::Character::Utils::Math::ToPIRange(turned);
    EXPECT_NEAR(turned, 0.5f, 0.01f);
    EXPECT_NEAR(e1, -50 * engine::Mathf::Deg2Rad, 1e-3f);
    EXPECT_NEAR((rig.camera->GetTransform()->Position() - Vector3(0, 0, 0)).Magnitude(), 2.0f, 0.05f);
}

TEST_F(Modes, FirstPersonSitsAtTheEyesClampsPitchAndShowsTheTargetOnLeaving) {
    Build();
    auto* input = Input::InputManager::Instance();
    // The Custom preset must be selected before the cast below, because static_cast does not check
    // the preset's real type.
    input->SetInputPreset(Input::InputPreset::Custom);
    auto* custom = static_cast<Input::CustomInput*>(input->GetInputPresetCurrent());
    Settle(Type::FPS);
    EXPECT_LT((rig.camera->GetTransform()->Position() - target->GetTransform()->Position()).Magnitude(), 1e-3f);
    auto* renderer = target->GetComponent<engine::MeshRenderer>();
    EXPECT_FALSE(renderer->Enabled());  // hidden after the hold
    custom->OnRotate(engine::Vector2(0, -1000));  // far beyond the pitch limit
    Frames(5);
    float h, e;
    Game::Character::Utils::Math::ToSpherical(rig.camera->GetTransform()->Forward(), h, e);
    // The absolute value keeps the check independent of which sign means looking up.
    EXPECT_NEAR(std::fabs(e), 80 * engine::Mathf::Deg2Rad, 1e-3f);
    rig.manager->SetMode(Type::Debug);
    // No frame runs after SetMode, so the renderer has to be switched back on inside that call.
    EXPECT_TRUE(renderer->Enabled());
}

TEST_F(Modes, ShopModeGlidesAFixedFractionPerFrame) {
    Build();
    auto* shop = static_cast<ShopCameraMode*>(rig.manager->GetCameraModeByType(Type::Shop));
    rig.manager->SetMode(shop);
    Frames(90);  // let the mode blend end; then only the glide moves the camera
    ASSERT_FALSE(rig.manager->InTransition());
    ASSERT_NE(shop->PositionFinder(), nullptr);
    const Vector3 goal = shop->PositionFinder()->GetTransform()->Position();
    EXPECT_NEAR(goal.x, -2, 1e-4f);
    const float before = (rig.camera->GetTransform()->Position() - goal).Magnitude();
    Frames(69);
    const float after = (rig.camera->GetTransform()->Position() - goal).Magnitude();
    // Dividing by the starting distance leaves only the per-frame factor. Moving 1% of the
    // remaining way each frame gives 0.99^69, about 0.5.
    EXPECT_NEAR(after / before, 0.5f, 0.05f);
}

TEST_F(Modes, EmptyModeLeavesTheCameraWhereItWas) {
    Build();
    Settle(Type::None);
    const Vector3 p = rig.camera->GetTransform()->Position();
    Frames(20);
    EXPECT_LT((rig.camera->GetTransform()->Position() - p).Magnitude(), 1e-4f);
}

// The fly mode of the camera rig following a target moved by hand each frame.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"
#include "engine/math/Mathf.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/camera/Config.h"
#include "game/camera/FlyCameraMode.h"
#include "game/camera/Math.h"
#include "game/input/CustomInput.h"
#include "game/input/InputManager.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::Camera;
using namespace Game::Character;
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class FlyMode : public cameratest::CameraTest {
protected:
    void Build() {
        target = engine::GameObject::Create("Hero");
        CameraRigOptions o;
        o.viewpoint = Vector3(0, 2, -4);
        o.lookAt = Vector3(0, 1, 0);
        o.target = target->GetTransform();
        o.startMode = Type::ThirdPerson;
        rig = AddCameraRig(o);
        auto* input = Input::InputManager::Instance();
        input->SetInputPreset(Input::InputPreset::Custom);
        auto* custom = static_cast<Input::CustomInput*>(input->GetInputPresetCurrent());
        custom->OnRotate(Vector2(0, 0));
        custom->OnMove(Vector2(0, 0));
        engine::VirtualInput::RegisterVirtualAxis("Horizontal_R");
        engine::VirtualInput::RegisterVirtualAxis("Vertical_R");
        Frame();
        mode = static_cast<FlyCameraMode*>(rig.manager->SetMode(Type::Fly));
        ASSERT_NE(mode, nullptr);
        ASSERT_EQ(mode->GetType(), Type::Fly);
    }
    // Frames with the target travelling at the velocity.
    void Travel(const Vector3& velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            target->GetTransform()->SetPosition(target->GetTransform()->Position() + velocity * kDt);
            Frame(kDt);
        }
    }
    void TurnInput(float x) {
        engine::VirtualInput::SetAxis("Horizontal_R", x);
        Frame(kDt);
        engine::VirtualInput::SetAxis("Horizontal_R", 0);
    }
    float Heading() const {
        float h, e;
        Utils::Math::ToSpherical(rig.camera->GetTransform()->Forward(), h, e);
        return h;
    }
    void SetAll(const char* name, float v) {
        Config* c = mode->Configuration();
        for (auto& [m, params] : c->Params) c->SetFloat(m, name, v);
    }

    engine::GameObject* target = nullptr;
    CameraRig rig;
    FlyCameraMode* mode = nullptr;
};

TEST_F(FlyMode, TheTurnToTheDirectionOfTravelStartsAboveTheSpeedAndHoldsDownToATenthOfIt) {
    Build();
    ASSERT_FLOAT_EQ(mode->Configuration()->GetFloat("WhenRotateSpeed"), 20);
    ASSERT_FLOAT_EQ(mode->Configuration()->GetFloat("AutoResetTimeout"), 1);
    const Vector3 sideways(25 / 3.6f, 0, 0);  // 25 km/h across the view
    // Behind the target for the first second, whatever it does.
    Travel(sideways, 70);
    TurnInput(0.001f);
    const float turnedTo = Heading();
    // Within a second of the turn input the view stays where the player put it.
    Travel(sideways, 50);
    EXPECT_FALSE(mode->AutoCameraVelocityTurn());
    EXPECT_NEAR(Heading(), turnedTo, 1e-3f);
    // After it the view swings toward the travel, faster and faster.
    Travel(sideways, 20);
    EXPECT_TRUE(mode->AutoCameraVelocityTurn());
    const float speedEarly = mode->AutoRotSpeed();
    Travel(sideways, 20);
    EXPECT_GT(mode->AutoRotSpeed(), speedEarly);
    Travel(sideways, 180);
    EXPECT_NEAR(Heading(), Mathf::PI / 2, 0.05f);

    struct Case {
        float kmh;
        bool turning;
    };
    // Down to 3 km/h it keeps following; below 2 it lets go.
    for (const Case k : {Case{3, true}, Case{1.5f, false}, Case{3, false}, Case{25, true}}) {
        SCOPED_TRACE(k.kmh);
        Travel(Vector3(0, 0, k.kmh / 3.6f), 30);
        EXPECT_EQ(mode->AutoCameraVelocityTurn(), k.turning);
    }
    // A turn input restarts the turn's speed from its minimum.
    TurnInput(0.001f);
    EXPECT_FLOAT_EQ(mode->AutoRotSpeed(), mode->Configuration()->GetFloat("AutoTurnMinSpeed"));
    EXPECT_FALSE(mode->AutoCameraVelocityTurn());
}

TEST_F(FlyMode, SpeedPullsTheCameraBackUpToTwiceTheDistance) {
    Build();
    const float distance = mode->Configuration()->GetFloat("Distance");
    ASSERT_FLOAT_EQ(mode->Configuration()->GetFloat("SpeedRollback"), 0.03f);
    struct Case {
        float speed;  // m/s, along the view
        float rollback;
    };
    for (const Case k : {Case{0, 0}, Case{20, 0.6f * distance}, Case{33.4f, distance}, Case{60, distance}}) {
        SCOPED_TRACE(k.speed);
        Travel(Vector3(0, 0, k.speed), 120);
        EXPECT_NEAR(mode->RollbackDistance(), k.rollback, 0.01f);
        EXPECT_NEAR(mode->TargetDistance(), distance + k.rollback, 0.05f);
    }
}

TEST_F(FlyMode, WithoutAutoResetTheViewStaysWhereThePlayerPutIt) {
    Build();
    Config* c = mode->Configuration();
    for (auto& [m, params] : c->Params) c->SetBool(m, "AutoReset", false);
    Travel(Vector3(10, 0, 0), 70);
    TurnInput(0.05f);
    const float turnedTo = Heading();
    Travel(Vector3(10, 0, 0), 200);
    EXPECT_NEAR(Heading(), turnedTo, 1e-3f);
    EXPECT_FALSE(mode->AutoCameraVelocityTurn());
}

}  // namespace

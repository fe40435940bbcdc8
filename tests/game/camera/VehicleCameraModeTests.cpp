// The vehicle mode of the camera rig following a target moved by hand, one physics step a frame.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "game/camera/VehicleCameraMode.h"
#include "tests/game/camera/ChaseModeFixture.h"

using namespace Game::Character::Camera;
using engine::Mathf;
using engine::Vector3;

namespace {

class VehicleMode : public cameratest::ChaseModeTest<VehicleCameraMode> {
protected:
    void SetUp() override {
        ChaseModeTest::SetUp();
        dt = 0.02f;  // the physics step
    }
    void Build() {
        ChaseModeTest::Build(Type::ThirdPersonVehicle);
        // The driving controller names the parameter set after selecting the mode.
        mode->SetCameraConfigMode("Default");
        ASSERT_EQ(Params()->GetCurrentMode(), "Default");
    }
    static constexpr float kRestPitch = 10;  // degrees down
};

TEST_F(VehicleMode, TheTurnToTheTravelStartsAboveTheSpeedHoldsDownToATenthAndBelowOnlyLevelsThePitch) {
    Build();
    SetAll("DefaultYRotation", kRestPitch);
    ASSERT_FLOAT_EQ(Params()->GetFloat("WhenRotateSpeed"), 20);
    ASSERT_FLOAT_EQ(Params()->GetFloat("AutoResetTimeout"), 1);
    const Vector3 sideways(25 / 3.6f, 0, 0);
    Travel(sideways, 60);
    TurnInput(0.001f);
    const float turnedTo = Heading();
    // For a second after the turn input the view stays where the player put it.
    Travel(sideways, 40);
    EXPECT_FALSE(mode->AutoCameraVelocityTurn());
    EXPECT_NEAR(Heading(), turnedTo, 1e-3f);
    Travel(sideways, 20);
    EXPECT_TRUE(mode->AutoCameraVelocityTurn());
    const float speedEarly = mode->AutoRotSpeed();
    Travel(sideways, 10);
    EXPECT_GT(mode->AutoRotSpeed(), speedEarly);
    Travel(sideways, 150);
    EXPECT_NEAR(Heading(), Mathf::PI / 2, 0.02f);
    EXPECT_NEAR(Elevation(), -kRestPitch * Mathf::Deg2Rad, 0.02f);

    struct Case {
        float kmh;
        bool turning;
    };
    for (const Case k : {Case{3, true}, Case{1.5f, false}, Case{3, false}, Case{25, true}}) {
        SCOPED_TRACE(k.kmh);
        Travel(Vector3(0, 0, k.kmh / 3.6f), 25);
        EXPECT_EQ(mode->AutoCameraVelocityTurn(), k.turning);
    }
    // A turn input restarts the turn's speed from its minimum.
    TurnInput(0.001f);
    EXPECT_FLOAT_EQ(mode->AutoRotSpeed(), Params()->GetFloat("AutoTurnMinSpeed"));

    // Crawling below a tenth: the view keeps its heading and only returns to the rest pitch.
    const Vector3 crawl(0, 0, 1.5f / 3.6f);
    TurnInput(0.3f, 0.1f);
    const float heading = Heading();
    ASSERT_GT(Elevation(), 0.0f);
    Travel(crawl, 200);
    EXPECT_FALSE(mode->AutoCameraVelocityTurn());
    EXPECT_NEAR(Heading(), heading, 0.01f);
    EXPECT_NEAR(Elevation(), -kRestPitch * Mathf::Deg2Rad, 0.01f);
}

TEST_F(VehicleMode, SpeedPullsTheCameraBackUpToTwiceTheDistance) {
    Build();
    const float distance = Params()->GetFloat("Distance");
    ASSERT_FLOAT_EQ(Params()->GetFloat("SpeedRollback"), 0.03f);
    struct Case {
        float speed;  // m/s, along the view
        float spring;
        float rollback;
    };
    // With a spring the follow point lags by metres; the speed is still the vehicle's.
    for (const Case k : {Case{0, 0, 0}, Case{20, 0, 0.6f * distance}, Case{33.4f, 0, distance},
                         Case{60, 0, distance}, Case{10, 0.3f, 0.3f * distance}}) {
        SCOPED_TRACE(k.speed);
        SetAll("Spring", k.spring);
        Travel(Vector3(0, 0, k.speed), 100);
        EXPECT_NEAR(mode->TargetVelocity().Magnitude(), k.speed, 0.01f);
        EXPECT_NEAR(mode->RollbackDistance(), k.rollback, 0.01f);
        EXPECT_NEAR(mode->TargetDistance(), distance + k.rollback, 0.05f);
    }
    EXPECT_GT(Vector3::Distance(mode->FollowPoint(), target->GetTransform()->Position()), 1.0f);
}

TEST_F(VehicleMode, ActivationHoldsTheViewBehindForASecondAndWithoutAutoResetItStaysPut) {
    Build();
    SetAll("AutoReset", false);
    SetAll("DefaultYRotation", kRestPitch);
    Travel(Vector3(), 60);
    // Facing +x, away from where the view looks now.
    target->GetTransform()->SetEulerAngles(Vector3(0, 90, 0));
    rig.manager->SetMode(Type::ThirdPerson, false);
    Frame(dt);
    ASSERT_EQ(rig.manager->SetMode(Type::ThirdPersonVehicle, true), mode);
    const Vector3 ahead(30 / 3.6f, 0, 0);
    for (int i = 0; i < 48; ++i) {
        TurnInput(0.05f, 0.05f);  // ignored while held behind
        if (i < 26) continue;     // the blend from the last mode's view
        ASSERT_NEAR(Heading(), Mathf::PI / 2, 1e-3f) << i;
        ASSERT_NEAR(Elevation(), -kRestPitch * Mathf::Deg2Rad, 1e-3f) << i;
    }
    Travel(ahead, 10);
    TurnInput(0.2f);
    const float turnedTo = Heading();
    EXPECT_GT(std::fabs(turnedTo - Mathf::PI / 2), 0.1f);
    Travel(ahead, 200);
    EXPECT_NEAR(Heading(), turnedTo, 1e-3f);
    EXPECT_FALSE(mode->AutoCameraVelocityTurn());
}

}  // namespace

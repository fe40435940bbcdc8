// The fly mode of the camera rig following a target moved by hand each frame.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "game/camera/FlyCameraMode.h"
#include "tests/game/camera/ChaseModeFixture.h"

using namespace Game::Character::Camera;
using namespace Game::Character;
using engine::Mathf;
using engine::Vector3;

namespace {

class FlyMode : public cameratest::ChaseModeTest<FlyCameraMode> {
protected:
    void Build() { ChaseModeTest::Build(Type::Fly); }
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
    SetAll("AutoReset", false);
    Travel(Vector3(10, 0, 0), 70);
    TurnInput(0.05f);
    const float turnedTo = Heading();
    Travel(Vector3(10, 0, 0), 200);
    EXPECT_NEAR(Heading(), turnedTo, 1e-3f);
    EXPECT_FALSE(mode->AutoCameraVelocityTurn());
}

}  // namespace

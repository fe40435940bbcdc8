#include <gtest/gtest.h>

#include "tests/game/vehicles/CarFixture.h"

namespace cartest {
namespace {

// The shared car stands as built: on its substrate while parked, on its springs once the
// wheels take over, level both ways and at rest.
TEST_F(CarTest, TheTestCarStandsOnItsSubstrateAndOnItsWheels) {
    DrivableCar* car = TakeCar(Vector3(0, 0.05f, 0));
    ASSERT_NE(car, nullptr);
    engine::Rigidbody* body = car->MainRigidbody();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Mass(), CarSpec::Mass);
    Frames(120);
    EXPECT_NEAR(body->Position().y, 0, 0.03f);
    EXPECT_NEAR(body->Velocity().Magnitude(), 0, 0.05f);

    car->ChangeSubstrate(false);
    Frames(180);
    for (engine::WheelCollider* wheel : WheelsOf(car)) {
        EXPECT_TRUE(wheel->IsGrounded()) << wheel->GetGameObject()->Name();
        Vector3 at;
        Quaternion turn;
        wheel->GetWorldPose(at, turn);
        EXPECT_NEAR(at.y, CarSpec::WheelRadius, 0.01f);
    }
    EXPECT_NEAR(body->Position().y, 0, 0.06f);
    EXPECT_NEAR(body->GetTransform()->Up().y, 1, 1e-3f);
    EXPECT_NEAR(body->Velocity().Magnitude(), 0, 0.05f);
}

}  // namespace
}  // namespace cartest

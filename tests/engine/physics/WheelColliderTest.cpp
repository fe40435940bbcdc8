#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/WheelCollider.h"
#include "support/AllocationCounter.h"

namespace physicstest {
namespace {

constexpr float kRadius = 0.35f;
constexpr float kMass = 1200.0f;

class WheelColliderTest : public PhysicsTest {
protected:
    Rigidbody* car = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right

    void SetUp() override {
        PhysicsTest::SetUp();
        BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        (void)ground;
        car = BoxBody("Car", {0, 1.0f, 0}, {1.8f, 0.6f, 4.0f}, kMass);
        const Vector3 at[4] = {{-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = Make("Wheel" + std::to_string(i), Vector3(0, 1, 0) + at[i]);
            w->GetTransform()->SetParent(car->GetTransform());
            wheels[i] = w->AddComponent<WheelCollider>();
            wheels[i]->SetRadius(kRadius);
            wheels[i]->SetSuspensionDistance(0.3f);
        }
        Step(100);
    }
    float ForwardSpeed() const { return Vector3::Dot(car->Velocity(), car->GetTransform()->Forward()); }
    void Motor(float torque) {
        wheels[2]->SetMotorTorque(torque);
        wheels[3]->SetMotorTorque(torque);
    }
    void Brake(float torque) {
        for (WheelCollider* w : wheels) w->SetBrakeTorque(torque);
    }
};

TEST_F(WheelColliderTest, SettlesOnItsSprings) {
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->IsGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        // Each spring carries a quarter of the weight.
        EXPECT_NEAR(hit.force, kMass * 9.81f / 4, kMass * 9.81f / 4 * 0.05f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Ground");
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, kRadius, 0.01f);
    }
    EXPECT_NEAR(car->Velocity().Magnitude(), 0, 0.01f);
    // Spring 35000 N/m toward the middle of 0.3 m of travel: 0.15 - load / k below full compression.
    const float extension = 0.15f - kMass * 9.81f / 4 / 35000.0f;
    EXPECT_NEAR(car->GetTransform()->Position().y, 0.3f + kRadius + extension, 0.01f);
}

// The travel read after a step is where the body is now, not where the ray saw it before the
// step: a bouncing or rolling body's wheels stay on the ground in what they report.
TEST_F(WheelColliderTest, TheReportedTravelFollowsTheBodyThroughTheStep) {
    const Vector3 pushes[] = {{0, -1.0f, 0}, {0, 0.6f, 0}};
    for (const Vector3& v : pushes) {
        SCOPED_TRACE(v.y);
        car->SetVelocity(v);
        for (int step = 0; step < 3; ++step) {
            Step();
            for (WheelCollider* w : wheels) {
                ASSERT_TRUE(w->IsGrounded());
                Vector3 pos;
                Quaternion rot;
                w->GetWorldPose(pos, rot);
                EXPECT_NEAR(pos.y, kRadius, 0.004f) << "the tyre on the ground";
            }
        }
        Step(100);
    }
    // Rolled to one side: the low wheels compressed, the high ones drooping, all on the ground.
    car->SetAngularVelocity(car->GetTransform()->Forward() * 1.0f);
    Step();
    for (WheelCollider* w : wheels) {
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, kRadius, 0.004f) << w->GetGameObject()->Name();
    }
}

TEST_F(WheelColliderTest, MotorTorqueDrivesAndRpmFollowsTheRollingSpeed) {
    Motor(1000);
    Step(50);
    // Engine force torque / radius per driven wheel, on 1200 kg, for one second.
    const float expected = 2 * 1000 / kRadius / kMass * 1.0f;
    EXPECT_NEAR(ForwardSpeed(), expected, expected * 0.1f);
    EXPECT_GT(car->GetTransform()->Position().z, 1.5f);
    EXPECT_NEAR(car->GetTransform()->Up().y, 1, 0.01f);
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        // 60 × rolling speed / (2π r), the rolling speed being the ground contact's.
        const float rolling = Vector3::Dot(car->GetPointVelocity(hit.point), hit.forwardDir);
        EXPECT_NEAR(w->Rpm(), 60 * rolling / (2 * Mathf::PI * kRadius), 1e-2f);
        EXPECT_NEAR(rolling, ForwardSpeed(), 0.05f);
    }
    // Reverse torque slows it.
    Motor(-1000);
    Step(10);
    EXPECT_LT(ForwardSpeed(), expected);
}

TEST_F(WheelColliderTest, BrakeStopsAndHoldsButNeverReverses) {
    Motor(1000);
    Step(50);
    Motor(0);
    Brake(3000);
    float last = ForwardSpeed();
    ASSERT_GT(last, 3);
    int stoppedAt = -1;
    float furthest = car->GetTransform()->Position().z;
    float slowestRpm = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        const float v = ForwardSpeed();
        if (stoppedAt < 0) {
            EXPECT_LE(v, last + 1e-3f) << "step " << i;
            if (v <= 0.01f) stoppedAt = i;
        }
        last = v;
        for (WheelCollider* w : wheels) slowestRpm = std::min(slowestRpm, w->Rpm());
        furthest = std::max(furthest, car->GetTransform()->Position().z);
    }
    ASSERT_GE(stoppedAt, 0);
    // Grip-limited: about g of deceleration, so about half a second from 4.8 m/s.
    EXPECT_LT(stoppedAt, 35);
    // The tyres never turn backwards; the body only rocks back on its springs.
    EXPECT_GT(slowestRpm, -0.2f);
    EXPECT_LT(furthest - car->GetTransform()->Position().z, 0.03f);
    // Then it holds.
    const float z = car->GetTransform()->Position().z;
    Step(50);
    EXPECT_NEAR(car->GetTransform()->Position().z, z, 1e-3f);
    EXPECT_NEAR(ForwardSpeed(), 0, 1e-3f);
    for (WheelCollider* w : wheels) EXPECT_NEAR(w->Rpm(), 0, 0.05f);
    // A weak brake slows at its own limit: impulse torque / radius × step per wheel.
    Brake(0);
    Motor(1000);
    Step(50);
    Motor(0);
    Brake(100);
    const float before = ForwardSpeed();
    Step(25);
    const float decel = 4 * 100 / kRadius / kMass;
    EXPECT_NEAR(before - ForwardSpeed(), decel * 0.5f, decel * 0.5f * 0.15f);
}

TEST_F(WheelColliderTest, FreeWheelsRollUnderAPull) {
    for (int i = 0; i < 50; ++i) {
        car->AddForce(car->GetTransform()->Forward() * 3000.0f);
        Step();
    }
    EXPECT_NEAR(ForwardSpeed(), 3000.0f / kMass, 0.25f);
}

TEST_F(WheelColliderTest, RpmDecaysOffTheGround) {
    Motor(1000);
    Step(50);
    car->SetPosition(car->Position() + Vector3(0, 20, 0));
    Step();
    for (WheelCollider* w : wheels) EXPECT_FALSE(w->IsGrounded());
    float rpm[4];
    for (int i = 0; i < 4; ++i) rpm[i] = wheels[i]->Rpm();
    ASSERT_GT(rpm[0], 50);
    Step();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(wheels[i]->Rpm(), rpm[i] * 0.99f, 1e-3f);
}

TEST_F(WheelColliderTest, SteeringTurnsToTheRight) {
    Motor(600);
    Step(40);
    wheels[0]->SetSteerAngle(20);
    wheels[1]->SetSteerAngle(20);
    const float heading = car->GetTransform()->EulerAngles().y;
    Step(50);
    float turned = car->GetTransform()->EulerAngles().y - heading;
    if (turned < -180) turned += 360;
    EXPECT_GT(turned, 10.0f);
    EXPECT_GT(car->GetTransform()->Position().x, 0.2f);
}

// A car driven the way the game's car controller drives it: a pull along the body's
// forward axis of throttle × 800,000 × step (16 kN), motor torque of step × 30,000 / wheel
// count on every wheel (150 N·m) and brake torques up to 800,000 N·m.
class GameCarTest : public PhysicsTest {
protected:
    static constexpr float kCarMass = 1500.0f;
    static constexpr float kWheelRadius = 0.36f;
    Rigidbody* car = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right
    float throttle = 0;

    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Ground", {0, -0.5f, 0}, {1000, 1, 1000});
        car = BoxBody("Car", {0, 1.0f, 0}, {1.8f, 0.7f, 4.2f}, kCarMass);
        // Low centre of mass, as cars have.
        car->SetCenterOfMass({0, -0.3f, 0});
        const Vector3 at[4] = {{-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = Make("Wheel" + std::to_string(i), Vector3(0, 1, 0) + at[i]);
            w->GetTransform()->SetParent(car->GetTransform());
            wheels[i] = w->AddComponent<WheelCollider>();
            wheels[i]->SetRadius(kWheelRadius);
            wheels[i]->SetSuspensionDistance(0.3f);
        }
        Step(100);
    }
    // One fixed step of the controller: pull and motor torque from the throttle.
    void Drive(int steps, float brake = 0, float steer = 0) {
        const float dt = Time::FixedDeltaTime();
        for (int i = 0; i < steps; ++i) {
            car->AddForce(car->GetTransform()->Forward() * (throttle * 800000.0f * dt));
            for (WheelCollider* w : wheels) {
                w->SetMotorTorque(throttle * dt * 30000.0f / 4.0f);
                w->SetBrakeTorque(brake);
            }
            wheels[0]->SetSteerAngle(steer);
            wheels[1]->SetSteerAngle(steer);
            Step();
            ASSERT_GT(car->GetTransform()->Up().y, 0.95f) << "tipped at step " << i;
        }
    }
    float ForwardSpeed() const { return Vector3::Dot(car->Velocity(), car->GetTransform()->Forward()); }
    float Heading() const {
        float y = car->GetTransform()->EulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
};

TEST_F(GameCarTest, AcceleratesBrakesToAStopAndReadsSensibly) {
    throttle = 1;
    Drive(50);
    // 16 kN of pull plus 4 × 150 N·m / r through the tyres, on 1.5 t, for one second.
    const float expected = (16000.0f + 4 * 150.0f / kWheelRadius) / kCarMass;
    EXPECT_NEAR(ForwardSpeed(), expected, expected * 0.1f);
    EXPECT_NEAR(std::fabs(car->GetTransform()->Position().x), 0, 0.05f);
    EXPECT_NEAR(Heading(), 0, 0.5f);
    for (WheelCollider* w : wheels) {
        EXPECT_FLOAT_EQ(w->MotorTorque(), 150.0f);
        EXPECT_EQ(w->BrakeTorque(), 0.0f);
        EXPECT_TRUE(w->IsGrounded());
        // Rolling without much slip: rpm matches the body speed.
        EXPECT_NEAR(w->Rpm(), 60 * ForwardSpeed() / (2 * Mathf::PI * kWheelRadius), 0.05f * w->Rpm());
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, kWheelRadius, 0.02f);
        // Under its mount, not dragged behind it.
        const Vector3 local = car->GetTransform()->InverseTransformPoint(pos);
        EXPECT_NEAR(local.x, w->GetTransform()->LocalPosition().x, 0.01f);
        EXPECT_NEAR(local.z, w->GetTransform()->LocalPosition().z, 0.01f);
        // The axle stays along the body's right axis however far the wheel has spun.
        EXPECT_GT(Vector3::Dot(rot * Vector3::Right(), car->GetTransform()->Right()), 0.999f);
    }

    throttle = 0;
    float last = ForwardSpeed();
    ASSERT_GT(last, 10);
    int stoppedAt = -1;
    float slowestRpm = 0;
    for (int i = 0; i < 150; ++i) {
        Drive(1, 800000.0f);
        const float v = ForwardSpeed();
        if (stoppedAt < 0) {
            EXPECT_LE(v, last + 1e-3f) << "step " << i;
            if (v < 0.01f) stoppedAt = i;
        }
        last = v;
        for (WheelCollider* w : wheels) slowestRpm = std::min(slowestRpm, w->Rpm());
    }
    ASSERT_GE(stoppedAt, 0);
    // Locked tyres at about g: a little over a second from 12 m/s, not an instant halt.
    EXPECT_GT(stoppedAt, 25);
    EXPECT_LT(stoppedAt, 110);
    EXPECT_GT(slowestRpm, -0.2f);
    EXPECT_NEAR(ForwardSpeed(), 0, 0.01f);
    for (WheelCollider* w : wheels) {
        EXPECT_EQ(w->BrakeTorque(), 800000.0f);
        EXPECT_NEAR(w->Rpm(), 0, 0.1f);
        EXPECT_TRUE(w->IsGrounded());
    }
    EXPECT_NEAR(std::fabs(car->GetTransform()->Position().x), 0, 0.1f);
}

TEST_F(GameCarTest, SteersTheWayTheWheelsPoint) {
    struct Case {
        float steer;
        float sign;  // of the heading change and of the sideways drift
    } cases[] = {{25, 1}, {-25, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steer);
        SetUp();
        throttle = 0.5f;
        Drive(40);
        const float heading = Heading();
        const float x = car->GetTransform()->Position().x;
        Drive(60, 0, c.steer);
        EXPECT_GT(c.sign * (Heading() - heading), 15.0f);
        EXPECT_GT(c.sign * (car->GetTransform()->Position().x - x), 1.0f);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(wheels[i]->SteerAngle(), c.steer);
            Vector3 pos;
            Quaternion rot;
            wheels[i]->GetWorldPose(pos, rot);
            // The steered axle is the body's, turned by the steer angle about its up axis.
            const Vector3 axle = car->GetTransform()->Rotation() * Quaternion::Euler(0, c.steer, 0) * Vector3::Right();
            EXPECT_GT(Vector3::Dot(rot * Vector3::Right(), axle), 0.999f);
        }
        for (WheelCollider* w : wheels) EXPECT_TRUE(w->IsGrounded());
    }
}

}  // namespace
}  // namespace physicstest

namespace physicstest {
namespace {

// A 1200 kg car on road springs (35 kN/m, 4.5 kN·s/m, 0.3 m of travel) and tyres of grip 1,
// its rear wheels held at 20 km/h while the front pair stays at full lock: a tight circle at
// about 0.7 g.
class CorneringCarTest : public PhysicsTest {
protected:
    static constexpr float kSpeed = 20.0f / 3.6f;
    static constexpr float kFullLock = 30.0f;
    Rigidbody* car = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right

    // comRaise lifts the centre of mass above the middle of the body box (a tall cabin).
    void Build(float comRaise, float forcePoint, float rollInfluence) {
        Start();
        Box("Ground", {0, -0.5f, 0}, {1000, 1, 1000});
        car = BoxBody("Car", {0, 1.0f, 0}, {1.8f, 0.7f, 4.2f}, 1200.0f);
        car->SetCenterOfMass({0, comRaise, 0});
        const Vector3 at[4] = {{-0.8f, -0.3f, 1.3f}, {0.8f, -0.3f, 1.3f}, {-0.8f, -0.3f, -1.3f}, {0.8f, -0.3f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = Make("Wheel" + std::to_string(i), Vector3(0, 1, 0) + at[i]);
            w->GetTransform()->SetParent(car->GetTransform());
            wheels[i] = w->AddComponent<WheelCollider>();
            wheels[i]->SetRadius(0.34f);
            wheels[i]->SetSuspensionDistance(0.3f);
            wheels[i]->SetSuspensionSpring({35000.0f, 4500.0f, 0.5f});
            wheels[i]->SetForceAppPointDistance(forcePoint);
            wheels[i]->SetRollInfluence(rollInfluence);
        }
        Step(100);
    }
    float ForwardSpeed() const { return Vector3::Dot(car->Velocity(), car->GetTransform()->Forward()); }
    // One step of the speed holder: rear torque toward 20 km/h, the front at full lock.
    void Drive(float steer = kFullLock) {
        const float torque = std::clamp((kSpeed - ForwardSpeed()) * 2000.0f, -3000.0f, 3000.0f);
        wheels[2]->SetMotorTorque(torque);
        wheels[3]->SetMotorTorque(torque);
        wheels[0]->SetSteerAngle(steer);
        wheels[1]->SetSteerAngle(steer);
        Step();
    }
    int LoadedWheels() const {
        int n = 0;
        for (WheelCollider* w : wheels) {
            WheelHit hit;
            if (w->GetGroundHit(hit) && hit.force > 0) ++n;
        }
        return n;
    }
    // Sideways lean: the height the right side has risen over the left, per metre of width.
    float Roll() const { return car->GetTransform()->Right().y; }
};

TEST_F(CorneringCarTest, AHighCarHoldsAHardTurnOnFourWheelsWhenItsTyresPushNearTheCentreOfMass) {
    struct Case {
        const char* name;
        float forcePoint, rollInfluence;
        bool holds;
    } cases[] = {
        // Tyre forces at the ground and all their roll: a centre of mass a metre up tips over.
        {"unset", 0.0f, 1.0f, false},
        {"roll influence 0.3", 0.0f, 0.3f, true},
        {"force point 0.6 m up", 0.6f, 1.0f, true},
        {"both", 0.4f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(0.3f, c.forcePoint, c.rollInfluence);
        for (int i = 0; i < 100; ++i) Drive(0);
        ASSERT_NEAR(ForwardSpeed(), kSpeed, 0.5f);
        int fewestLoaded = 4;
        float slowest = kSpeed, lowestUp = 1, turned = 0;
        for (int i = 0; i < 1000; ++i) {  // 20 s
            Drive();
            if (i < 100) continue;  // into the turn
            fewestLoaded = std::min(fewestLoaded, LoadedWheels());
            slowest = std::min(slowest, car->Velocity().Magnitude());
            lowestUp = std::min(lowestUp, car->GetTransform()->Up().y);
            turned += car->AngularVelocity().y * Time::FixedDeltaTime();
        }
        if (c.holds) {
            EXPECT_EQ(fewestLoaded, 4);
            EXPECT_GT(slowest, 0.8f * kSpeed);
            EXPECT_GT(lowestUp, 0.97f);
            // Still circling: a turn of about a radian a second all the way.
            EXPECT_GT(turned, 0.7f * 18.0f);
        } else {
            EXPECT_LT(fewestLoaded, 4);
            EXPECT_LT(slowest, 0.5f * kSpeed);
        }
    }
}

TEST_F(CorneringCarTest, TheForcePointAndTheRollInfluenceScaleTheLean) {
    // The lean of a steady turn follows the lever of the tyres' sideways push about the centre
    // of mass: the height between the two, times the roll influence.
    auto steadyRoll = [&](float forcePoint, float rollInfluence) {
        Build(0.0f, forcePoint, rollInfluence);
        for (int i = 0; i < 100; ++i) Drive(0);
        for (int i = 0; i < 300; ++i) Drive();
        float sum = 0;
        for (int i = 0; i < 100; ++i) {
            Drive();
            sum += Roll();
            EXPECT_EQ(LoadedWheels(), 4);
        }
        return sum / 100;
    };
    const float full = steadyRoll(0, 1);
    const float h = car->WorldCenterOfMass().y;
    // Turning right, the body leans out to the left: its right side rises.
    ASSERT_GT(full, 0.03f);
    struct Case {
        float forcePoint, rollInfluence;
        float share;  // of the full lean
    } cases[] = {
        {0.5f * h, 1.0f, 0.5f},
        {h, 1.0f, 0.0f},
        {1.5f * h, 1.0f, -0.5f},  // above the centre of mass the car leans into the turn
        {0.0f, 0.5f, 0.5f},
        {0.0f, 0.0f, 0.0f},
        {0.5f * h, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "force point " << c.forcePoint << " roll influence " << c.rollInfluence);
        EXPECT_NEAR(steadyRoll(c.forcePoint, c.rollInfluence) / full, c.share, 0.15f);
    }
}

TEST_F(CorneringCarTest, CirclingAllocatesNothing) {
    Build(0.0f, 0.3f, 0.5f);
    for (int i = 0; i < 300; ++i) Drive();
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 200; ++i) Drive();
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(LoadedWheels(), 4);
}

TEST(WheelColliderSettings, ForcePointAndRollInfluenceRefuseWhatCannotBeUsed) {
    WheelCollider w;
    engine::LogCapture log;
    w.SetForceAppPointDistance(0.4f);
    w.SetForceAppPointDistance(std::nanf(""));
    EXPECT_EQ(w.ForceAppPointDistance(), 0.4f);
    EXPECT_EQ(w.RollInfluence(), 1.0f);
    w.SetRollInfluence(0.25f);
    EXPECT_EQ(w.RollInfluence(), 0.25f);
    w.SetRollInfluence(INFINITY);
    EXPECT_EQ(w.RollInfluence(), 0.25f);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
    w.SetRollInfluence(-1.0f);
    EXPECT_EQ(w.RollInfluence(), 0.0f);
    w.SetRollInfluence(3.0f);
    EXPECT_EQ(w.RollInfluence(), 1.0f);
}

}  // namespace
}  // namespace physicstest

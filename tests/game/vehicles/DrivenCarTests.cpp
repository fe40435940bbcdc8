// The shared test car driven through its own hand-over: the top speed a level-0 player reaches,
// a steady driving step that allocates nothing, and getting back in while the door of the last
// get-out still closes.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "content/character/UpgradeListContent.h"
#include "engine/animation/Animator.h"
#include "engine/object/Time.h"
#include "game/economy/StatsManager.h"
#include "tests/game/vehicles/CarFixture.h"
#include "tests/game/vehicles/DrivingTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace cartest {
namespace {

using Game::Shop::StatsList;
using Game::Shop::StatsManager;

class DrivenCarTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        drivingtest::ResetDrivingAxes();
        stats = GameObject::Create("Stats")->AddComponent<StatsManager>();
        stats->upgradeValues = Content::PlayerUpgradeList();
        stats->Init();
    }
    void TearDown() override {
        drivingtest::UnregisterDoorClip();
        engine::VirtualInput::ResetAll();
        CarTest::TearDown();
    }
    static void Throttle(float throttle, float steer = 0) { drivingtest::SetDrivingAxes(throttle, steer); }
    // A parked car, settled, then taken by a driver.
    DrivableCar* DrivenCar() {
        DrivableCar* car = TakeCar(Vector3(0, 0.05f, -250));
        FixedSteps(60);
        car->Drive(nullptr);
        return car;
    }
    static CarController* ControllerOf(DrivableVehicle* car) { return dynamic_cast<CarController*>(car->Controller()); }
    // Model data whose door animation holds the hand-back for the given time.
    static CarSpecific* DoorData(float seconds) {
        GameObject* go = GameObject::Create("DoorCarData");
        go->SetActive(false);
        auto* data = go->AddComponent<CarSpecific>();
        data->CarAnimator = go->AddComponent<engine::Animator>();
        data->CarAnimator.Get()->SetController(drivingtest::DoorController());
        data->GetOutAnimationTime = seconds;
        return data;
    }

    StatsManager* stats = nullptr;
};

TEST_F(DrivenCarTest, ALevelZeroPlayerIsPulledUpToTheCarsOwnTopSpeedAndNoFurther) {
    DrivableCar* car = DrivenCar();
    CarController* controller = ControllerOf(car);
    ASSERT_NE(controller, nullptr);
    EXPECT_FLOAT_EQ(controller->CalcMaxSpeed(false), car->MaxSpeed);
    EXPECT_FLOAT_EQ(controller->CalcMaxSpeed(true), car->MaxSpeed / 2);
    EXPECT_FLOAT_EQ(stats->GetPlayerStat(StatsList::CarAcceleration), 1);
    // Flat out down the street: a strong pull below the top speed, only the wheels' own
    // torques once above it.
    Throttle(1);
    const float dt = engine::Time::FixedDeltaTime();
    float before = controller->CalcSpeedKmh();
    bool pulledNear = false, stoppedAbove = false;
    for (int i = 0; i < 50 * 20 && !stoppedAbove; ++i) {
        FixedSteps(1);
        const float now = controller->CalcSpeedKmh();
        const float accel = (now - before) / 3.6f / dt;
        if (before > 0.9f * car->MaxSpeed && before < 0.99f * car->MaxSpeed) pulledNear = pulledNear || accel > 4;
        if (before > car->MaxSpeed + 0.5f) {
            EXPECT_LT(accel, 2.5f) << before;
            stoppedAbove = true;
        }
        before = now;
    }
    EXPECT_TRUE(pulledNear);
    EXPECT_TRUE(stoppedAbove);
    // The top level of the tables: a quarter more.
    StatsManager::SaveStat(StatsList::DrivingMaxSpeed, 5);
    EXPECT_FLOAT_EQ(controller->CalcMaxSpeed(false), 1.25f * car->MaxSpeed);
}

TEST_F(DrivenCarTest, ASteadyDrivingStepAllocatesNothing) {
    DrivableCar* car = DrivenCar();
    CarController* controller = ControllerOf(car);
    // Up through the first gears, then cruising under the gear decisions' threshold.
    Throttle(1, 0.05f);
    FixedSteps(150);
    Throttle(0.15f, 0.05f);
    FixedSteps(50);
    const int gear = controller->CurrentGear();
    {
        testsupport::AllocationCounter counter;
        FixedSteps(50);
        EXPECT_EQ(counter.Count(), 0);
    }
    EXPECT_EQ(controller->CurrentGear(), gear);
    EXPECT_GT(controller->CalcSpeedKmh(), 20);
}

TEST_F(DrivenCarTest, BackInWhileTheDoorStillClosesTheNewControllerKeepsTheWheels) {
    DrivableCar* car = TakeCar(Vector3(0, 0.05f, -250));
    car->VehicleSpecificPrefab = DoorData(0.5f);
    FixedSteps(60);
    car->Drive(nullptr);
    CarController* first = ControllerOf(car);
    ASSERT_NE(first, nullptr);
    car->GetOut();
    FixedSteps(5);
    car->Drive(nullptr);
    CarController* second = ControllerOf(car);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // The first controller's hand-back comes due with the second at the wheel.
    FixedSteps(40);
    EXPECT_FALSE(first->IsInitialized);
    EXPECT_EQ(first->DrivableVehicle.Get(), nullptr);
    EXPECT_TRUE(second->IsInitialized);
    EXPECT_TRUE(car->Wheels.Get()->ActiveSelf());
    Throttle(1);
    FixedSteps(50);
    EXPECT_GT(second->CalcSpeedKmh(), 5);
    for (engine::WheelCollider* wheel : WheelsOf(car)) EXPECT_TRUE(wheel->IsGrounded());
}

}  // namespace
}  // namespace cartest

// The car controller: gear choice, braking by the truncated speed, the top-speed cut-off, the
// pull that needs every wheel down, crash exits, the engine pitch and clips, brake lights,
// sinking, the take-over and the hand-back with and without a door animation, and the wheel
// models.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/object/Time.h"
#include "engine/physics/Collision.h"
#include "game/core/RadioManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/BackgroundMusic.h"
#include "game/hud/DangerIndicator.h"
#include "game/player/WaterSensor.h"
#include "tests/game/vehicles/ControllerFixture.h"

namespace vehicletest {
namespace {

using Game::Shop::StatsList;
using Game::Shop::StatsManager;

// --- gears, with a top speed of 100 km/h: bands of 14 km/h, the sixth above 70

class GearTest : public ControllerTest {
protected:
    // Makes a controller without a car, with only the shifting fields set. Six bands of 14 km/h
    // put the top speed of 100 into the pause: 100 / 84, about 1.19 seconds.
    ProbeController* Gears() {
        GameObject* go = GameObject::Create("Gears");
        auto* c = go->AddComponent<ProbeController>();
        c->speedToNextGear = 14;
        c->shiftGearTimeOut = 100.0f / (14 * 6);
        return c;
    }
};

TEST_F(GearTest, EachDecisionShiftsAtTheBandEdgesAndFallsBackToNeutralWhenStoppedOrRollingBack) {
    struct Case {
        const char* what;
        int gear;
        float v;
        float throttle;
        int expected;
    };
    // Shifting up from gear n needs more than n bands, so second gives way above 28; neutral
    // leaves above one band. Shifting down needs less than n - 1 bands minus half a band: sixth
    // falls below 70 - 7 = 63, second below 14 - 7 = 7. A decision moves one gear at most, except
    // for the drop to neutral.
    const Case cases[] = {
        {"neutral up to the first band edge", 0, 14, 1, 0},
        {"first gear just past it", 0, 14.1f, 1, 1},
        {"first to second past one band", 1, 14.1f, 1, 2},
        {"second holds at two bands", 2, 28, 1, 2},
        {"third past two bands", 2, 28.1f, 1, 3},
        {"fifth holds at five bands", 5, 70, 1, 5},
        {"sixth past five bands", 5, 70.1f, 1, 6},
        {"sixth is the last", 6, 250, 1, 6},
        {"sixth holds until half a band below the fifth", 6, 63, 1, 6},
        {"sixth down to fifth below that", 6, 62.9f, 1, 5},
        {"third down when slow", 3, 10, 1, 2},
        {"second holds down to half a band", 2, 7, 1, 2},
        {"second down to first below that", 2, 6.9f, 1, 1},
        {"first never shifts down", 1, 1, 1, 1},
        {"rolling back with throttle: neutral", 3, -0.1f, 1, 0},
        {"rolling back with reverse throttle: neutral", 3, -5, -1, 0},
        {"standing exactly still keeps the gear", 3, 0.05f, 1, 3},
        {"backing a hair keeps the gear", 3, -0.09f, 1, 3},
        {"a light touch keeps the gear", 3, -5, 0.19f, 3},
    };
    for (const Case& c : cases) {
        // A fresh controller for each row, since the pause begun by one row's change would block
        // the decision of the next.
        ProbeController* g = Gears();
        g->currGear = c.gear;
        g->speed = c.v;
        // Starts from the full pull, so a halving shows as about 0.5 and an untouched pull as
        // exactly 1.
        g->gearEffect = 1;
        g->ShiftGears(c.throttle);
        EXPECT_EQ(g->CurrentGear(), c.expected) << c.what;
        const bool changed = c.expected != c.gear;
        // Every change starts the pause; only an up-shift halves the pull.
        EXPECT_EQ(g->shiftGearTimer > 0, changed) << c.what;
        if (c.expected > c.gear) {
            EXPECT_LT(g->GearEffect(), 0.6f) << c.what;
        } else {
            EXPECT_FLOAT_EQ(g->GearEffect(), 1) << c.what;
        }
    }
}

// At 80 km/h from neutral the first decision reaches only first gear. The next change has to wait
// for the pause, however far the speed lies above the band.
TEST_F(GearTest, AChangeIsFollowedByAPauseAndThePullEasesBackTowardsFull) {
    ProbeController* g = Gears();
    const float dt = engine::Time::FixedDeltaTime();
    g->speed = 80;
    g->ShiftGears(1);
    ASSERT_EQ(g->CurrentGear(), 1);
    EXPECT_NEAR(g->shiftGearTimer, 100.0f / 84, 1e-4f);
    // Every decision while the pause runs holds the gear and leaves the pull alone.
    int steps = 1;
    float effect = g->GearEffect();
    // The bound of 1000 ends the loop should the gear never change.
    while (g->CurrentGear() == 1 && steps < 1000) {
        g->ShiftGears(1);
        ++steps;
        // The call that finally shifts is left out, because an up-shift halves the pull.
        if (g->CurrentGear() == 1) {
            EXPECT_FLOAT_EQ(g->GearEffect(), effect);
        }
    }
    EXPECT_EQ(g->CurrentGear(), 2);
    // The first call started the pause, so it is not counted as waiting. The tolerance is one
    // fixed step, as the pause can end only on a step.
    EXPECT_NEAR(float(steps - 1) * dt, 100.0f / 84, dt + 1e-4f);
    // Held in the band, the pull eases back towards 1 at each decision.
    g->speed = 20;
    g->currGear = 2;
    g->gearEffect = 0.5f;
    // With no pause left, decisions are really taken, and 20 km/h lies between second gear's
    // limits of 7 and 28, so no shift disturbs the easing.
    g->shiftGearTimer = 0;
    float last = g->GearEffect();
    for (int i = 0; i < 200; ++i) {
        g->ShiftGears(1);
        EXPECT_GE(g->GearEffect(), last);
        last = g->GearEffect();
    }
    EXPECT_GT(last, 0.6f);
    EXPECT_LE(last, 1);
}

// --- driving

class DriveTest : public ControllerTest {};

// A speed below 1 km/h either way truncates to 0 and counts as standing, so opposite throttle
// drives at once. From 1.5 km/h the truncated value is 1, and the same throttle brakes.
TEST_F(DriveTest, BrakingGoesByTheSpeedTruncatedToWholeKmh) {
    struct Case {
        const char* what;
        float kmh;
        float throttle;
        bool braking;
        float motorSign;  // of each wheel's motor torque
    };
    const Case cases[] = {
        {"0.5 forward, full reverse: reverse drive", 0.5f, -1, false, -1},
        {"1.5 forward, full reverse: brakes", 1.5f, -1, true, 0},
        {"0.5 backwards, full throttle: drive", -0.5f, 1, false, 1},
        {"1.5 backwards, full throttle: brakes", -1.5f, 1, true, 0},
        {"20 forward, throttle: drive", 20, 1, false, 1},
        {"20 backwards, reverse: reverse drive", -20, -1, false, -1},
    };
    TestCar car = DrivenCar();
    const float dt = engine::Time::FixedDeltaTime();
    for (const Case& c : cases) {
        Frames(1);
        // Contacts, speed and axes are set after the frame, so the single controller step below
        // works on exactly the row's values.
        Ground(car, true, true, true, true);
        ForwardKmh(car, c.kmh);
        Axes(c.throttle);
        car.controller->FixedUpdate();
        EXPECT_EQ(car.controller->IsBraking(), c.braking) << c.what;
        for (WheelCollider* w : car.wheels) {
            // Braking puts the same torque on all the wheels, and driving must clear it again,
            // since the rows reuse one car.
            EXPECT_FLOAT_EQ(w->BrakeTorque(), c.braking ? CarController::PullForce : 0) << c.what;
            // Each wheel gets a quarter of the engine torque for the step, signed like the
            // throttle. The sign is 0 while braking, so the motor torque must be cleared then.
            EXPECT_FLOAT_EQ(w->MotorTorque(), c.motorSign * dt * CarController::EngineTorque / 4) << c.what;
        }
    }
}

// The limit holds only for throttle along the motion: forward up to 100, backwards up to 50. At
// 130 forward reverse throttle still acts, and at 70 backwards forward throttle does.
TEST_F(DriveTest, AboveTopSpeedThrottleAddsNothingAndKeepsTheTorquesButAgainstTheMotionStillWorks) {
    struct Case {
        const char* what;
        float kmh;
        float throttle;
        bool drives;
    };
    // Top speed 100 forward, 50 backwards.
    const Case cases[] = {
        {"just under the top speed", 99.9f, 1, true},
        {"at the top speed", 100.5f, 1, false},
        {"above it, reverse throttle", 130, -1, true},
        {"reversing under half", -49.5f, -1, true},
        {"reversing at half", -50.5f, -1, false},
        {"reversing above half, forward throttle", -70, 1, true},
        {"above it, no throttle", 130, 0, false},
    };
    TestCar car = DrivenCar();
    for (const Case& c : cases) {
        Frames(1);
        Ground(car, true, true, true, true);
        for (WheelCollider* w : car.wheels) {
            // Marker torques: a step that adds no drive must leave both as they are, while a
            // driving or braking step must replace them.
            w->SetMotorTorque(123);
            w->SetBrakeTorque(45);
        }
        ForwardKmh(car, c.kmh);
        Axes(c.throttle);
        // Reset in each row so that a pull lowered by an earlier gear change does not carry over.
        car.controller->gearEffect = 1;
        car.controller->FixedUpdate();
        // Only the part of the force along the car's nose is taken, so its sign tells forward from
        // backward.
        const float pull = Vector3::Dot(PendingForce(car), car.body->GetTransform()->Forward());
        if (c.drives) {
            EXPECT_NE(pull, 0) << c.what;
            // The product is positive only when force and throttle point the same way; reverse
            // throttle with a backward force gives minus times minus.
            EXPECT_GT(pull * c.throttle, 0) << c.what;
            // One replaced marker is enough, since which of the torques ends up changed depends on
            // whether the step drove or braked.
            EXPECT_FALSE(car.wheels[2]->MotorTorque() == 123 && car.wheels[2]->BrakeTorque() == 45) << c.what;
        } else {
            EXPECT_EQ(pull, 0) << c.what;
            for (WheelCollider* w : car.wheels) {
                EXPECT_EQ(w->MotorTorque(), 123) << c.what;
                EXPECT_EQ(w->BrakeTorque(), 45) << c.what;
            }
        }
    }
}

TEST_F(DriveTest, ThePullNeedsEveryWheelDownTheTorquesDoNotAndOneWheelDownIsANormalExit) {
    struct Case {
        const char* what;
        // Wheels in the car's order: the front pair at 0 and 1, the rear pair at 2 and 3.
        bool down[4];
        bool pulls;
        bool normalExit;
    };
    const Case cases[] = {
        {"all four down", {true, true, true, true}, true, true},
        {"one front wheel up", {false, true, true, true}, false, true},
        {"one rear wheel up", {true, true, true, false}, false, true},
        {"only one down", {false, false, true, false}, false, true},
        {"all up: on its roof or flying", {false, false, false, false}, false, false},
    };
    TestCar car = DrivenCar();
    const float dt = engine::Time::FixedDeltaTime();
    for (const Case& c : cases) {
        Frames(1);
        Ground(car, c.down[0], c.down[1], c.down[2], c.down[3]);
        ForwardKmh(car, 10);
        Axes(1);
        // Below 1, so that the gear's share shows in the measured force.
        car.controller->gearEffect = 0.75f;
        car.controller->FixedUpdate();
        const Vector3 force = PendingForce(car);
        const float gearEffect = car.controller->GearEffect();  // eased a little by this step's decision
        if (c.pulls) {
            // The force uses the gear effect as it stands after the step's gear decision, which is
            // why it is read back instead of taken as 0.75.
            const Vector3 expected = car.body->GetTransform()->Forward() * (CarController::PullForce * dt * gearEffect);
            EXPECT_NEAR((force - expected).Magnitude(), 0, 1) << c.what;
        } else {
            EXPECT_EQ(force, Vector3::Zero()) << c.what;
        }
        // Checked for each row, also with all wheels in the air: the contacts decide the pull on
        // the body, not the torques.
        for (WheelCollider* w : car.wheels) EXPECT_FLOAT_EQ(w->MotorTorque(), dt * CarController::EngineTorque / 4) << c.what;
        // A single wheel on the ground is enough for a normal exit; it is lost only when all four
        // are up.
        EXPECT_EQ(car.controller->EnabledToExit(), c.normalExit) << c.what;
    }
}

TEST_F(DriveTest, TheSteeringTurnsTheFrontWheelsAndTheBodyTheRightWayWhenReversing) {
    TestCar car = DrivenCar();
    const float dt = engine::Time::FixedDeltaTime();
    struct Case {
        float kmh;
        float steer;
        float yaw;  // sign of the torque about the body's up axis
    };
    for (const Case& c : {Case{20, 1, 1}, Case{20, -0.5f, -1}, Case{-20, 1, -1}, Case{0, 1, 1}}) {
        Frames(1);
        Ground(car, true, true, true, true);
        ForwardKmh(car, c.kmh);
        Axes(0, c.steer);
        car.controller->Update();
        car.controller->FixedUpdate();
        // Full steering turns the front wheels by 30 degrees, so -0.5 gives -15. The rear wheel
        // checked below stays straight.
        EXPECT_FLOAT_EQ(car.wheels[0]->SteerAngle(), c.steer * 30);
        EXPECT_FLOAT_EQ(car.wheels[1]->SteerAngle(), c.steer * 30);
        EXPECT_FLOAT_EQ(car.wheels[2]->SteerAngle(), 0);
        const float yaw = Vector3::Dot(PendingTorque(car), car.body->GetTransform()->Up());
        // The turning torque grows with the steering, so half steering gives half of it. Its sign
        // turns over when the car rolls backwards, and standing still counts as forward.
        EXPECT_NEAR(yaw, c.yaw * std::abs(c.steer) * CarController::RotateForce * dt, 1e-2f) << c.kmh;
    }
}

// A top speed of 0 makes the gear bands 0 km/h wide, and the pitch divides the speed by the gear
// times the band. Without a guard, such a division would give infinity or NaN.
TEST_F(DriveTest, ATopSpeedOfZeroLetsNoNaNIntoForcesGearsOrPitch) {
    // A top-speed stat answering 0, the pull as tuned.
    StatsManager* stats = GameObject::Create("Stats")->AddComponent<StatsManager>();
    stats->upgradeValues = Game::Shop::UpgradeList(std::vector<Game::Shop::StatsMas>{
        {"DrivingMaxSpeed", StatsList::DrivingMaxSpeed, {0, 0, 0, 0, 0, 0}},
        {"CarAcceleration", StatsList::CarAcceleration, {1, 1, 1, 1, 1, 1}}});
    // The table is filled before this call and the car is made after it, so the car is set up with
    // the zero speed.
    stats->Init();
    TestCar car = DrivenCar();
    EXPECT_EQ(car.controller->CalcMaxSpeed(false), 0);
    EXPECT_EQ(car.controller->SpeedToNextGear(), 0);
    EXPECT_TRUE(std::isfinite(car.controller->shiftGearTimeOut));
    bool pulled = false;
    for (float throttle : {1.f, -1.f, 0.f, 1.f}) {
        Axes(throttle);
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            Ground(car, true, true, true, true);
            // The speed is against the throttle: 30 forward under reverse, 10 backwards under
            // forward throttle. Throttle that opposes the motion is the case that must still work
            // without any top speed.
            ForwardKmh(car, throttle < 0 ? 30 : -10);
            car.controller->FixedUpdate();
            const Vector3 f = PendingForce(car);
            ASSERT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
            // Remembers whether any of the 240 steps pushed the car, since single steps may
            // rightly add nothing.
            pulled = pulled || f.SqrMagnitude() > 0;
            ASSERT_TRUE(std::isfinite(car.controller->GearEffect()));
            ASSERT_TRUE(std::isfinite(car.engineSource->Pitch()));
            ASSERT_GE(car.controller->CurrentGear(), 0);
        }
    }
    // The last round rolls back at 10 km/h under forward throttle, which the gear rules answer
    // with neutral.
    EXPECT_EQ(car.controller->CurrentGear(), 0);
    // Against the motion it still brakes and drives.
    EXPECT_TRUE(pulled);
    EXPECT_GT(car.engineSource->Pitch(), 0);
}

// --- engine sound

class EngineSoundTest : public ControllerTest {};

TEST_F(EngineSoundTest, TheClipFollowsTheGearAndTheShiftSoundPlaysOncePerChange) {
    TestCar car = DrivenCar();
    const auto& clips = car.data->EngineSounds;
    // The engine starts on the model's first clip.
    EXPECT_EQ(car.engineSource->Clip(), clips[0]);
    EXPECT_TRUE(car.engineSource->IsPlaying());
    EXPECT_FLOAT_EQ(car.engineSource->Pitch(), CarController::StartPitch);
    // The shift counts add up over the rows. The sound goes with a change of clip, not of gear:
    // from 2 to 6 the last clip stays and nothing is added, while -3 falls back to clip 0 and
    // counts once more.
    struct Case {
        int gear;
        int clip;
        int shifts;  // gear-shift sounds playing after the call
    };
    const Case cases[] = {
        {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 2, 2}, {6, 2, 2}, {-3, 0, 3}, {0, 0, 3},
    };
    for (const Case& c : cases) {
        car.controller->ProceedEngineSound(c.gear);
        EXPECT_EQ(car.engineSource->Clip(), clips[size_t(c.clip)]) << c.gear;
        EXPECT_TRUE(car.engineSource->IsPlaying()) << c.gear;
        EXPECT_EQ(PointSoundsPlaying(), c.shifts) << c.gear;
    }
    // A stopped engine starts again without a shift sound.
    car.engineSource->Stop();
    car.controller->ProceedEngineSound(0);
    EXPECT_TRUE(car.engineSource->IsPlaying());
    EXPECT_EQ(PointSoundsPlaying(), 3);
}

TEST_F(EngineSoundTest, EmptyEngineClipsPlayNothingAndTheSoundSetFillsIn) {
    // Made without being taken, because the model's sounds have to be emptied before Init uses
    // them.
    TestCar car = MakeCar();
    car.data->EngineSounds.clear();
    car.data->GearShiftSound = nullptr;
    car.controller->Init(car.vehicle);
    // Taking the car starts only the model's own first clip. The sound set steps in later, when a
    // gear's sound is asked for.
    EXPECT_EQ(car.engineSource->Clip(), nullptr);
    EXPECT_FALSE(car.engineSource->IsPlaying());
    // The sound set's clips and shift sound stand in for the model's.
    car.controller->ProceedEngineSound(1);
    EXPECT_EQ(car.engineSource->Clip(), car.sounds->EngineSounds[1]);
    EXPECT_EQ(PointSoundsPlaying(), 1);
    // An empty callback is allowed here. The 50 frames outlast the closing door, so the car is
    // fully handed back before it is taken a second time.
    car.controller->DeInit(nullptr);
    Frames(50);

    // Nothing anywhere: silence, not an index out of range.
    car.sounds->EngineSounds.clear();
    car.controller->Init(car.vehicle);
    // With both clip lists empty no index is valid, so forcing the gear into the list's range
    // would not be enough; the call has to do nothing.
    for (int gear : {0, 3, 6, -1}) car.controller->ProceedEngineSound(gear);
    Axes(1);
    Frames(20);
    EXPECT_EQ(car.engineSource->Clip(), nullptr);
    EXPECT_FALSE(car.engineSource->IsPlaying());
    // The sound set is left as it was authored.
    EXPECT_EQ(car.sounds->GearShiftSound->Name(), "setShift");
}

// Runs through the pitch's three phases in order: following the speed, sliding down after release,
// and climbing back until the target is met. The reducePitch flag marks the time between release
// and that meeting.
TEST_F(EngineSoundTest, ReleasingSlidesThePitchToIdlePressingCatchesUpThenFollowsTheSpeed) {
    TestCar car = DrivenCar();
    ProbeController* c = car.controller;
    // Steps of the controller alone, on the ground at 50 km/h.
    Ground(car, true, true, true, true);
    ForwardKmh(car, 50);
    // Runs one controller step and returns the pitch after it. No frames pass in this test, so the
    // body keeps the speed it was given once.
    const auto step = [&](float throttle) {
        Axes(throttle);
        c->FixedUpdate();
        return car.engineSource->Pitch();
    };
    // Cruising in third at 50 km/h, the pitch is the speed over the gear's band, clamped.
    c->currGear = 3;
    // A pause this long makes all later gear decisions hold, so third gear and its band of 3 * 14
    // = 42 km/h stay fixed to the end.
    c->shiftGearTimer = 1000;
    // The average starts at the car's true speed, so the first target is already settled near 50 /
    // 42, about 1.19, well inside the limits of 0.45 and 2.
    c->averageSpeed = 50;
    c->reducePitch = false;
    const float cruising = step(1);
    // The average is read after the step, since the step may have moved it.
    EXPECT_NEAR(cruising, std::clamp(c->averageSpeed / (3 * 14) + 0, 0.45f, 2.f), 1e-4f);
    // Released: it slides down to the low bound.
    float last = cruising;
    for (int i = 0; i < 100; ++i) {
        const float p = step(0);
        EXPECT_LE(p, last + 1e-6f);
        last = p;
    }
    EXPECT_TRUE(c->reducePitch);
    EXPECT_NEAR(last, 0.45f, 0.01f);
    // Pressed again: it climbs back, never jumping, until it meets the target.
    int climbing = 0;
    // The flag drops when the pitch meets the target; 200 steps is only a bound against an endless
    // loop.
    while (c->reducePitch && climbing < 200) {
        const float before = car.engineSource->Pitch();
        const float p = step(1);
        EXPECT_GE(p, before - 1e-6f);
        // A step may raise the pitch by less than 0.2. With the whole climb going from about 0.45
        // to about 1.19, this rules out a jump straight to the target.
        EXPECT_LT(p - before, 0.2f);
        ++climbing;
    }
    EXPECT_FALSE(c->reducePitch);
    // The climb must take several steps, so a flag that drops at the first press would fail here.
    EXPECT_GT(climbing, 5);
    // Then it follows the target directly.
    const float following = step(1);
    EXPECT_NEAR(following, std::clamp(c->averageSpeed / (3 * 14), 0.45f, 2.f), 1e-4f);
}

// The lights follow braking alone, also when slow or in the air. The squeal also needs speed and
// ground: it sounds at 30 km/h, but neither at 10 nor with the wheels up.
TEST_F(EngineSoundTest, BrakingLightsTheTailLightsAndSquealsOnlyFastAndOnTheGround) {
    TestCar car = DrivenCar();
    const auto lights = [&] {
        // Read through the controller, since the lights that switch belong to its own copy of the
        // model data and not to the car's original.
        const CarSpecific* data = car.controller->carSpecific.Get();
        return std::pair(data->Taillights[0].Get()->ActiveSelf(), data->Taillights[1].Get()->ActiveSelf());
    };
    struct Case {
        const char* what;
        float kmh;
        float throttle;
        bool grounded;
        bool lit;
        bool squeal;
    };
    const Case cases[] = {
        {"driving", 30, 1, true, false, false},
        {"braking fast", 30, -1, true, true, true},
        {"still braking fast", 30, -1, true, true, true},
        {"braking slow", 10, -1, true, true, false},
        {"released", 10, 0, true, false, false},
        {"braking fast in the air", 30, -1, false, true, false},
    };
    for (const Case& c : cases) {
        Frames(1);
        const bool g = c.grounded;
        Ground(car, g, g, g, g);
        ForwardKmh(car, c.kmh);
        Axes(c.throttle);
        // Silenced before each step, so that playing afterwards is the step's own doing.
        car.brakeSource->Stop();
        // This row starts with the squeal already sounding, and the step must leave it playing.
        if (c.squeal && std::string(c.what) == "still braking fast") car.brakeSource->Play();
        car.controller->FixedUpdate();
        EXPECT_EQ(lights(), std::pair(c.lit, c.lit)) << c.what;
        EXPECT_EQ(car.brakeSource->IsPlaying(), c.squeal) << c.what;
    }
    EXPECT_EQ(car.brakeSource->Clip(), car.data->BrakeSound);
    EXPECT_TRUE(car.brakeSource->Loop());
}

// --- sinking

struct WaterProbe : Game::Character::WaterSensor {
    // Takes effect only when CheckSurface next runs, as that call copies it into the surface
    // state.
    bool wet = false;
    void CheckSurface() override { currSurfaceStatePack.InWater = wet; }
};

TEST_F(DriveTest, SinkingWarnsAndSilencesTheRadioEachStepAndTheEngineComesBackAfter) {
    Spawn();
    auto* music = &Game::GlobalComponent::BackgroundMusic::GetOrCreate();
    (void)music;
    auto* radio = GameObject::Create("Radio")->AddComponent<Game::GlobalComponent::RadioManager>();
    Game::GlobalComponent::RadioManager::RadioStation station;
    station.Name = "A";
    station.AudioClips = {Clip("song", 200)};
    radio->Stations = {station};
    GameObject* dangerGo = GameObject::Create("Danger");
    auto* danger = dangerGo->AddComponent<Game::UI::DangerIndicator>();
    danger->Panel = GameObject::Create("DangerPanel");
    danger->Panel.Get()->AddComponent<engine::Image>();
    danger->Text = GameObject::Create("DangerText")->AddComponent<engine::Text>();

    TestCar car = MakeCar();
    auto* water = car.root->AddComponent<WaterProbe>();
    // Sensor and vehicle are joined before Init, so the controller has the water state from its
    // first step.
    car.vehicle->WaterSensor = water;
    car.controller->Init(car.vehicle);
    Axes(1);
    Frames(5);
    ASSERT_TRUE(car.engineSource->IsPlaying());

    water->wet = true;
    // Run by hand so the wet state is in place before the next frame; depth is a separate flag on
    // the vehicle.
    water->CheckSurface();
    car.vehicle->DeepInWater = true;
    for (int i = 0; i < 5; ++i) {
        // Switched on again in each pass, which shows that sinking silences the radio at each step
        // and not just on entering the water.
        radio->EnableRadio();
        ASSERT_TRUE(radio->IsPlay());
        Frames(1);
        EXPECT_TRUE(danger->IsActive) << i;
        EXPECT_FALSE(radio->IsPlay()) << i;
        EXPECT_FALSE(car.controller->engineEnabled) << i;
        EXPECT_FALSE(car.engineSource->IsPlaying()) << i;
        for (WheelCollider* w : car.wheels) EXPECT_FLOAT_EQ(w->BrakeTorque(), CarController::BrakeTorque) << i;
    }
    EXPECT_EQ(danger->Text.Get()->GetText(), Game::Vehicle::VehicleController::SinkingWarning);
    // Shallow water is no danger.
    car.vehicle->DeepInWater = false;
    // The car is still wet but no longer deep: the engine may run again and the warning goes.
    Frames(1);
    EXPECT_TRUE(car.controller->engineEnabled);
    EXPECT_FALSE(danger->IsActive);
    // Out of the water the engine starts with the throttle.
    water->wet = false;
    // The throttle has been held since the start of the test, so once dry the engine sound needs
    // no new press.
    Frames(2);
    EXPECT_TRUE(car.engineSource->IsPlaying());
}

// --- take-over and hand-back

class HandOverTest : public ControllerTest {};

TEST_F(HandOverTest, TakingTheCarSwitchesTheCameraToTheVehicleModeAndItsParameterSet) {
    TestCar car = MakeCar();
    // Set before Init, because taking the car is what hands the name to the camera mode as its
    // parameter set.
    car.controller->ConfigName = "Sport";
    car.controller->Init(car.vehicle);
    EXPECT_EQ(cameras->GetCurrentCameraMode(), vehicleMode);
    EXPECT_EQ(vehicleMode->Target.Get(), car.root->GetTransform());
    ASSERT_EQ(vehicleMode->configs.size(), 1u);
    EXPECT_EQ(vehicleMode->configs[0], "Sport");
    EXPECT_TRUE(car.controller->IsInitialized);
    EXPECT_EQ(car.controller->MainRigidbody.Get(), car.body);
    EXPECT_NE(car.controller->carSpecific.Get(), nullptr);
    EXPECT_NE(car.controller->carSpecific.Get(), car.data);  // a pooled copy of the model data
    // The copy hangs below the controller, so it moves along with it.
    EXPECT_EQ(car.controller->VehicleSpecific.Get()->GetTransform()->Parent(), car.controller->GetTransform());
}

TEST_F(HandOverTest, WithoutAVehicleCameraModeThePlayersModeStaysUntouched) {
    // Removed at once rather than at the end of a frame, so the mode is already gone when the car
    // is taken.
    engine::DestroyImmediate(vehicleMode->GetGameObject());
    TestCar car = DrivenCar();
    EXPECT_EQ(cameras->GetCurrentCameraMode(), play);
    // The car's parameter set must not be handed to the player's mode in place of the missing one.
    EXPECT_TRUE(play->configs.empty());
    EXPECT_TRUE(car.controller->IsInitialized);
}

// The hand-back is put off only when the door animator and the animated get-out are both there;
// without either one it finishes inside the call.
TEST_F(HandOverTest, TheHandBackWaitsForTheDoorAnimationOnlyWhenThereIsOne) {
    struct Case {
        const char* what;
        bool animator;
        bool animate;
        bool deferred;
    };
    const Case cases[] = {
        {"door animator, animated get-out", true, true, true},
        {"door animator, no animated get-out", true, false, false},
        {"no door animator", false, true, false},
    };
    for (const Case& c : cases) {
        // The row's index comes from its address in the table, giving 20, 50 and 80, so each car
        // is made with a value of its own while the earlier ones are still in the scene.
        TestCar car = MakeCar(20 + 30 * float(&c - cases));
        // Taken away before Init, since afterwards the controller works on its own copy of the
        // data.
        if (!c.animator) car.data->CarAnimator = nullptr;
        car.vehicle->AnimateGetInOut = c.animate;
        car.controller->Init(car.vehicle);
        car.controller->Animate(car.vehicle);
        Frames(2);
        engine::Animator* door = car.controller->carSpecific.Get()->CarAnimator.Get();
        if (c.animator && c.animate) {
            EXPECT_TRUE(door->GetBool("EnterInCar")) << c.what;
        }
        int calls = 0;
        // The callback holds a reference to the row's counter, so it must have run before the row
        // ends. The frames below see to that.
        car.controller->DeInit([&] { ++calls; });
        EXPECT_FALSE(car.controller->IsInitialized) << c.what;
        // The brakes go on at once in all three rows, even while the callback still waits for the
        // door.
        for (WheelCollider* w : car.wheels) EXPECT_FLOAT_EQ(w->BrakeTorque(), CarController::BrakeTorque) << c.what;
        if (!c.deferred) {
            EXPECT_EQ(calls, 1) << c.what;
            EXPECT_EQ(car.controller->VehicleSpecific.Get(), nullptr) << c.what;
            continue;
        }
        // Lowering this flag is what sends the door shut; the callback has to wait for the end of
        // that movement.
        EXPECT_FALSE(door->GetBool("EnterInCar")) << c.what;
        EXPECT_EQ(calls, 0) << c.what;
        // The model data and its door stay with the car while the door closes.
        Frames(20);
        EXPECT_EQ(calls, 0) << c.what;
        EXPECT_NE(car.controller->VehicleSpecific.Get(), nullptr) << c.what;
        Frames(10);
        // The hand-back falls between 20 and 30 frames after the request, and by then the copy and
        // the vehicle link are released as well.
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(car.controller->VehicleSpecific.Get(), nullptr) << c.what;
        EXPECT_EQ(car.controller->DrivableVehicle.Get(), nullptr) << c.what;
        Frames(50);
        // Many more frames show that the callback does not run a second time.
        EXPECT_EQ(calls, 1) << c.what;
    }
}

TEST_F(HandOverTest, ALeavingDriversGaugesStopAtOnceThoughTheDoorStillCloses) {
    Game::Character::Player* driver = Spawn();
    driver->GetGameObject()->SetActive(false);  // seated: the body's own step is off
    driver->Health.Setup(50, 100);
    driver->Health.RegenPerSecond = 10;
    TestCar car = DrivenCar();
    ASSERT_EQ(car.controller->player.Get(), driver);
    // The driver's object is off, so health that rises here is moved by the car's controller. At
    // 10 a second from 50 it has room to rise below the limit of 100.
    Frames(10);
    const float driving = driver->Health.Current;
    EXPECT_GT(driving, 50);
    int calls = 0;
    car.controller->DeInit([&] { ++calls; });
    // The link to the driver is cut inside the call, while the callback still waits for the door.
    EXPECT_EQ(car.controller->player.Get(), nullptr);
    Frames(10);
    EXPECT_EQ(calls, 0);
    // Exactly the value from before the hand-back: ten frames of the closing door added nothing.
    EXPECT_FLOAT_EQ(driver->Health.Current, driving);
}

// --- wheel models

class WheelModelTest : public ControllerTest {};

TEST_F(WheelModelTest, AWheelInTheAirReachesForTheGroundAndSettlesBackAfterLanding) {
    GameObject* go = GameObject::Create("LooseWheel");
    auto* wheel = go->AddComponent<WheelCollider>();
    wheel->SetRadius(0.4f);
    GameObject* model = GameObject::Create("Model");
    // The model is attached before the wheel controller is added, because the controller picks up
    // the model and the collider by itself.
    model->GetTransform()->SetParent(go->GetTransform(), false);
    auto* c = go->AddComponent<Game::Vehicle::SimpleWheelController>();
    EXPECT_EQ(c->WheelModel.Get(), model);
    EXPECT_EQ(c->Wheel.Get(), wheel);
    EXPECT_FLOAT_EQ(c->startWheelRadius, 0.4f);
    // The reach is one and a half times the starting radius: 0.4 * 1.5 = 0.6.
    EXPECT_FLOAT_EQ(c->maxWheelRadius, 0.6f);
    const float dt = engine::Time::FixedDeltaTime();
    const auto tick = [&] { Frames(int(std::lround(0.1f / dt))); };  // one 0.1 s tick
    // A default state has no ground contact, so it serves as a wheel in the air.
    WheelCollider::RunState air;
    wheel->SetRunState(air);
    tick();
    // One tick lets the radius grow by a single fixed step's worth, not by the 0.1 seconds the
    // tick lasts.
    EXPECT_NEAR(wheel->Radius(), 0.4f + dt, 1e-5f);
    // More ticks than the growth needs, so the radius has to stop at its upper limit.
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_FLOAT_EQ(wheel->Radius(), 0.6f);
    WheelCollider::RunState ground;
    ground.grounded = true;
    wheel->SetRunState(ground);
    tick();
    // On the ground it shrinks by 2 * dt a tick, twice as fast as it grew, and stops at the
    // starting radius.
    EXPECT_NEAR(wheel->Radius(), 0.6f - 2 * dt, 1e-5f);
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_FLOAT_EQ(wheel->Radius(), 0.4f);
    // The get-in of a two-wheeler puts it back at once.
    wheel->SetRunState(air);
    tick();
    c->ResetWheelCollider();
    EXPECT_FLOAT_EQ(wheel->Radius(), 0.4f);
}

TEST_F(WheelModelTest, TheModelSitsOnTheWheelPoseABikeWheelOnItsPointsLevelPosition) {
    TestCar car = MakeCar();
    Game::Vehicle::SimpleWheelController* front = car.models[0];
    front->Update();
    Vector3 pos;
    engine::Quaternion rot;
    // The pose read from the wheel is the reference for both halves of the test; its height is
    // used again for the bike wheel.
    car.wheels[0]->GetWorldPose(pos, rot);
    EXPECT_NEAR((front->WheelModel.Get()->GetTransform()->Position() - pos).Magnitude(), 0, 1e-4f);
    GameObject* point = GameObject::Create("WheelPoint");
    // The height of 9 is unlike the wheel's own, so it would show up if it were used. A bike wheel
    // takes x and z from the point and the height from the wheel pose.
    point->GetTransform()->SetPosition(Vector3(5, 9, 7));
    front->WheelPoint = point->GetTransform();
    front->IsBikeWheel = true;
    front->Update();
    const Vector3 at = front->WheelModel.Get()->GetTransform()->Position();
    EXPECT_NEAR(at.x, 5, 1e-4f);
    EXPECT_NEAR(at.z, 7, 1e-4f);
    EXPECT_NEAR(at.y, pos.y, 1e-4f);
}

// --- scrapes

TEST_F(DriveTest, AFastSlideAlongAWallThrowsSparksAHeadOnHitDoesNot) {
    TestCar car = DrivenCar();
    GameObject* sparks = GameObject::Create("Sparks");
    // Switched off, so the original serves only as the template for the pooled copies counted
    // below.
    sparks->SetActive(false);
    car.controller->ScratchParticles = sparks;
    struct Case {
        const char* what;
        Vector3 velocity;
        bool sparks;
    };
    const Case cases[] = {
        {"sliding along", Vector3(0, 0, 10), true},
        {"sliding slowly", Vector3(0, 0, 2.9f), false},
        {"head on", Vector3(-10, 0, 0), false},
        {"glancing steeply", Vector3(-8, 0, 6), false},
        {"mostly along", Vector3(-2, 0, 10), true},
    };
    // Grows over the rows, because no frames run between them and the sparks already thrown stay
    // in use.
    int expected = 0;
    for (const Case& c : cases) {
        engine::Collision hit;
        engine::ContactPoint contact;
        contact.point = Vector3(1, 0.5f, 20);
        // The wall faces along x, so speed in z slides along it and speed in x runs into it. (-8,
        // 0, 6) is fast enough but mostly into the wall and throws nothing, while (-2, 0, 10) is
        // mostly along it and does.
        contact.normal = Vector3(1, 0, 0);
        hit.AddContact(contact);
        hit.SetRelativeVelocity(c.velocity);
        car.controller->Particles(hit);
        expected += c.sparks;
        const auto* pool = Game::GlobalComponent::PoolManager::Instance().FindPoolConfig("Sparks");
        // A pool that does not exist yet counts as none in use.
        EXPECT_EQ(pool ? pool->ItemsInUse() : 0, expected) << c.what;
    }
    // Time for the sparks to burn out, after which all of them must be back in the pool.
    Frames(60);
    EXPECT_EQ(Game::GlobalComponent::PoolManager::Instance().FindPoolConfig("Sparks")->ItemsInUse(), 0);
}

}  // namespace
}  // namespace vehicletest

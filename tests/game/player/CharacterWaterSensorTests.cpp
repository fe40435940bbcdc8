/*
 * Holds a body at chosen heights around a water surface at 0 and checks the drowning reports, the
 * in-water flag and the splash that the sensor produces. MakeBody wires the scene: the sensor gets
 * its splash before the object is activated, and Init then names the body that receives the
 * reports. Reports come from a periodic tick, so tests step past at least one period before they
 * judge a result. Passing null to Init detaches the body and silences the tick.
 */
#include "game/player/CharacterWaterSensor.h"

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "game/player/HitEntity.h"
#include "tests/game/player/SensorTestFixture.h"

namespace sensortest {
namespace {

using Game::Character::CharacterWaterSensor;

// A body that records what the sensor tells it.
class DrowningBody : public Game::Character::HitEntity {
public:
    std::vector<std::pair<float, float>> drownings;
    void Drowning(float waterHeight, float counter) override { drownings.emplace_back(waterHeight, counter); }
};

class CharacterWaterSensorTest : public SensorTest {
protected:
    // A body at `position` with the sensor and a splash; the water surface lies at 0.
    void MakeBody(const Vector3& position) {
        Water(0, Vector3::Zero(), 40, 10);
        splash = Make("Splash", Vector3(0, 50, 0))->AddComponent<engine::ParticleSystem>();
        GameObject* go = BodyObject(position, "Body", false);
        body = go->AddComponent<DrowningBody>();
        sensor = go->AddComponent<CharacterWaterSensor>();
        sensor->WaterEffect = splash;
        // The splash is already playing before activation and Init, so finding it stopped
        // afterwards shows that the sensor stopped it.
        splash->Play();
        go->SetActive(true);
        sensor->Init(body);
    }
    DrowningBody* body = nullptr;
    CharacterWaterSensor* sensor = nullptr;
    engine::ParticleSystem* splash = nullptr;
};

TEST_F(CharacterWaterSensorTest, CreatingTheSensorStopsTheSplash) {
    MakeBody(Vector3(0, 20, 0));
    EXPECT_FALSE(splash->IsEmitting());
    EXPECT_EQ(sensor->CurrentHitEntity(), body);
}

// DepthForDrowning (1.6) is compared with the body's height under the surface.
TEST_F(CharacterWaterSensorTest, DrownsOnlyDeeperThanTheDrowningDepth) {
    struct Case {
        float under;
        bool drowns;
        bool splashes;
    } cases[] = {
        {1.7f, true, true},
        {1.5f, false, true},
        {0.3f, false, true},
        {0.1f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.under);
        TearDown();
        SetUp();
        MakeBody(Vector3(3, -c.under, 4));
        Step(2);
        // Set by hand so the shallow cases prove that the sensor clears the flag; at 1.7 it has to
        // stay set.
        body->IsInWater = true;
        Step(20);
        // Being in the water is separate from drowning and splashing: at 0.1 under, this holds
        // although both of the others are off.
        ASSERT_TRUE(sensor->InWater());
        EXPECT_EQ(body->drownings.empty(), !c.drowns);
        for (const auto& [height, counter] : body->drownings) {
            // The reported height is the surface minus the drowning depth, 0 - 1.6 = -1.6, and not
            // the body's own height of -1.7.
            EXPECT_FLOAT_EQ(height, -1.6f);
            EXPECT_EQ(counter, 1);
        }
        EXPECT_EQ(body->IsInWater, c.drowns);
        EXPECT_EQ(splash->IsEmitting(), c.splashes);
        if (c.splashes) {
            // The splash takes x and z from the body and its height from the surface.
            EXPECT_EQ(splash->GetTransform()->Position(), Vector3(3, 0, 4));
        }
    }
}

TEST_F(CharacterWaterSensorTest, ReportsFourTimesASecond) {
    MakeBody(Vector3(0, -3, 0));
    Step(2);
    body->drownings.clear();
    Step(50);
    // Fifty steps make one second, so a report falls due about every 12.5 steps. The tolerance of
    // one allows for where in that period the count starts.
    EXPECT_NEAR(double(body->drownings.size()), 4.0, 1.0);

    // Lifted out of the water: no more drowning, the flag is cleared and the splash stops.
    Move(sensor, Vector3(0, 5, 0));
    // Longer than one period, so a tick has seen the new position before the list is cleared and
    // counting starts again.
    Step(20);
    body->drownings.clear();
    Step(50);
    EXPECT_TRUE(body->drownings.empty());
    EXPECT_FALSE(body->IsInWater);
    EXPECT_FALSE(splash->IsEmitting());
}

// Pooled bodies are copies: a copy's tick reports to the copy's own body.
TEST_F(CharacterWaterSensorTest, ACopyTicksForItsOwnBody) {
    MakeBody(Vector3(0, 20, 0));
    // With the original detached, an entry in its body's list could come only from a copy that
    // reports to the wrong body.
    sensor->Init(nullptr);
    auto* copy = engine::Instantiate(sensor, Vector3(5, -3, 0), engine::Quaternion::Identity());
    auto* copyBody = copy->GetComponent<DrowningBody>();
    ASSERT_NE(copyBody, body);
    copy->Init(copyBody);
    Step(30);
    EXPECT_FALSE(copyBody->drownings.empty());
    EXPECT_TRUE(body->drownings.empty());
}

TEST_F(CharacterWaterSensorTest, WithoutABodyTheTickDoesNothing) {
    MakeBody(Vector3(0, -3, 0));
    // At 3 deep the body would drown if it were attached, so the empty list is due to the missing
    // body and not to the depth.
    sensor->Init(nullptr);
    Step(30);
    EXPECT_TRUE(body->drownings.empty());
    EXPECT_FALSE(splash->IsEmitting());
}

}  // namespace
}  // namespace sensortest

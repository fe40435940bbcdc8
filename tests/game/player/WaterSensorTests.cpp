#include "game/player/WaterSensor.h"

#include "tests/game/player/SensorTestFixture.h"

namespace sensortest {
namespace {

using Game::Character::WaterSensor;

class WaterSensorTest : public SensorTest {};

// Two volumes side by side that overlap between x 5 and 10: A's surface at 0, B's at 1.
TEST_F(WaterSensorTest, OverlappingVolumesCountedAndTheLastEnteredGivesTheSurface) {
    Water(0, Vector3(0, 0, 0), 20, 10, "A");
    Water(1, Vector3(15, 0, 0), 20, 10, "B");
    auto* sensor = Body<WaterSensor>(Vector3(-40, -2, 0));
    EXPECT_EQ(WaterSensor::WaterLayerNumber(), Game::GameLayers::Water);
    Step(2);
    EXPECT_FALSE(sensor->InWater());
    EXPECT_EQ(sensor->CurrWaterSurfaceHeight(), WaterSensor::defaultSurfaceHeight);

    struct Stop {
        float x;
        int32_t count;
        float surface;
    } route[] = {
        {0, 1, 0},    // inside A
        {8, 2, 1},    // B entered last
        {20, 1, 1},   // A left: still in water, B's surface kept
        {40, 0, 1},   // out of both; the trigger's surface is not wiped on leaving
        {0, 1, 0},    // back into A
    };
    for (const Stop& s : route) {
        SCOPED_TRACE(s.x);
        Move(sensor, Vector3(s.x, -2, 0));
        Step(2);
        EXPECT_EQ(sensor->WaterTriggersCount(), s.count);
        EXPECT_EQ(sensor->InWater(), s.count > 0);
        EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), s.surface);
        EXPECT_FALSE(sensor->AboveWater());
    }
}

TEST_F(WaterSensorTest, ResetLeavesEveryVolume) {
    Water(0);
    auto* sensor = Body<WaterSensor>(Vector3(0, -2, 0));
    Step(3);
    ASSERT_TRUE(sensor->InWater());

    for (bool onGround : {true, false}) {
        sensor->Reset(onGround);
        EXPECT_EQ(sensor->WaterTriggersCount(), 0);
        EXPECT_FALSE(sensor->InWater());
        EXPECT_EQ(sensor->CurrWaterSurfaceHeight(), WaterSensor::defaultSurfaceHeight);
    }
    // Leaving the volume after a reset does not count below zero.
    Move(sensor, Vector3(100, -2, 0));
    Step(2);
    EXPECT_EQ(sensor->WaterTriggersCount(), 0);
    // Entering again counts from zero.
    Move(sensor, Vector3(0, -2, 0));
    Step(2);
    EXPECT_EQ(sensor->WaterTriggersCount(), 1);
    EXPECT_TRUE(sensor->InWater());
}

TEST_F(WaterSensorTest, TriggersOffTheWaterLayerAreNotWater) {
    engine::BoxCollider* pool = Water(0);
    pool->GetGameObject()->SetLayer(Game::GameLayers::Default);
    auto* sensor = Body<WaterSensor>(Vector3(0, -2, 0));
    Step(3);
    EXPECT_EQ(sensor->WaterTriggersCount(), 0);
    EXPECT_FALSE(sensor->InWater());
}

}  // namespace
}  // namespace sensortest

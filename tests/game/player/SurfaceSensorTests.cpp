/*
 * Checks a sensor that looks down from a body with four probes and reports the heights of the
 * ground and water beneath it. Each test lays out ground and water with the fixture's helpers,
 * puts a sensor in the scene with Body, and calls Step so that the probes run before any getter is
 * read. The later tests also cover the player's variant, which passes the water height on to the
 * underwater view, and the cost of repeated probing.
 */
#include "game/player/SurfaceSensor.h"

#include "engine/physics/Physics.h"
#include "game/camera/UnderwaterEffect.h"
#include "game/player/PlayerSurfaceSensor.h"
#include "support/AllocationCounter.h"
#include "tests/game/player/SensorTestFixture.h"

namespace sensortest {
namespace {

using Game::Character::PlayerSurfaceSensor;
using Game::Character::SurfaceSensor;
// The height the getters report when no surface is found. Tests compare it with EXPECT_EQ because
// it must come back unchanged, not merely close.
constexpr float kNone = SurfaceSensor::defaultSurfaceHeight;

class SurfaceSensorTest : public SensorTest {
protected:
    // Probes at the corners of a 1 m square around the sensor.
    static void Corners(SurfaceSensor* s) {
        s->TransformPositionOffset1 = Vector3(0.5f, 0, 0.5f);
        s->TransformPositionOffset2 = Vector3(-0.5f, 0, 0.5f);
        s->TransformPositionOffset3 = Vector3(0.5f, 0, -0.5f);
        s->TransformPositionOffset4 = Vector3(-0.5f, 0, -0.5f);
    }
};

// Shallow water (surface -1) over ground at -2.5, the body just above the surface.
TEST_F(SurfaceSensorTest, ProbesSeeWaterTriggersAndTheGroundUnderThemWhateverTheGlobalSetting) {
    Ground(-2.5f);
    Water(-1, Vector3::Zero(), 40, 2);
    auto* sensor = Body<SurfaceSensor>(Vector3(0, 0, 0));
    Corners(sensor);
    // Both settings must give the same results, so the probes can't depend on the global flag to
    // see water triggers.
    for (bool queriesHitTriggers : {true, false}) {
        SCOPED_TRACE(queriesHitTriggers);
        engine::Physics::SetQueriesHitTriggers(queriesHitTriggers);
        Step(2);
        EXPECT_TRUE(sensor->AboveGround());
        EXPECT_TRUE(sensor->AboveWater());
        EXPECT_FALSE(sensor->InWater());
        EXPECT_FLOAT_EQ(sensor->CurrGroundSurfaceHeight(), -2.5f);
        EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), -1);
        // Four probes with two hits each, the water at -1 and the ground at -2.5: the water must
        // not stop a ray.
        EXPECT_EQ(sensor->SurfaceRaycastHits().size(), 8u);
    }
    // The loop ends with the flag at false, and the flag is global, so it is put back for whatever
    // runs next.
    engine::Physics::SetQueriesHitTriggers(true);
}

TEST_F(SurfaceSensorTest, RayLengthBoundsWhatIsSeen) {
    struct Case {
        const char* name;
        // In the water rows this is the height of the water surface instead.
        float groundTop;  // every probe 3 m long from y 0
        bool water;
        bool aboveGround;
        bool aboveWater;
    } cases[] = {
        {"ground 2.9 below", -2.9f, false, true, false},
        {"ground 3.1 below", -3.1f, false, false, false},
        {"water 2.9 below", -2.9f, true, false, true},
        {"water 3.1 below", -3.1f, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an empty world: ground left at -2.9 would still be seen in the -3.1 row.
        // TearDown comes first because the framework has already called SetUp once, and the last
        // SetUp here is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        if (c.water)
            Water(c.groundTop);
        else
            Ground(c.groundTop);
        auto* sensor = Body<SurfaceSensor>(Vector3(0, 0, 0));
        Corners(sensor);
        Step(2);
        EXPECT_EQ(sensor->AboveGround(), c.aboveGround);
        EXPECT_EQ(sensor->AboveWater(), c.aboveWater);
        EXPECT_EQ(sensor->CurrGroundSurfaceHeight(), c.aboveGround ? c.groundTop : kNone);
        EXPECT_EQ(sensor->CurrWaterSurfaceHeight(), c.aboveWater ? c.groundTop : kNone);
    }
}

TEST_F(SurfaceSensorTest, TheHighestHitOfTheFourProbesWins) {
    auto* sensor = Body<SurfaceSensor>(Vector3(0, 0, 0));
    sensor->TransformPositionOffset1 = Vector3(-6, 0, 0);
    sensor->TransformPositionOffset2 = Vector3(-2, 0, 0);
    sensor->TransformPositionOffset3 = Vector3(2, 0, 0);
    sensor->TransformPositionOffset4 = Vector3(6, 0, 0);
    // Probe 2 at x -2 has nothing below it, hence three hits in all. The highest top, -1, belongs
    // to probe 3, so taking the first hit (-2) or the last one (-1.5) would fail.
    Ground(-2.0f, Vector3(-6, 0, 0), 1);
    Ground(-1.0f, Vector3(2, 0, 0), 1);
    Ground(-1.5f, Vector3(6, 0, 0), 1);
    Step(2);
    EXPECT_TRUE(sensor->AboveGround());
    EXPECT_FLOAT_EQ(sensor->CurrGroundSurfaceHeight(), -1.0f);
    EXPECT_EQ(sensor->SurfaceRaycastHits().size(), 3u);
}

// Heights come from this step's probe only: a body that leaves a roof reads the street.
TEST_F(SurfaceSensorTest, HeightsAreThoseOfTheCurrentStep) {
    struct Case {
        const char* name;
        bool water;
    } cases[] = {{"ground", false}, {"water", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.water) {
            // The high surface is at 10 and the low one at 0, 20 m to the side. The body starts 1
            // m above the first and later sits 2 m above the second, both within the 3 m reach. A
            // maximum carried over between steps would still read 10.
            Water(10, Vector3::Zero(), 4, 1);
            Water(0, Vector3(20, 0, 0), 4, 1);
        } else {
            Ground(10, Vector3::Zero(), 4);
            Ground(0, Vector3(20, 0, 0), 4);
        }
        auto* sensor = Body<SurfaceSensor>(Vector3(0, 11, 0));
        Step(2);
        const float high = c.water ? sensor->CurrWaterSurfaceHeight() : sensor->CurrGroundSurfaceHeight();
        EXPECT_FLOAT_EQ(high, 10);
        Move(sensor, Vector3(20, 2, 0));
        Step(2);
        const float low = c.water ? sensor->CurrWaterSurfaceHeight() : sensor->CurrGroundSurfaceHeight();
        EXPECT_FLOAT_EQ(low, 0);
        EXPECT_EQ(c.water ? sensor->AboveWater() : sensor->AboveGround(), true);
        // Off both: nothing below, no height kept.
        Move(sensor, Vector3(50, 2, 0));
        Step(2);
        EXPECT_FALSE(sensor->AboveGround());
        EXPECT_FALSE(sensor->AboveWater());
        EXPECT_EQ(sensor->CurrGroundSurfaceHeight(), kNone);
        EXPECT_EQ(sensor->CurrWaterSurfaceHeight(), kNone);
    }
}

// Inside a volume the body is in water, not above it, and the volume's surface stays.
TEST_F(SurfaceSensorTest, InWaterKeepsTheVolumeSurface) {
    Ground(-2);
    Water(0, Vector3::Zero(), 40, 5);
    // This second surface lies 0.5 m below the body, within reach of the downward probes. The
    // reported height must still be 0, the surface of the volume the body is in.
    Water(-1.5f, Vector3(0, 0, 0), 2, 0.2f, "DeepPocket");
    auto* sensor = Body<SurfaceSensor>(Vector3(0, -1, 0));
    Step(3);
    EXPECT_TRUE(sensor->InWater());
    EXPECT_FALSE(sensor->AboveWater());
    EXPECT_TRUE(sensor->AboveGround());
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), 0);
    EXPECT_FLOAT_EQ(sensor->CurrGroundSurfaceHeight(), -2);
}

TEST_F(SurfaceSensorTest, PlayerSensorFeedsTheUnderwaterViewOnlyOverOrInWater) {
    auto* view = Make("Underwater", Vector3::Zero())->AddComponent<Game::Character::Camera::UnderwaterEffect>();
    Ground(-1, Vector3::Zero(), 10);
    Water(-2, Vector3(30, 0, 0), 10, 10);
    auto* sensor = Body<PlayerSurfaceSensor>(Vector3(0, 0, 0));
    Step(2);
    EXPECT_TRUE(sensor->AboveGround());
    EXPECT_EQ(view->Depth(), Game::Character::Camera::UnderwaterEffect::NoDepth);

    Move(sensor, Vector3(30, 0, 0));
    Step(2);
    EXPECT_FLOAT_EQ(view->Depth(), -2);

    // The depth is the height of the water surface, not the distance to it: it stays -2 while the
    // body goes from 2 m above the surface to 3 m below it.
    Move(sensor, Vector3(30, -5, 0));
    Step(2);
    // The depth is -2 above the water too, so only this check proves that the next line tests the
    // submerged case.
    ASSERT_TRUE(sensor->InWater());
    EXPECT_FLOAT_EQ(view->Depth(), -2);
}

TEST_F(SurfaceSensorTest, AWarmProbeAllocatesNothing) {
    Ground(-1);
    Water(-0.5f, Vector3(3, 0, 0), 2, 1);
    // Tops run from -2 down to -2.95. From y 0.5 a 3 m ray reaches -2.5, so it crosses the ground
    // at -1 and at least ten of these layers, more than one ray may keep.
    for (int i = 0; i < 20; ++i) Ground(-2 - 0.05f * float(i), Vector3(0, 0, 0), 30);
    auto* sensor = Body<SurfaceSensor>(Vector3(0, 0.5f, 0));
    Corners(sensor);
    sensor->TransformPositionOffset1 = Vector3(3, 0, 0);
    Step(2);
    // One more call before counting starts, so that buffers which grow on first use are not
    // counted.
    sensor->CheckSurface();
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) sensor->CheckSurface();
    EXPECT_EQ(counter.Count(), 0);
    // Ten hits per ray at most.
    EXPECT_EQ(sensor->SurfaceRaycastHits().size(), 4u * SurfaceSensor::MaxHitsPerRay);
    // Water at -0.5 is the nearest surface under probe 1 and must not be lost when that ray has
    // more hits than it can keep.
    EXPECT_TRUE(sensor->AboveWater());
}

}  // namespace
}  // namespace sensortest

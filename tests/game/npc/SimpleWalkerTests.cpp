// The quiet walker: it walks while its point is further than the stopping distance and
// nothing stands in front of it, turns towards the point (never towards a point straight
// under it), and a steady walk allocates nothing.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/SectorManager.h"
#include "tests/game/npc/NpcBodyFixture.h"
#include "tests/support/AllocationCounter.h"

namespace npcbodytest {
namespace {

using Game::NPC::DummyNPCSensor;

// The dot product of two unit vectors can round to just over 1, where acos gives not-a-number, so
// it is clamped to -1..1 first; the factor turns radians into degrees. fmin and fmax prefer a
// number to a not-a-number, so a broken vector would come out here as an angle of 0, which is why
// the turning test checks for finite values itself.
float AngleBetween(const Vector3& a, const Vector3& b) {
    const float cos = Vector3::Dot(a.Normalized(), b.Normalized());
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cos))) * 57.29578f;
}

TEST_F(NpcBodyTest, AWalkerWalksWhileItsPointIsFarAndTheWayIsFree) {
    struct Case {
        const char* name;
        bool setPoint;
        Vector3 point;
        bool blocked;
        bool walks;
    };
    // The rows at 0.9 m and 1.1 m bracket the stopping distance, so a change of that distance has
    // to move them too. The fresh row comes first, before any row has given a walker a point.
    const Case cases[] = {
        {"fresh, no point set", false, {}, false, false},
        {"a point 5 m ahead", true, Vector3(0, 0, 5), false, true},
        {"a point 0.9 m ahead", true, Vector3(0, 0, 0.9f), false, false},
        {"a point 1.1 m ahead", true, Vector3(0, 0, 1.1f), false, true},
        {"a point 5 m ahead, something in front", true, Vector3(0, 0, 5), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanoidNPC* npc = Take();
        SimpleHumanoidController* walker = Walker(npc);
        ASSERT_NE(walker, nullptr);
        if (c.setPoint) walker->SetMovePoint(c.point);
        // Set by hand instead of placing an obstacle, so the row tests how the walker reads its
        // sensor, not the physics.
        if (c.blocked) walker->ObstacleSensor.Get()->counter = 1;
        Frame();
        EXPECT_EQ(walker->IsMoving(), c.walks);
        EXPECT_EQ(npc->NPCAnimator.Get()->GetBool(SimpleHumanoidController::WalkParameter), c.walks);
        pool->ReturnToPool(npc);
    }
}

TEST_F(NpcBodyTest, TheObstacleSensorIgnoresItemsAndOtherWalkersSensors) {
    struct Case {
        const char* name;
        const char* objectName;
        int32_t layer;
        bool canMove;
    };
    const Case cases[] = {
        {"a crate", "Crate", Game::GameLayers::Default, false},
        {"an item", "Medkit", Game::GameLayers::Item, true},
        {"another walker's sensor", "ObstacleSensor", Game::GameLayers::Default, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* sensorGo = GameObject::Create("Sensor");
        // The thing below has a collider but no body, so the sensor carries one for the trigger
        // pair; kinematic and weightless, it stays put.
        auto* carrier = sensorGo->AddComponent<engine::Rigidbody>();
        carrier->SetIsKinematic(true);
        carrier->SetUseGravity(false);
        auto* box = sensorGo->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3(1, 1, 1));
        box->SetIsTrigger(true);
        auto* sensor = sensorGo->AddComponent<DummyNPCSensor>();
        GameObject* thing = GameObject::Create(c.objectName);
        thing->SetLayer(c.layer);
        thing->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
        FixedSteps(3);
        EXPECT_EQ(sensor->CanMove(), c.canMove);
        // Gone from the volume, the way is free a second later.
        thing->GetTransform()->SetPosition(Vector3(0, 50, 0));
        FixedSteps(3);
        // The block outlasts the contact: three steps after the thing has left the way still
        // counts as closed, and it opens within the next 50.
        if (!c.canMove) {
            EXPECT_FALSE(sensor->CanMove());
        }
        FixedSteps(50);
        EXPECT_TRUE(sensor->CanMove());
        engine::Destroy(sensorGo);
        engine::Destroy(thing);
        Frame();
    }
}

TEST_F(NpcBodyTest, AWalkerTurnsLevelTowardsItsPointFasterAsLessIsLeft) {
    struct Case {
        const char* name;
        Vector3 point;
        float rotateSpeed;
        float startYaw;
        float turnedDegrees;  // after one frame of 1/60 s
    };
    // RotateSpeed 1 gives (1/60) / 0.5 = 1/30 of the quarter turn, 3 degrees; speed 60 gives 2,
    // more than the whole way, and the turn must still end at 90. The two vertical rows start at a
    // yaw of 40, so a body snapped back to the world's forward would show as a 40 degree turn.
    const Case cases[] = {
        // 90 degrees right: t = 0.5, a slerp of (1/60) / 0.5 of the way.
        {"a quarter turn, slowly", Vector3(5, 0, 0), 1, 0, 3},
        {"a quarter turn, at once", Vector3(5, 0, 0), 60, 0, 90},
        {"already facing it", Vector3(0, 0, 5), 1, 0, 0},
        {"a point above, ahead", Vector3(0, 4, 5), 1, 0, 0},
        {"a point straight under it", Vector3(0, -1, 0), 1, 40, 0},
        {"a point straight over it", Vector3(0, 3, 0), 60, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanoidNPC* npc = Take(Vector3::Zero(), engine::Quaternion::Euler(0, c.startYaw, 0));
        SimpleHumanoidController* walker = Walker(npc);
        ASSERT_NE(walker, nullptr);
        const Vector3 before = npc->GetTransform()->Forward();
        walker->RotateSpeed = c.rotateSpeed;
        walker->SetMovePoint(c.point);
        Frame();
        const Vector3 forward = npc->GetTransform()->Forward();
        EXPECT_TRUE(std::isfinite(forward.x) && std::isfinite(forward.z));
        EXPECT_NEAR(forward.y, 0, 1e-4f);
        EXPECT_NEAR(AngleBetween(before, forward), c.turnedDegrees, 0.05f);
        // The angle has no sign; a positive x shows that the turn went right, towards the point,
        // and not left.
        if (c.turnedDegrees > 0) {
            EXPECT_GT(forward.x, 0);
        }
        pool->ReturnToPool(npc);
    }
}

TEST_F(NpcBodyTest, AWalkingNpcAllocatesNothingFrameToFrame) {
    GameObject* player = GameObject::Create("Player");
    player->SetTag(std::string(Game::GameTags::Player));
    GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
    HumanoidNPC* npc = Take(Vector3(2, 0, 2));
    SimpleHumanoidController* walker = Walker(npc);
    ASSERT_NE(walker, nullptr);
    // Almost 50 m away, so that the walker is still under way after all 420 frames, 7 s at 1/60 s
    // each.
    walker->SetMovePoint(Vector3(-30, 0, 40));
    Frames(120);
    int64_t allocations = 0;
    {
        // The count is copied out before the scope closes, so that whatever the checks below
        // allocate stays out of it.
        testsupport::AllocationCounter counter;
        Frames(300);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(walker->IsMoving());
    EXPECT_TRUE(npc->GetGameObject()->ActiveSelf());
}

}  // namespace
}  // namespace npcbodytest

// The humanoid body in the real game scene: it stands on the sidewalk at the player's start,
// a crate from behind knocks it into a ragdoll that gets up where it lay, a fall from 10 m
// knocks it down on landing, and one knocked off the quay into the bay drowns.
#include <cmath>

#include <gtest/gtest.h>

#include "content/city/CityLayout.h"
#include "content/scenes/GameScenes.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameLayers.h"
#include "content/city/CityMetrics.h"
#include "game/npc/RagdollDrowning.h"
#include "game/npc/RagdollMark.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/CharacterWaterSensor.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Human.h"
#include "game/player/PlayerManager.h"
#include "tests/content/scenes/BodyInCityFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::GameLayers;
using Game::Character::Human;
using Game::NPC::RagdollState;
using Game::NPC::RagdollWakeUper;

class BodyInCity : public citytest::BodyInCityTest {
protected:
    void SetUp() override {
        BodyInCityTest::SetUp();
        ASSERT_TRUE(human_->IsPlayer());
        human_->DiedEvent += [this] { ++died_; };
    }

    // The highest scenery under a point (bodies and triggers left out).
    static float GroundUnder(const Vector3& p) {
        engine::RaycastHit hit;
        const int32_t mask = GameLayers::Mask({GameLayers::Default, GameLayers::Terrain, GameLayers::Floor,
                                               GameLayers::SimpleStaticObject, GameLayers::ComplexStaticObject});
        if (!engine::Physics::Raycast(p + Vector3(0, 2, 0), Vector3::Down(), hit, 20, mask,
                                      engine::QueryTriggerInteraction::Ignore))
            return -1000;
        return hit.point.y;
    }
    // A crate on the small movables' layer, flying without gravity.
    static void ThrowCrate(const Vector3& from, const Vector3& velocity) {
        ASSERT_TRUE(GameLayers::Collides(GameLayers::SmallDynamic, GameLayers::Character));
        GameObject* crate = GameObject::Create("Crate");
        crate->SetLayer(GameLayers::SmallDynamic);
        crate->GetTransform()->SetPosition(from);
        crate->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.6f, 0.6f, 0.6f));
        auto* rb = crate->AddComponent<engine::Rigidbody>();
        rb->SetMass(40);
        rb->SetUseGravity(false);
        rb->SetVelocity(velocity);
    }
    // A teleport, which the wall guard is told of as after a respawn.
    void MoveBody(const Vector3& to, float yaw) {
        human_->GetTransform()->SetPositionAndRotation(to, engine::Quaternion::Euler(0, yaw, 0));
        human_->MainRigidbody()->SetVelocity(Vector3::Zero());
        if (auto* guard = human_->GetComponent<Game::Character::DontGoThroughThings>())
            guard->SetPrevPostion(to + guard->offset);
    }
    RagdollWakeUper* WakeUper() const {
        GameObject* rd = human_->CurrentRagdoll();
        return rd ? rd->GetComponentInChildren<RagdollWakeUper>(true) : nullptr;
    }

    int died_ = 0;
};

TEST_F(BodyInCity, StandsUprightOnTheSidewalkAtThePlayersStart) {
    const Content::CityPoint* start = City().FindPoint("PlayerStart");
    ASSERT_NE(start, nullptr);
    engine::Transform* t = human_->GetTransform();
    Frames(3 * kSecond);
    const Vector3 settled = t->Position();
    Frames(2 * kSecond);
    const Vector3 p = t->Position();
    // On the sidewalk's kerb-high top, feet on it, upright, neither sinking nor sliding.
    EXPECT_NEAR(GroundUnder(p), start->position.y, 0.02f);
    EXPECT_NEAR(p.y, GroundUnder(p), 0.03f);
    EXPECT_NEAR(p.y, settled.y, 0.01f);
    EXPECT_LT((Vector3(p.x, 0, p.z) - Vector3(settled.x, 0, settled.z)).Magnitude(), 0.02f);
    EXPECT_LT((Vector3(p.x, 0, p.z) - Vector3(start->position.x, 0, start->position.z)).Magnitude(), 0.05f);
    EXPECT_GT(t->Up().y, 0.999f);
    EXPECT_TRUE(human_->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(human_->CurrentRagdoll());
    EXPECT_FALSE(human_->Dead);
    EXPECT_EQ(human_->Health.Current, human_->Health.Max);
}

TEST_F(BodyInCity, ACrateFromBehindKnocksItDownAndItGetsUpWhereTheRagdollLay) {
    Frames(kSecond);
    engine::Transform* t = human_->GetTransform();
    const Vector3 forward = t->Forward();
    const float healthBefore = human_->Health.Current;
    ThrowCrate(t->Position() - forward * 3 + Vector3(0, 1.2f, 0), forward * 12);
    ASSERT_TRUE(Until([&] { return human_->CurrentRagdoll() != nullptr; }, kSecond));
    GameObject* ragdoll = human_->CurrentRagdoll();
    EXPECT_FALSE(human_->GetGameObject()->ActiveSelf());
    EXPECT_EQ(human_->LastDamageType, Game::Character::DamageType::Collision);
    EXPECT_LT(human_->Health.Current, healthBefore);
    RagdollWakeUper* wake = WakeUper();
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(wake->CurrentState, RagdollState::Ragdolled);
    engine::Transform* hips = human_->GetRagdollHips();
    ASSERT_NE(hips, nullptr);
    const Vector3 standing = t->Position();

    // Lying still, it starts its get-up: the ragdoll blends into the animation.
    ASSERT_TRUE(Until([&] { return wake->CurrentState != RagdollState::Ragdolled; }, 30 * kSecond));
    const Vector3 lay = hips->Position();
    EXPECT_LT(lay.y, standing.y + 0.5f) << "lying, not standing";
    EXPECT_GT(Vector3::Dot(lay - standing, forward), 0.5f) << "pushed forward by the crate";
    float ragdollHealth = wake->Status()->Health.Current;
    bool sawAnimated = false;
    ASSERT_TRUE(Until(
        [&] {
            if (human_->GetGameObject()->ActiveSelf()) return true;
            sawAnimated = sawAnimated || wake->CurrentState == RagdollState::Animated;
            if (wake->Status()) ragdollHealth = wake->Status()->Health.Current;
            return false;
        },
        10 * kSecond));
    EXPECT_TRUE(sawAnimated) << "the get-up animation played";
    EXPECT_FALSE(human_->CurrentRagdoll());
    EXPECT_FALSE(ragdoll->ActiveSelf());
    // The body stands where the ragdoll lay, with the health the ragdoll kept.
    const Vector3 p = t->Position();
    EXPECT_LT((Vector3(p.x, 0, p.z) - Vector3(lay.x, 0, lay.z)).Magnitude(), 0.3f);
    EXPECT_FALSE(human_->Dead);
    EXPECT_FLOAT_EQ(human_->Health.Current, ragdollHealth);
    EXPECT_LT(human_->Health.Current, human_->Health.Max);
    Frames(kSecond);
    EXPECT_NEAR(t->Position().y, GroundUnder(t->Position()), 0.05f);
    EXPECT_GT(t->Up().y, 0.999f);
    EXPECT_EQ(died_, 0);
}

// The speed test measures horizontal speed only, which a straight fall does not have: what
// knocks the body down is the landing's impact (a hit of type Collision), above the
// threshold from 10 m and below it from a low step.
TEST_F(BodyInCity, AFallIsKnockedDownByTheLandingsImpactFromTenMetresButNotFromAStep) {
    struct Case {
        float height;
        bool knockedDown;
    };
    const Vector3 start = City().FindPoint("PlayerStart")->position;
    for (const Case c : {Case{10, true}, Case{0.8f, false}}) {
        SCOPED_TRACE(c.height);
        ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
        Frame();
        human_ = citytest::PlainBodyAtStart();
        Frame();
        MoveBody(start + Vector3(0, c.height, 0), 0);
        float fallen = 0;
        const bool down = Until(
            [&] {
                fallen = start.y + c.height - human_->GetTransform()->Position().y;
                return human_->CurrentRagdoll() != nullptr;
            },
            3 * kSecond);
        EXPECT_EQ(down, c.knockedDown);
        if (!down) {
            EXPECT_NEAR(human_->GetTransform()->Position().y, start.y, 0.03f);
            continue;
        }
        EXPECT_EQ(human_->LastDamageType, Game::Character::DamageType::Collision);
        EXPECT_NEAR(fallen, c.height, 0.5f) << "on landing";
        // Relative speed along the normal (about 14 m/s) as damage, capped for the hand-over.
        EXPECT_GT(human_->Health.Max - human_->Health.Current, Human::VelocityReduction);
        ASSERT_NE(WakeUper(), nullptr);
        EXPECT_FALSE(human_->Dead);
    }
}

// Off the quay's edge the ragdoll sinks; its water sensor, under the spine, finds it deeper
// than the drowning depth and the ragdoll dies, and the body with it (one DiedEvent). A human
// body's ragdoll does not float: only an NPC's drowns into a floating one. The player's death
// is left to its own handling (the ragdoll stays as it is); any other body's ragdoll ends as
// a dead one, marked and without its wake-up component.
TEST_F(BodyInCity, KnockedOffTheQuayIntoTheBayItDrownsAndSinks) {
    const Content::CityPoint* port = City().FindPoint("Port_1");
    ASSERT_NE(port, nullptr);
    // On the quay's edge beside a pier, facing the water.
    const Vector3 edge(port->position.x + 14, port->position.y, City().waterEdgeZ + 0.8f);
    ASSERT_NEAR(GroundUnder(edge), port->position.y, 0.01f);
    ASSERT_LT(GroundUnder(edge + Vector3(0, 0, -3)), Content::CityMetrics::kWaterSurfaceY - 2) << "open water ahead";
    const float waterY = Content::CityMetrics::kWaterSurfaceY;
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player ? "the player's body" : "another body");
        ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
        Frame();
        human_ = citytest::PlainBodyAtStart();
        Frame();
        int died = 0;
        human_->DiedEvent += [&died] { ++died; };
        if (!player) Game::Character::PlayerManager::Instance()->Player.Reset();
        ASSERT_EQ(human_->IsPlayer(), player);
        MoveBody(edge, 180);
        Frames(kSecond);
        engine::Transform* t = human_->GetTransform();
        const Vector3 forward = t->Forward();
        ThrowCrate(t->Position() - forward * 3 + Vector3(0, 1.2f, 0), forward * 12);
        ASSERT_TRUE(Until([&] { return human_->CurrentRagdoll() != nullptr; }, kSecond));
        GameObject* ragdoll = human_->CurrentRagdoll();
        RagdollWakeUper* wake = WakeUper();
        ASSERT_NE(wake, nullptr);
        Game::NPC::RagdollStatus* status = wake->Status();
        ASSERT_NE(status, nullptr);
        engine::Transform* hips = human_->GetRagdollHips();
        engine::Transform* spine = wake->GetTransform()->Parent();
        const auto* sensor = wake->GetComponent<Game::Character::CharacterWaterSensor>();
        ASSERT_NE(sensor, nullptr);
        const float drowningDepth = sensor->DepthForDrowning;

        ASSERT_TRUE(Until([&] { return human_->Dead; }, 10 * kSecond));
        EXPECT_EQ(died, 1);
        EXPECT_TRUE(status->Dead);
        EXPECT_LT(hips->Position().z, City().waterEdgeZ) << "off the quay";
        EXPECT_LT(spine->Position().y, waterY - drowningDepth) << "deeper than the drowning depth";
        EXPECT_FALSE(human_->GetGameObject()->ActiveSelf());

        Frames(5 * kSecond);
        EXPECT_EQ(died, 1);
        EXPECT_TRUE(human_->Dead);
        EXPECT_FALSE(human_->GetGameObject()->ActiveSelf()) << "a drowned body does not get up";
        EXPECT_EQ(human_->CurrentRagdoll(), ragdoll);
        EXPECT_TRUE(ragdoll->ActiveSelf());
        EXPECT_EQ(ragdoll->GetComponentInChildren<Game::NPC::RagdollDrowning>(), nullptr);
        // Sunk to the bay's floor, not floating.
        EXPECT_LT(hips->Position().y, Content::CityMetrics::kSeabedY + 0.6f);
        if (player) {
            EXPECT_EQ(WakeUper(), wake);
            EXPECT_EQ(wake->CurrentState, RagdollState::Ragdolled);
        } else {
            EXPECT_EQ(WakeUper(), nullptr) << "back in the pool";
            EXPECT_NE(spine->GetGameObject()->GetComponent<Game::NPC::RagdollMark>(), nullptr);
        }
    }
}

// A body that got inside a building (the solid walls passed) is put back on the ground
// outside, by the building's own trigger.
TEST_F(BodyInCity, ABodyPlacedInsideABuildingIsPutOutside) {
    const Vector3 start = City().FindPoint("PlayerStart")->position;
    const Content::Building* nearest = nullptr;
    float best = 1e9f;
    for (const Content::Building& b : City().buildings) {
        if (b.masses.empty()) continue;
        const float d = (b.entrance - start).Magnitude();
        if (d < best) best = d, nearest = &b;
    }
    ASSERT_NE(nearest, nullptr);
    auto inside = [&](const Vector3& p) {
        for (const Content::Building& b : City().buildings)
            for (const Content::BuildingMass& m : b.masses)
                if (p.x > m.footprint.minX && p.x < m.footprint.maxX && p.z > m.footprint.minZ &&
                    p.z < m.footprint.maxZ && p.y < m.topY)
                    return true;
        return false;
    };
    Frames(kSecond);
    const float rad = nearest->entranceYaw * engine::Mathf::Deg2Rad;
    const Vector3 out(std::sin(rad), 0, std::cos(rad));
    const Vector3 in = nearest->entrance - out * 2.0f + Vector3(0, 0.1f, 0);
    ASSERT_TRUE(inside(in));
    MoveBody(in, nearest->entranceYaw);
    ASSERT_TRUE(Until([&] { return !inside(human_->GetTransform()->Position()); }, 5));
    const Vector3 put = human_->GetTransform()->Position();
    const float r = Vector3(put.x - in.x, 0, put.z - in.z).Magnitude();
    EXPECT_GE(r, 4.9f);
    EXPECT_LE(r, 9.1f);
    Frames(2 * kSecond);
    const Vector3 p = human_->GetTransform()->Position();
    EXPECT_FALSE(inside(p));
    EXPECT_NEAR(p.y, GroundUnder(p), 0.05f) << "standing on the ground outside";
    EXPECT_FALSE(human_->CurrentRagdoll());
}

}  // namespace

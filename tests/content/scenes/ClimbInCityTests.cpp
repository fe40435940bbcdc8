// The body climbs the lowest building of the game scene's city up its street face and pulls
// up onto the roof past the parapet, and vaults the bench nearest the player's start.
#include <cmath>

#include <gtest/gtest.h>

#include "content/character/PlayerBody.h"
#include "content/city/CityLayout.h"
#include "engine/math/Quaternion.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/AnimationController.h"
#include "game/player/Human.h"
#include "tests/content/scenes/BodyInCityFixture.h"
#include "tests/game/player/MoveDriver.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using Game::Character::AnimationController;
using Game::Character::AnimState;
using movetest::MoveDriver;
using movetest::Stick;

// Both tests share this setup: the body is set up for climbing, steered through a driver component
// instead of real input, and placed by hand with Put.
class ClimbInCity : public citytest::BodyInCityTest {
protected:
    void SetUp() override {
        BodyInCityTest::SetUp();
        controller_ = human_->GetComponent<AnimationController>();
        ASSERT_NE(controller_, nullptr);
        // As on the player's template.
        controller_->isPlayer = true;
        controller_->EnableClimbWalls = true;
        controller_->ObstaclesLayerMask = engine::LayerMask(Content::PlayerBody::ObstacleLayers());
        human_->SetRDCollInvul(true);
        driver_ = human_->GetGameObject()->AddComponent<MoveDriver>();
        driver_->input = Stick(0, 0);
        // The stick stays neutral for these frames, so the body has no steering input before a
        // test moves it.
        Frames(kSecond / 2);
    }
    // Setting the transform alone would leave the rigidbody's speed as it was, so it is zeroed to
    // keep an earlier fall or run from carrying on at the new place.
    void Put(const Vector3& at, float yaw) {
        human_->GetTransform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        human_->MainRigidbody()->SetVelocity(Vector3::Zero());
    }
    Vector3 Position() const { return human_->GetTransform()->Position(); }

    AnimationController* controller_ = nullptr;
    MoveDriver* driver_ = nullptr;
};

TEST_F(ClimbInCity, UpTheStreetFaceOfTheLowestBuildingAndOverTheParapetOntoTheRoof) {
    // The lowest single-mass building whose south face has open air before it.
    const Content::BuildingMass* mass = nullptr;
    for (const Content::Building& b : City().buildings) {
        if (b.masses.size() != 1) continue;
        const Content::BuildingMass& m = b.masses.front();
        // The probe starts 3 in front of the south face, so a clear ray hits at distance 3. An
        // obstacle 1.2 before the face gives 1.8 and the building is skipped, as it is when
        // nothing is hit within 4.
        const Vector3 probe((m.footprint.minX + m.footprint.maxX) / 2, m.baseY + 2, m.footprint.minZ - 3);
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(probe, Vector3::Forward(), hit, 4) || std::fabs(hit.distance - 3) > 0.05f) continue;
        // Both loop variables are references, so the pointer is to the layout's own element and
        // not to a loop copy. On equal heights the first one found stays.
        if (!mass || m.topY < mass->topY) mass = &m;
    }
    ASSERT_NE(mass, nullptr);
    const float x = (mass->footprint.minX + mass->footprint.maxX) / 2;
    // Yaw 0 faces the wall from half a unit away, and the climb has to begin with the stick still
    // neutral.
    Put(Vector3(x, mass->baseY + 2, mass->footprint.minZ - 0.5f), 0);
    ASSERT_TRUE(Until([&] { return controller_->IsWallClimbing(); }, 20));

    driver_->input = Stick(1, 0);
    driver_->input.sprint = true;
    // One second is allowed per half unit of height, rounded down: a face 12.3 high gives 24
    // seconds.
    const int frames = int((mass->topY - mass->baseY) / 0.5f) * kSecond;
    ASSERT_TRUE(Until([&] { return controller_->tweening; }, frames)) << Position().ToString();
    driver_->input = Stick(0, 0);
    // Ground contact and the Move state must hold in the same frame; either one alone does not end
    // the wait.
    ASSERT_TRUE(Until([&] { return controller_->AnimOnGround && controller_->CurAnimState() == AnimState::Move; },
                      2 * kSecond));
    Frames(kSecond / 2);
    EXPECT_NEAR(Position().y, mass->topY, 0.2f);
    EXPECT_GT(Position().z, mass->footprint.minZ);
    EXPECT_FALSE(controller_->hasWall);
}

TEST_F(ClimbInCity, TheBenchNearestTheStartIsVaulted) {
    const Content::CityPoint* start = City().FindPoint("PlayerStart");
    ASSERT_NE(start, nullptr);
    const Content::CityProp* bench = nullptr;
    // The null check comes first, so the first bench is taken without reading through an empty
    // pointer.
    for (const Content::CityProp& p : City().props)
        if (p.kind == Content::PropKind::Bench &&
            (!bench || Vector3::Distance(p.position, start->position) < Vector3::Distance(bench->position, start->position)))
            bench = &p;
    ASSERT_NE(bench, nullptr);
    const Vector3 front = Quaternion::Euler(0, bench->yaw, 0) * Vector3::Forward();
    // For a bench at yaw 0 the body stands 1.5 towards +Z and looks back at it with yaw 180.
    Put(bench->position + front * 1.5f, bench->yaw + 180);
    Frames(kSecond);
    // With the stick at zero, the jump alone has to start the vault, and within a single frame.
    driver_->input = Stick(0, 0);
    driver_->input.jump = true;
    Frame();
    ASSERT_EQ(controller_->CurAnimState(), AnimState::Obstacle);
    ASSERT_TRUE(Until([&] { return controller_->CurAnimState() == AnimState::Move; }, 3 * kSecond));
    Frames(kSecond / 2);
    // Up on the bench past its front edge, or over it: its seat is no ground to the feet's
    // probes, so the body goes on over the back.
    const float along = Vector3::Dot(Position() - bench->position, front);
    // The offset is positive before the bench and negative behind it. A body that never left its
    // start has about 1.5 and fails both outcomes; one at 0.1 and 0.9 up counts as on it, one at
    // -0.7 as over it.
    const bool onIt = Position().y > bench->position.y + 0.8f && along < 0.3f;
    EXPECT_TRUE(onIt || along < -0.5f) << Position().ToString() << " " << along;
}

}  // namespace

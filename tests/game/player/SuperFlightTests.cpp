// Super-flight and gliding on the real body template over the flat street, driven by input
// records, with the camera rig (its fly mode included) when the camera matters.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "content/character/UpgradeListContent.h"
#include "engine/math/Mathf.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/camera/Config.h"
#include "game/core/GameLayers.h"
#include "game/economy/StatsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/SurfaceSensor.h"
#include "tests/game/player/HumanBodyFixture.h"
#include "tests/game/player/MoveDriver.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::Character::AnimationController;
using Game::Character::AnimState;
using movetest::MoveDriver;
using movetest::Stick;
namespace Cam = Game::Character::Camera;

// Flight speeds as a shop level would give them.
class FixedStats : public Game::Shop::StatsManager {
public:
    float speedMult = 1.5f;
    float GetPlayerStat(Game::Shop::StatsList stat) const override {
        return stat == Game::Shop::StatsList::SuperFlySpeedMult ? speedMult : StatsManager::GetPlayerStat(stat);
    }
};

class SuperFlightTest : public bodytest::HumanBodyTest {
protected:
    void SetUp() override {
        HumanBodyTest::SetUp();
        human = Place(Vector3::Zero(), true);
        body = human->GetGameObject();
        c = body->GetComponent<AnimationController>();
        ASSERT_NE(c, nullptr);
        c->isPlayer = true;
        c->UseSuperFly = true;
        rb = human->MainRigidbody();
        GameObject* camera = GameObject::Create("ViewCamera");
        view = camera->GetTransform();
        c->cameraTransform = view;
        driver = body->AddComponent<MoveDriver>();
        c->StartSuperFlyEvent += [this] { ++starts; };
        c->StopSuperFlyEvent += [this] { ++stops; };
        // Past the first second, so the first toggle of the buttons is not inside the cool-down.
        Frames(60);
    }
    // The camera looks along the yaw and pitch (degrees, positive down) from behind the body.
    void Look(float yaw, float pitch) {
        view->SetRotation(Quaternion::Euler(pitch, yaw, 0));
        view->SetPosition(body->GetTransform()->Position() - view->Forward() * 3);
    }
    AnimationController::Input Flying(float forward, float side, bool sprint = false) const {
        auto in = Stick(forward, side, 0, body->GetTransform()->Position());
        in.camMove = view->Forward() * forward + view->Right() * side;
        in.lookPos = body->GetTransform()->Position() + view->Forward() * 50;
        in.fly = true;
        in.sprint = sprint;
        return in;
    }
    void Hover(float height) {
        body->GetTransform()->SetPosition(Vector3(0, height, 0));
        rb->SetVelocity(Vector3::Zero());
    }

    Game::Character::Human* human = nullptr;
    GameObject* body = nullptr;
    AnimationController* c = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::Transform* view = nullptr;
    MoveDriver* driver = nullptr;
    int starts = 0, stops = 0;
};

TEST_F(SuperFlightTest, TheFlightButtonsToggleOncePerCoolDownAndComeBackAfterIt) {
    GameObject* a = GameObject::Create("FlyButton");
    GameObject* b = GameObject::Create("SprintButton");
    c->FlyInputs = {a, b};
    driver->input = Flying(0, 0);
    Frames(1);
    ASSERT_TRUE(c->IsSuperFlying);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    // Landing again at once: flight stops, the buttons stay as they are inside the cool-down.
    driver->input.fly = false;
    Frames(5);
    EXPECT_FALSE(c->IsSuperFlying);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    // A second after the toggle the physics step brings them back.
    Frames(50);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
    // The next toggle after the cool-down flips them again.
    driver->input.fly = true;
    Frames(1);
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(a->ActiveSelf());
    // A destroyed button is skipped.
    engine::DestroyImmediate(b);
    Frames(60);
    EXPECT_TRUE(a->ActiveSelf());
}

TEST_F(SuperFlightTest, SpeedsComeFromTheStatAndTheStickFliesWhereTheCameraLooks) {
    auto* stats = GameObject::Create("Stats")->AddComponent<FixedStats>();
    stats->upgradeValues = Content::PlayerUpgradeList();
    stats->Init();
    c->UpdatePlayerStats();
    EXPECT_FLOAT_EQ(c->SuperFlySpeed, 15);
    EXPECT_FLOAT_EQ(c->SuperFlyStrafeSpeed, 7.5f);
    EXPECT_FLOAT_EQ(c->SuperFlyBackwardsSpeed, 7.5f);
    EXPECT_FLOAT_EQ(c->SuperFlySprintSpeed, 45);

    // High above the street, the camera pitched 30 degrees up and turned 40 degrees right.
    struct Case {
        const char* name;
        float forward, side;
        bool sprint;
        float speed;  // expected length of the velocity
    };
    const std::vector<Case> cases = {
        // Without sprint the stick is scaled by the run share.
        {"forward", 1, 0, false, 0.8f * 15},
        {"back", -1, 0, false, 0.8f * 7.5f},
        {"sprint", 1, 0, true, 45},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Hover(40);
        body->GetTransform()->SetRotation(Quaternion::Euler(0, 40, 0));
        Look(40, -30);
        driver->input = Flying(k.forward, k.side, k.sprint);
        Frames(15);
        Look(40, -30);
        driver->input = Flying(k.forward, k.side, k.sprint);
        Frames(1);
        ASSERT_TRUE(c->IsSuperFlying);
        EXPECT_FALSE(rb->UseGravity());
        EXPECT_NEAR(c->velocity.Magnitude(), k.speed, 0.05f * k.speed);
        // Along the view (backwards against it), the climb included.
        const float along = Vector3::Dot(c->velocity.Normalized(), view->Forward());
        EXPECT_NEAR(along, k.forward > 0 ? 1.f : -1.f, 0.05f);
    }
    // Sprinting lays the capsule along the body; slow flight stands it up again.
    auto* capsule = body->GetComponent<engine::CapsuleCollider>();
    EXPECT_EQ(capsule->Direction(), 2);
    EXPECT_FLOAT_EQ(capsule->Center().y, 0.55f);
    driver->input = Flying(1, 0);
    Frames(2);
    EXPECT_EQ(capsule->Direction(), 1);
    // No stick: the flight leaves the velocity to the drag.
    const Vector3 before = c->velocity;
    driver->input = Flying(0.05f, 0.05f);
    Frames(1);
    EXPECT_GT(Vector3::Dot(c->velocity.Normalized(), before.Normalized()), 0.999f);
    EXPECT_GT(c->velocity.Magnitude(), 0.9f * before.Magnitude());
    EXPECT_LT(c->velocity.Magnitude(), before.Magnitude());
}

TEST_F(SuperFlightTest, NearTheGroundASteepDiveKeepsTheHeightAndPitchesAtMostFiveDegrees) {
    for (const bool sprint : {false, true}) {
        SCOPED_TRACE(sprint ? "sprint" : "slow");
        // The surface probe reaches a hand's breadth below the soles.
        Hover(0.1f);
        body->GetTransform()->SetRotation(Quaternion::Identity());
        Look(0, 60);
        driver->input = Flying(1, 0, sprint);
        Frames(10);
        ASSERT_TRUE(c->IsSuperFlying);
        ASSERT_TRUE(c->SurfaceSensor.Get()->AboveGround());
        EXPECT_NEAR(c->velocity.y, 0, 1e-3f);
        EXPECT_GT(c->velocity.z, 1);
        float pitch = body->GetTransform()->Rotation().EulerAngles().x;
        if (pitch > 180) pitch -= 360;
        EXPECT_LE(pitch, c->MaxAngleNearTheGround + 0.01f);
        // Without the ground below the same dive goes down.
        Hover(40);
        Look(0, 60);
        driver->input = Flying(1, 0, sprint);
        Frames(2);
        EXPECT_LT(c->velocity.y, -1);
    }
}

TEST_F(SuperFlightTest, FlyingIntoAWallSlidesAlongItWithTheTurnMirrored) {
    // A building face across the way ahead, 3 m off.
    GameObject* wall = GameObject::Create("Facade");
    wall->SetLayer(Game::GameLayers::ComplexStaticObject);
    wall->GetTransform()->SetPosition(Vector3(0, 20, 3.5f));
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(60, 40, 1));
    Hover(20);
    body->GetTransform()->SetRotation(Quaternion::Identity());
    Look(45, 0);
    driver->input = Flying(1, 0);
    ASSERT_TRUE(Until(
        [&] {
            Look(45, 0);
            driver->input = Flying(1, 0);
            return c->FlyNearWalls();
        },
        120));
    Frames(3);
    EXPECT_FLOAT_EQ(c->turnAnimMult, -1);
    EXPECT_NEAR(c->collisionNormal.z, -1, 0.05f);
    // Along the face: nothing into it, all of the speed to the side.
    EXPECT_NEAR(c->velocity.z, 0, 0.05f);
    EXPECT_GT(c->velocity.x, 5);
    // Flying away from it ends the contact and the mirroring.
    Look(180, 0);
    driver->input = Flying(1, 0);
    ASSERT_TRUE(Until(
        [&] {
            Look(180, 0);
            driver->input = Flying(1, 0);
            return !c->FlyNearWalls();
        },
        120));
    Frames(1);
    EXPECT_FLOAT_EQ(c->turnAnimMult, 1);
}

TEST_F(SuperFlightTest, AFlightGivesBackExactlyTheInvulnerabilitiesItTook) {
    // Another source holds one of each all along; the flight must never end it nor add to it.
    human->SetRDCollInvul(true);
    human->SetRDExpInvul(true);
    enum class Mid { Nothing, FlagOnByField, FlagOffByField, FlagOffBySetter, Reset };
    struct Case {
        const char* name;
        bool flagAtStart;
        Mid mid;
    };
    const std::vector<Case> cases = {
        {"on all along", true, Mid::Nothing},
        {"off all along", false, Mid::Nothing},
        {"switched on in flight", false, Mid::FlagOnByField},
        {"switched off in flight", true, Mid::FlagOffByField},
        {"switched off through the shop", true, Mid::FlagOffBySetter},
        {"reset in flight", true, Mid::Reset},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->RDCollInvulOnFly = c->RDExpInvulOnFly = k.flagAtStart;
        Hover(30);
        driver->input = Flying(0, 0);
        Frames(2);
        ASSERT_TRUE(c->IsSuperFlying);
        EXPECT_EQ(c->FlightHoldsCollisionInvul(), k.flagAtStart);
        EXPECT_EQ(c->FlightHoldsExplosionInvul(), k.flagAtStart);
        switch (k.mid) {
            case Mid::FlagOnByField: c->RDCollInvulOnFly = c->RDExpInvulOnFly = true; break;
            case Mid::FlagOffByField: c->RDCollInvulOnFly = c->RDExpInvulOnFly = false; break;
            case Mid::FlagOffBySetter:
                c->SetCollisionInvulStatus(false);
                c->SetExplosionInvulStatus(false);
                EXPECT_FALSE(c->FlightHoldsCollisionInvul());
                break;
            case Mid::Reset: c->Reset(); break;
            case Mid::Nothing: break;
        }
        driver->input.fly = false;
        Frames(2);
        ASSERT_FALSE(c->IsSuperFlying);
        // Exactly the other source's one is left: one release ends it.
        EXPECT_TRUE(human->RDCollInvul());
        EXPECT_TRUE(human->RDExpInvul());
        human->SetRDCollInvul(false);
        human->SetRDExpInvul(false);
        EXPECT_FALSE(human->RDCollInvul());
        EXPECT_FALSE(human->RDExpInvul());
        human->SetRDCollInvul(true);
        human->SetRDExpInvul(true);
    }
}

TEST_F(SuperFlightTest, StoppingKeepsOnlyTheYawStandsTheCapsuleUpAndRestoresTheDrag) {
    const float drag = rb->Drag();
    Hover(30);
    Look(30, -40);
    driver->input = Flying(1, 0, true);
    Frames(20);
    ASSERT_TRUE(c->IsSuperFlying);
    EXPECT_FLOAT_EQ(rb->Drag(), 1);
    EXPECT_EQ(c->CurAnimState(), AnimState::Fly);
    float pitch = body->GetTransform()->Rotation().EulerAngles().x;
    EXPECT_GT(std::fabs(pitch > 180 ? pitch - 360 : pitch), 10);
    driver->input.fly = false;
    Frames(1);
    EXPECT_FALSE(c->IsSuperFlying);
    EXPECT_FLOAT_EQ(rb->Drag(), drag);
    const Vector3 e = body->GetTransform()->Rotation().EulerAngles();
    EXPECT_NEAR(std::fmod(e.x + 180, 360) - 180, 0, 0.01f);
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 0.01f);
    EXPECT_EQ(body->GetComponent<engine::CapsuleCollider>()->Direction(), 1);
    // The next flight step counts as touching a wall until it looks again.
    EXPECT_TRUE(c->resetNearWalls);
    EXPECT_EQ(c->collisionNormal, Vector3::Zero());
    Frames(2);
    EXPECT_EQ(c->CurAnimState(), AnimState::Move);
}

TEST_F(SuperFlightTest, ASteadyFlightAllocatesNothing) {
    Hover(30);
    Look(20, -10);
    driver->input = Flying(1, 0.3f);
    Frames(30);
    int64_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 50; ++i) {
            driver->input.sprint = (i / 10) % 2 == 1;
            Frames(1);
        }
        allocations = counter.Count();
    }
    EXPECT_TRUE(c->IsSuperFlying);
    EXPECT_EQ(allocations, 0);
}

// --- gliding

class GlideTest : public SuperFlightTest {
protected:
    void SetUp() override {
        SuperFlightTest::SetUp();
        Cam::CameraRigOptions o;
        o.startMode = Cam::Type::ThirdPerson;
        o.target = body->GetTransform();
        rig = Cam::AddCameraRig(o);
        Frames(2);
        driver->driving = false;
    }
    // One step falling at the speed with the feet `height` above the street.
    void Fall(float height, float speed) {
        body->GetTransform()->SetPosition(Vector3(0, height, 0));
        rb->SetVelocity(Vector3(0, -speed, 0));
        // The surface probe reaches 3 m: higher up it no longer sees the street.
        c->SurfaceSensor.Get()->SetAboveGround(height < 3);
        c->Move(Stick(0, 0));
    }
    Cam::Type Mode() const { return rig.manager->GetCurrentCameraMode()->GetType(); }
    Cam::CameraRig rig;
};

TEST_F(GlideTest, ALongFallWithRoomBelowGlidesOnlyWithEnoughHeightAndSpeed) {
    struct Case {
        float height, speed;
        bool glides;
    };
    for (const Case& k : {Case{4, 12, false}, Case{6, 12, true}, Case{20, 8, false}, Case{20, 12, true}}) {
        SCOPED_TRACE(testing::Message() << k.height << " m at " << k.speed);
        c->SetGliding(false);
        Fall(k.height, k.speed);
        EXPECT_EQ(c->IsGliding(), k.glides);
        EXPECT_EQ(Mode(), k.glides ? Cam::Type::Fly : Cam::Type::ThirdPerson);
        if (k.glides) {
            EXPECT_EQ(rig.manager->GetCurrentCameraMode()->Configuration()->GetCurrentMode(), "Glide");
            EXPECT_FALSE(rig.manager->FastTranslation);
            // Forward at the steady glide speed, the fall kept.
            EXPECT_NEAR(c->velocity.z, c->superheroAirSpeed, 1e-3f);
            EXPECT_LT(c->velocity.y, -k.speed + 1);
        }
    }
    // Once gliding, the height is not asked again.
    c->SetGliding(false);
    Fall(20, 12);
    ASSERT_TRUE(c->IsGliding());
    EXPECT_TRUE(c->EnoughHeightForGlide());
    Fall(4, 12);
    EXPECT_TRUE(c->IsGliding());
}

TEST_F(GlideTest, GlidingEndsOnLandingWhenSwimmingAndWhenFlightStarts) {
    // Landing: the street comes up under the glide.
    Fall(20, 12);
    ASSERT_TRUE(c->IsGliding());
    driver->driving = true;
    driver->input = Stick(0, 0);
    ASSERT_TRUE(Until([&] { return c->AnimOnGround; }, 400));
    EXPECT_FALSE(c->IsGliding());
    EXPECT_EQ(Mode(), Cam::Type::ThirdPerson);
    driver->driving = false;

    // Swimming.
    Fall(20, 12);
    ASSERT_TRUE(c->IsGliding());
    human->IsSwiming = true;
    c->Move(Stick(0, 0));
    EXPECT_FALSE(c->IsGliding());
    EXPECT_EQ(Mode(), Cam::Type::ThirdPerson);
    human->IsSwiming = false;

    // Super-flight.
    Fall(20, 12);
    ASSERT_TRUE(c->IsGliding());
    auto in = Stick(0, 0);
    in.fly = true;
    c->Move(in);
    EXPECT_FALSE(c->IsGliding());
    EXPECT_TRUE(c->IsSuperFlying);
    EXPECT_EQ(Mode(), Cam::Type::ThirdPerson);
}

TEST_F(GlideTest, TheRopeLaunchTakesTheFlyModeWithAFastBlendAndGivesItBack) {
    c->SwitchToFlyCamera(true);
    EXPECT_EQ(Mode(), Cam::Type::Fly);
    EXPECT_TRUE(rig.manager->FastTranslation);
    EXPECT_TRUE(c->flyCameraEnabled);
    c->LeaveFlyCamera();
    EXPECT_EQ(Mode(), Cam::Type::ThirdPerson);
    EXPECT_FALSE(c->flyCameraEnabled);
    // A camera taken by another mode meanwhile is left to it.
    c->SwitchToFlyCamera(true);
    rig.manager->SetMode(Cam::Type::Dead);
    c->LeaveFlyCamera();
    EXPECT_EQ(Mode(), Cam::Type::Dead);
}

}  // namespace

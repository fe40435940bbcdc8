// Vaulting boxes and climbing walls with the real body template on the flat street, driven by
// input records every physics step; the camera's parameter sets recorded by its mode.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameLayers.h"
#include "game/player/AnimationController.h"
#include "game/player/ClimbingSensors.h"
#include "game/player/ObstacleHelper.h"
#include "tests/game/player/MoveDriver.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::GameLayers;
using Game::Character::AnimationController;
using Game::Character::AnimState;
using Game::Character::Obstacle;
using Game::Character::ObstacleHelper;
using Game::Character::ObstacleType;
using movetest::MoveDriver;
using movetest::Stick;

// The layer decides how a box is used here: SimpleStaticObject is in the vault mask, while
// ComplexStaticObject is used for walls to climb.
GameObject* Box(const char* name, int32_t layer, const Vector3& center, const Vector3& size,
                const Quaternion& rotation = Quaternion::Identity()) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->GetTransform()->SetPositionAndRotation(center, rotation);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}

// A box standing on the street with its face toward the origin at z = 1.
GameObject* Obstruction(float height, float depth = 0.6f) {
    // The centre is offset by half of each size so that the bottom rests at 0 and the near face
    // stays at z = 1 for any depth. With the default depth the box spans z from 1 to 1.6.
    return Box("Obstruction", GameLayers::SimpleStaticObject, Vector3(0, height / 2, 1 + depth / 2),
               Vector3(2, height, depth));
}

class ObstacleHelperTest : public bodytest::HumanBodyTest {};

TEST_F(ObstacleHelperTest, TheHeightOfTheTopSortsBoxesIntoVaultsATallObstacleOrNothing) {
    const int32_t mask = GameLayers::Mask({GameLayers::SimpleStaticObject});
    struct Case {
        float height;
        bool ceiling;
        ObstacleType type;
    };
    const Case cases[] = {
        {0.9f, false, ObstacleType::ObstacleLow},
        {1.4f, false, ObstacleType::ObstacleMedium},
        {2.0f, false, ObstacleType::ObstacleHigh},
        {3.2f, false, ObstacleType::None},  // out of the probe's reach
        {0.9f, true, ObstacleType::None},   // no room to stand on it
    };
    // The slab over the box reaches above the top probe's start, so the probe meets the box.
    for (const Case& k : cases) {
        GameObject* box = Obstruction(k.height);
        // The slab's underside is 1.5 above the box and its top 4.5 above. For the 0.9 box it
        // fills 2.4 to 5.4, which is too little room for a body to stand.
        GameObject* roof = k.ceiling ? Box("Ceiling", GameLayers::Default, Vector3(0, k.height + 1.5f + 1.5f, 1.3f),
                                           Vector3(2, 3, 0.6f))
                                     : nullptr;
        const Obstacle o = ObstacleHelper::FindObstacle(Vector3::Zero(), Vector3::Forward(), 3, 3, mask);
        EXPECT_EQ(o.Type, k.type) << k.height << (k.ceiling ? " under a ceiling" : "");
        // The measured fields are compared only for boxes that count as obstacles; the None cases
        // are judged by their type alone.
        if (k.height < 3 && !k.ceiling) {
            EXPECT_NEAR(o.Distance, 1, 1e-3f);
            EXPECT_NEAR(o.WallNormal.z, -1, 1e-3f);
            EXPECT_NEAR(o.WallPoint.y, k.height, 1e-3f);
            // The point lies 0.25 behind the face at z = 1, so it is on top of the box and not on
            // its edge.
            EXPECT_NEAR(o.WallPoint.z, 1.25f, 1e-3f);
            // Height is measured downward from 3.5, so a taller box gives a smaller value: 0.9
            // gives 3 - 0.4 = 2.6, and 2.0 gives 3 - 1.5 = 1.5.
            EXPECT_NEAR(o.Height, 3 - (k.height - 0.5f), 1e-3f);
        }
        // Removed at once, since the next case puts its box in the same place within the same
        // frame.
        engine::DestroyImmediate(box);
        if (roof) engine::DestroyImmediate(roof);
    }
}

TEST_F(ObstacleHelperTest, OnlySteepNonTriggerFacesOnTheMaskCount) {
    const int32_t mask = GameLayers::Mask({GameLayers::SimpleStaticObject});
    EXPECT_EQ(ObstacleHelper::FindObstacle(Vector3::Zero(), Vector3::Forward(), 3, 3, mask).Type, ObstacleType::None);

    // A face leaning back so that its normal is 0.3 up.
    const float tilt = std::asin(0.3f) * engine::Mathf::Rad2Deg;
    GameObject* ramp = Obstruction(0.9f);
    ramp->GetTransform()->SetRotation(Quaternion::Euler(tilt, 0, 0));
    engine::RaycastHit hit;
    // Shows first that the tilted face is within range and on the mask, so the None below is
    // caused by its slope and not by a miss.
    ASSERT_TRUE(engine::Physics::Raycast(Vector3(0, 0.5f, 0), Vector3::Forward(), hit, 3, mask));
    ASSERT_NEAR(hit.normal.y, 0.3f, 1e-3f);
    EXPECT_EQ(ObstacleHelper::FindObstacle(Vector3::Zero(), Vector3::Forward(), 3, 3, mask).Type, ObstacleType::None);
    engine::DestroyImmediate(ramp);

    GameObject* other = Obstruction(0.9f);
    // An upright box of this height is a low obstacle in the test above. Here one property changes
    // at a time: first the layer leaves the mask, then it is restored and the collider becomes a
    // trigger.
    other->SetLayer(GameLayers::Character);
    EXPECT_EQ(ObstacleHelper::FindObstacle(Vector3::Zero(), Vector3::Forward(), 3, 3, mask).Type, ObstacleType::None);
    other->SetLayer(GameLayers::SimpleStaticObject);
    other->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    EXPECT_EQ(ObstacleHelper::FindObstacle(Vector3::Zero(), Vector3::Forward(), 3, 3, mask).Type, ObstacleType::None);
}

// Reads the velocity the controller's root-motion pass gives the body, before the wall stops it.
struct CommandedVelocity : engine::Behaviour {
    Vector3 v;
    void OnAnimatorMove() override { v = GetComponent<engine::Rigidbody>()->Velocity(); }
};

// Puts one real body on the street with its controller set up for climbing and vaulting, and keeps
// pointers to the parts that the tests inspect. Tests steer by changing the driver's input and
// then running frames.
class ClimbTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        human = Place(Vector3::Zero(), true);
        body = human->GetGameObject();
        c = body->GetComponent<AnimationController>();
        ASSERT_NE(c, nullptr);
        c->isPlayer = true;
        c->EnableClimbWalls = true;
        // Buildings are on another layer, so in these tests a jump can find a box to vault but not
        // a building.
        c->ObstaclesLayerMask = engine::LayerMask(GameLayers::Mask({GameLayers::SimpleStaticObject}));
        rb = human->MainRigidbody();
        capsule = body->GetComponent<engine::CapsuleCollider>();
        driver = body->AddComponent<MoveDriver>();
        human->SetRDCollInvul(true);
        // Lets the body settle on the street before a test starts from it.
        Frames(25);
    }
    float Height() const { return body->GetTransform()->Position().y; }
    // Runs a single frame with the stick centred, so the caller can read straight away which state
    // the request led to.
    void Jump() {
        driver->input = Stick(0, 0);
        driver->input.jump = true;
        Frames(1);
    }
    // The animator reaches a state some frames after the controller has changed its own, so tests
    // wait for this with Until.
    bool BaseStateIs(const char* name) const {
        return body->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName(name);
    }
    // A building face at z = face, 6 high, on the climbable layer.
    static GameObject* Building(float face = 0.6f, float height = 6) {
        // The block is 4 deep, so a centre 2 behind the face puts its front exactly at z = face.
        return Box("Building", GameLayers::ComplexStaticObject, Vector3(0, height / 2, face + 2), Vector3(10, height, 4));
    }
    // The body in the air before the wall, falling.
    void Airborne(float y) {
        // The stick is centred, so a body that sticks to the wall does so from falling beside it
        // and not from being steered into it.
        body->GetTransform()->SetPosition(Vector3(0, y, 0));
        rb->SetVelocity(Vector3(0, -1, 0));
        driver->input = Stick(0, 0);
    }

    Game::Character::Human* human = nullptr;
    GameObject* body = nullptr;
    AnimationController* c = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::CapsuleCollider* capsule = nullptr;
    MoveDriver* driver = nullptr;
};

TEST_F(ClimbTest, JumpingAtALowOrMediumBoxVaultsOntoItWithGravityAndTheCapsuleOffDuringTheLift) {
    struct Case {
        float height;
        ObstacleType type;
        const char* clip;
    };
    for (const Case& k : {Case{0.9f, ObstacleType::ObstacleLow, "ClimbLow"},
                          Case{1.4f, ObstacleType::ObstacleMedium, "ClimbMedium"}}) {
        SCOPED_TRACE(k.clip);
        // The body is reused between cases and the previous vault left it beyond z = 1, so it goes
        // back to the street and settles before the next box appears.
        body->GetTransform()->SetPositionAndRotation(Vector3::Zero(), Quaternion::Identity());
        Frames(10);
        GameObject* box = Obstruction(k.height);
        Jump();
        // The vault is chosen within the frame of the jump, while the clip and the lift follow
        // over later frames.
        ASSERT_EQ(c->CurAnimState(), AnimState::Obstacle);
        EXPECT_EQ(c->obstacle.Type, k.type);
        ASSERT_TRUE(Until([&] { return BaseStateIs(k.clip); }, 15));
        // This flag marks the lift itself; gravity and the capsule are checked as soon as it
        // rises.
        ASSERT_TRUE(Until([&] { return c->startClimbEvent; }, 60));
        EXPECT_FALSE(rb->UseGravity());
        EXPECT_FALSE(capsule->Enabled());
        // The controller is back in Move before the animator has to be in Grounded. The capsule
        // must already be on by then, while height and position are checked only after the clip
        // has ended.
        ASSERT_TRUE(Until([&] { return c->CurAnimState() == AnimState::Move; }, 120));
        EXPECT_TRUE(capsule->Enabled());
        ASSERT_TRUE(Until([&] { return BaseStateIs("Grounded"); }, 60));
        EXPECT_NEAR(Height(), k.height, 0.15f);
        // Past the face at z = 1, so the body stands on the box and not in front of it.
        EXPECT_GT(body->GetTransform()->Position().z, 1.0f);
        engine::DestroyImmediate(box);
    }
}

TEST_F(ClimbTest, TheVaultCheckNeedsJumpOnTheGroundAndATallBoxGivesAnOrdinaryJump) {
    Obstruction(0.9f);
    driver->input = Stick(0, 0);
    Frames(5);
    EXPECT_EQ(c->CurAnimState(), AnimState::Move);  // no jump, no vault

    // In the air the jump request finds nothing to vault.
    body->GetTransform()->SetPosition(Vector3(0, 3, 0));
    Jump();
    EXPECT_NE(c->CurAnimState(), AnimState::Obstacle);
    ASSERT_TRUE(Until([&] { return c->AnimOnGround; }, 100));
    body->GetTransform()->SetPositionAndRotation(Vector3::Zero(), Quaternion::Identity());
    // A jump that is not yet allowed would be ignored and the last part would prove nothing, so
    // the test waits until the controller accepts one again.
    ASSERT_TRUE(Until([&] { return BaseStateIs("Grounded") && c->CanJump(); }, 100));

    engine::DestroyImmediate(GameObject::Find("Obstruction"));
    Obstruction(2.0f);
    Jump();
    // The search still stores what it found, so obstacle can hold a tall box although no vault
    // begins.
    EXPECT_EQ(c->obstacle.Type, ObstacleType::ObstacleHigh);
    EXPECT_EQ(c->CurAnimState(), AnimState::Jump);
}

// A knock-down and a death put the body on its ragdoll, which resets the controller.
TEST_F(ClimbTest, AVaultCutShortByAResetOrAKnockDownGivesBackGravityAndTheCapsule) {
    // The knock-down has to come second, because it leaves the body inactive and unable to run
    // another pass.
    for (bool knockDown : {false, true}) {
        SCOPED_TRACE(knockDown ? "knock-down" : "reset");
        body->GetTransform()->SetPositionAndRotation(Vector3::Zero(), Quaternion::Identity());
        driver->input = Stick(0, 0);
        ASSERT_TRUE(Until([&] { return BaseStateIs("Grounded") && c->CurAnimState() == AnimState::Move; }, 100));
        GameObject* box = Obstruction(0.9f);
        Jump();
        // The cut comes during the lift, when gravity and the capsule are off and there is
        // something to give back.
        ASSERT_TRUE(Until([&] { return c->startClimbEvent; }, 60));
        ASSERT_FALSE(capsule->Enabled());
        if (knockDown) human->ReplaceOnRagdoll(true);
        else c->Reset();
        // No frame runs between the cut and these checks, so the state, the flag and the capsule
        // have to be restored within the call itself.
        EXPECT_EQ(c->CurAnimState(), AnimState::Move);
        EXPECT_FALSE(c->startClimbEvent);
        EXPECT_TRUE(capsule->Enabled());
        engine::DestroyImmediate(box);
        if (knockDown) break;  // the body waits inactive for its ragdoll to get up
        // The clip's own end changes nothing now, and gravity pulls the body down again.
        body->GetTransform()->SetPosition(Vector3(0, 2, 0));
        // Gravity is read after one frame, with the box gone and the body 2 up, and the fall that
        // follows confirms it.
        Frames(1);
        EXPECT_TRUE(rb->UseGravity());
        ASSERT_TRUE(Until([&] { return Height() < 0.2f; }, 100));
        EXPECT_EQ(c->CurAnimState(), AnimState::Move);
    }
}

TEST_F(ClimbTest, FallingBesideAWallSticksToItFacingItAndTheCameraSwitchesParameterSetsWithTheWall) {
    Building();
    // Drops the sets recorded during set-up, so the comparisons below cover exactly the switches
    // made by this climb.
    play->configs.clear();
    Airborne(2);
    // Coming at it askew: the contacts turn the climber square to the wall.
    body->GetTransform()->SetRotation(Quaternion::Euler(0, 25, 0));
    ASSERT_TRUE(Until([&] { return c->IsWallClimbing(); }, 10));
    EXPECT_TRUE(c->hasWall);
    EXPECT_FALSE(rb->UseGravity());
    // The whole list is compared, so switching to the same set again on a later frame would fail
    // as well.
    EXPECT_EQ(play->configs, std::vector<std::string>{"WallClimb"});
    const float held = Height();
    Frames(25);
    EXPECT_TRUE(c->IsWallClimbing());
    EXPECT_NEAR(Height(), held, 0.1f);  // it hangs, it does not slide down
    // Zero means that the normal is not known yet, so this is checked apart from its direction.
    EXPECT_NE(c->WallNormal, Vector3::Zero());
    EXPECT_NEAR(c->WallNormal.z, -1, 0.05f);
    // The body started 25 degrees off, where the forward z would be about 0.91; a value of 1 means
    // it now faces the wall squarely.
    EXPECT_NEAR(body->GetTransform()->Forward().z, 1, 1e-3f);

    // Down the wall with the stick until the feet are on the street.
    driver->input = Stick(-1, 0);
    // Reaching the street ends the climb by itself, with no jump needed to let go.
    ASSERT_TRUE(Until([&] { return c->CurAnimState() == AnimState::Move; }, 300));
    EXPECT_TRUE(c->AnimOnGround);
    EXPECT_FALSE(c->hasWall);
    EXPECT_EQ(play->configs, (std::vector<std::string>{"WallClimb", "Default"}));
}

TEST_F(ClimbTest, ClimbingUpPullsTheBodyOverTheTopOntoTheRoof) {
    // The roof is at 5, the height the body has to end at after starting from 2.
    Building(0.6f, 5);
    Airborne(2);
    ASSERT_TRUE(Until([&] { return c->IsWallClimbing(); }, 10));
    driver->input = Stick(1, 0);
    driver->input.sprint = true;
    const float start = Height();
    Frames(25);
    EXPECT_GT(Height(), start + 0.2f);
    // The flag marks the pull over the edge, which takes over from ordinary climbing near the top.
    ASSERT_TRUE(Until([&] { return c->tweening; }, 400));
    // The stick is released as the pull begins, so it is the pull that has to carry the body onto
    // the roof.
    driver->input = Stick(0, 0);
    ASSERT_TRUE(Until([&] { return c->CurAnimState() == AnimState::Move && c->AnimOnGround; }, 100));
    Frames(20);
    EXPECT_NEAR(Height(), 5, 0.2f);
    // Beyond the face at 0.6, so the body is over the roof and not hanging in front of it.
    EXPECT_GT(body->GetTransform()->Position().z, 0.6f);
}

TEST_F(ClimbTest, JumpOnTheWallPushesTheBodyAwayOnlyOnceTheWallNormalIsKnown) {
    Building();
    Airborne(2.5f);
    ASSERT_TRUE(Until([&] { return c->IsWallClimbing(); }, 10));
    // The contact normals are not known yet: jump does nothing.
    c->WallNormal = Vector3::Zero();
    // The jump runs just one frame, so it is handled before the wait below lets contacts supply a
    // normal again.
    Jump();
    EXPECT_TRUE(c->IsWallClimbing());
    EXPECT_FALSE(c->climbingSensors.Get()->Disabled());

    ASSERT_TRUE(Until([&] { return c->WallNormal != Vector3::Zero(); }, 10));
    Jump();
    EXPECT_EQ(c->CurAnimState(), AnimState::Move);
    // With the sensors off, the body can leave without catching the same wall again; two frames
    // later it is still not climbing.
    EXPECT_TRUE(c->climbingSensors.Get()->Disabled());
    Frames(2);
    // The wall's normal points toward -z, so a push away from the wall shows as a negative z
    // velocity.
    EXPECT_LT(rb->Velocity().z, -3);
    EXPECT_TRUE(rb->UseGravity());
    EXPECT_FALSE(c->IsWallClimbing());
}

TEST_F(ClimbTest, InAnInnerCornerTheBodyDoesNotPushIntoTheWalls) {
    // Walls ahead and to the right, both touching the body.
    Box("Ahead", GameLayers::ComplexStaticObject, Vector3(0, 3, 0.32f + 2), Vector3(10, 6, 4));
    // The near faces of both walls are 0.32 from the body's axis, closer than the 0.6 used for a
    // single building, so it touches both at once.
    Box("Right", GameLayers::ComplexStaticObject, Vector3(0.32f + 2, 3, 0), Vector3(4, 6, 10));
    Airborne(2);
    ASSERT_TRUE(Until([&] { return c->IsWallClimbing(); }, 10));
    auto* probe = body->AddComponent<CommandedVelocity>();
    ASSERT_TRUE(Until([&] { return c->reverseTurn; }, 20));
    // The probe keeps the last velocity it saw, so one more frame is needed for a value that was
    // set while reverseTurn was on.
    Frames(1);
    const engine::Transform* t = body->GetTransform();
    // Measured along the body's own forward axis, because the body may have turned in the corner
    // and world z would then mix in sideways motion.
    EXPECT_NEAR(t->InverseTransformDirection(probe->v).z, 0, 0.05f);

    // On a flat wall the climber presses on.
    engine::DestroyImmediate(GameObject::Find("Right"));
    // Removing one wall clears the corner state without a new climb, so the same body can be
    // compared on a flat wall.
    ASSERT_TRUE(Until([&] { return !c->reverseTurn && c->IsWallClimbing(); }, 20));
    Frames(1);
    EXPECT_NEAR(t->InverseTransformDirection(probe->v).z, c->ClimbingForwardSpeed, 0.05f);
}

using PlayerTemplate = playertest::PlayerTest;

// ClimbTest sets its own switch and vault mask, so the values that the spawned hero really carries
// are checked here.
TEST_F(PlayerTemplate, TheHeroClimbsBuildingsAndVaultsStreetFurniture) {
    const auto* c = Spawn()->GetComponent<AnimationController>();
    EXPECT_TRUE(c->EnableClimbWalls);
    EXPECT_EQ(c->ObstaclesLayerMask.value, Content::PlayerBody::ObstacleLayers());
    for (int32_t layer : {GameLayers::SmallDynamic, GameLayers::SimpleStaticObject})
        EXPECT_TRUE(c->ObstaclesLayerMask.value & (1 << layer)) << layer;
    // Characters stay off the vault mask, so a jump toward a person is not taken for a vault.
    EXPECT_FALSE(c->ObstaclesLayerMask.value & (1 << GameLayers::Character));
    ASSERT_NE(c->climbingSensors.Get(), nullptr);
    // Walls to climb are chosen by the sensors' own mask, separate from the controller's vault
    // mask, so both have to be kept right.
    EXPECT_TRUE(c->climbingSensors.Get()->HookLayerMask.value & (1 << GameLayers::ComplexStaticObject));
}

}  // namespace

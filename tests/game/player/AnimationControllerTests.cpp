// The movement controller on the real body template (animator, capsule and rigid body on one
// object) on a flat street, driven by input records every physics step.
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/animation/HumanoidLocomotion.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/math/Mathf.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/platform/Log.h"
#include "game/combat/AnimatorBehaviours.h"
#include "game/combat/Explosion.h"
#include "game/core/GameLayers.h"
#include "game/core/PointSoundManager.h"
#include "game/player/AnimationController.h"
#include "game/player/ClimbingSensors.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/TargetManager.h"
#include "tests/game/player/HumanBodyFixture.h"
#include "tests/game/player/MoveDriver.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::Animator;
using engine::GameObject;
using engine::Vector3;
using Game::Character::Human;
using engine::AnimatorControllerParameterType;
using engine::Quaternion;
using Game::Character::AnimationController;
using Game::Character::AnimState;
using Game::GlobalComponent::TypeOfSound;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::RangedAttackState;
using movetest::MoveDriver;
using movetest::Stick;
using L = Content::HumanoidLocomotion;

// The one place the landing sounds can be seen until the positional sounds exist.
class RecordingSounds : public Game::GlobalComponent::PointSoundManager {
public:
    // Sounds in the order they were asked for, so a test can check both the kind and that there
    // was just one.
    std::vector<TypeOfSound> played;
    void PlayPlayerSound(TypeOfSound type) override { played.push_back(type); }
};

// Records the blast the ground smash starts, until explosions do damage.
class RecordingBlast : public Game::Effects::Explosion {
public:
    // The records are static because the controller starts the blast on a copy of the template,
    // which the test has no pointer to. They outlast a test, so whoever reads them has to reset
    // them first.
    static inline int inits = 0;
    static inline Game::Character::HitEntity* initiator = nullptr;
    static inline std::vector<GameObject*> ignored;
    using Explosion::Init;
    void Init(Game::Character::HitEntity* by, std::span<GameObject* const> ignore) override {
        ++inits;
        initiator = by;
        // The entries are copied, since a span only refers to the caller's list and may not be
        // valid after the call.
        ignored.assign(ignore.begin(), ignore.end());
    }
};

// Puts one player body at the origin and keeps pointers to its parts. Its MoveDriver feeds the
// controller the record in driver->input on every physics step. Tests that call Move themselves
// turn driving off first, so that no other step changes the result in between.
class AnimationControllerTest : public bodytest::HumanBodyTest {
protected:
    void SetUp() override {
        HumanBodyTest::SetUp();
        human = Place(Vector3::Zero(), true);
        body = human->GetGameObject();
        c = body->GetComponent<AnimationController>();
        ASSERT_NE(c, nullptr);
        rb = human->MainRigidbody();
        an = body->GetComponent<Animator>();
        driver = body->AddComponent<MoveDriver>();
        // Falls here are the controller's, not knock-downs.
        human->SetRDCollInvul(true);
        Frames(25);
    }
    // Also moves the body back to x = z = 0 and replaces its whole velocity, so each drop starts
    // the same wherever the body was before.
    void Lift(float height, const Vector3& v = Vector3::Zero()) {
        body->GetTransform()->SetPosition(Vector3(0, height, 0));
        rb->SetVelocity(v);
    }
    float Height() const { return body->GetTransform()->Position().y; }

    Human* human = nullptr;
    GameObject* body = nullptr;
    AnimationController* c = nullptr;
    engine::Rigidbody* rb = nullptr;
    Animator* an = nullptr;
    MoveDriver* driver = nullptr;
};

TEST_F(AnimationControllerTest, TheBodyTemplateCarriesFrictionMaterialsGroundMaskAndTheSharedRunShare) {
    // Compares the settings on the finished body with the constants of the content it was built
    // from. The two are kept in different places, and a change in one alone would show up here.
    const auto& s = c->advancedSettings;
    ASSERT_TRUE(s.zeroFrictionMaterial && s.highFrictionMaterial);
    EXPECT_EQ(s.zeroFrictionMaterial->DynamicFriction(), 0);
    EXPECT_EQ(s.zeroFrictionMaterial->StaticFriction(), 0);
    EXPECT_GE(s.highFrictionMaterial->StaticFriction(), 1);
    // The mask holds one bit per layer. The character layer must stay out of it, or the body could
    // find itself as ground.
    for (int32_t layer : {Game::GameLayers::Terrain, Game::GameLayers::Floor, Game::GameLayers::SimpleStaticObject})
        EXPECT_TRUE(s.GroundLayerMask.value & (1 << layer)) << layer;
    EXPECT_FALSE(s.GroundLayerMask.value & (1 << Game::GameLayers::Character));
    // A full stick without sprint is the run cycle's blend value, sprint the sprint cycle's.
    EXPECT_FLOAT_EQ(c->moveToSprintMultiplier * L::kSprintForward, L::kRunForward);
    // The template keeps the class default, so a controller built without the template scales the
    // stick in the same way.
    EXPECT_FLOAT_EQ(AnimationController{}.moveToSprintMultiplier, c->moveToSprintMultiplier);
    EXPECT_EQ(c->MainAnimator.Get(), an);
    // The animator took its controller: every state behaviour it names is there.
    EXPECT_TRUE(an->IsInitialized());
    const auto names = Content::ControllerGenerator::BehaviourNames();
    // The lists are compared element by element, so the order of the names has to match too.
    EXPECT_EQ(names, std::vector<std::string>(Game::Weapons::AnimatorBehaviours::Names.begin(),
                                              Game::Weapons::AnimatorBehaviours::Names.end()));
    EXPECT_FLOAT_EQ(c->originalHeight, Content::HumanoidBody::kCapsuleHeight);
    EXPECT_EQ(c->rbody.Get(), rb);
    EXPECT_NE(c->SurfaceSensor.Get(), nullptr);
    EXPECT_NE(c->climbingSensors.Get(), nullptr);
}

TEST_F(AnimationControllerTest, InputConversionRunsSprintsStrafesWhileAimingAndTurnsTowardALookPointBehind) {
    // The test calls Move itself, so that no driven step overwrites the amounts before they are
    // read.
    driver->driving = false;
    struct Case {
        const char* name;
        AnimationController::Input in;
        float forward, strafe, turn;
    };
    auto sprint = Stick(1, 0);
    sprint.sprint = true;
    auto crouch = Stick(1, 0);
    crouch.crouch = true;
    auto aim = Stick(0.5f, -1, 90);
    aim.AttackState.Aim = true;
    // The look point lies 135 degrees to the left and the expected turn is -135 * 2 * 0.001 =
    // -0.27. A point at 45 degrees gives no turn at all.
    auto behind = Stick(0, 0);
    behind.lookPos = Vector3(-10, 1.5f, -10);  // 135 degrees to the left
    auto aside = Stick(0, 0);
    aside.lookPos = Vector3(10, 1.5f, 10);  // 45 degrees: within the threshold
    // Forward and strafe are scaled by 0.8 unless sprinting. In the aim case a stick of 0.5
    // forward and -1 sideways gives 0.4 and -0.8, and the camera's 90 degrees play no part.
    const std::vector<Case> cases = {
        // The player halves the stick to walk.
        {"run", Stick(1, 0), L::kRunForward, 0, 0},
        {"sprint", sprint, L::kSprintForward, 0, 0},
        {"walk", Stick(0.5f, 0), L::kWalkForward, 0, 0},
        {"crouch", crouch, L::kCrouchForward, 0, 0},
        // The camera turned: the wish is to the body's right, a quarter turn.
        {"right", Stick(1, 0, 90), 0, 0.8f, engine::Mathf::PI / 2},
        // Aiming reads the stick as it is, whatever the camera.
        {"aim", aim, 0.4f, -0.8f, 0},
        {"behind", behind, 0, 0, -135 * 2 * 0.001f},
        {"aside", aside, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The expected turns are angles from the body's own facing, so a rotation left by the
        // previous case would shift them.
        body->GetTransform()->SetRotation(Quaternion::Identity());
        c->Move(k.in);
        EXPECT_NEAR(c->GetForwardAmount(), k.forward, 1e-4f);
        EXPECT_NEAR(c->GetStrafeAmount(), k.strafe, 1e-4f);
        EXPECT_NEAR(c->turnAmount, k.turn, 1e-3f);
    }
    // The stored record is the one given, not the scaled working copy.
    EXPECT_FLOAT_EQ(c->LastInput().camMove.z, 0);
    // The loop ended with an empty stick, hence the 0 above. Now the record has to read 1 and not
    // the scaled 0.8.
    c->Move(Stick(1, 0));
    EXPECT_FLOAT_EQ(c->LastInput().camMove.z, 1);
}

TEST_F(AnimationControllerTest, AnimationStateTable) {
    driver->driving = false;
    // One step from a given state: the flags are the requests in the input record, except
    // superFlying, which is a field of the controller.
    struct Case {
        const char* name;
        AnimState from;
        bool superFlying;
        bool die, crouch, aim, reset;
        AnimState to;
    };
    // Death wins over crouching and crouching over aiming. Jump, Obstacle, WallClimb and
    // GetInOutVehicle hold against all three requests, but flight ends a jump. Only reset leaves
    // Death, and it goes to Move or Fly depending on the flight flag.
    const std::vector<Case> cases = {
        {"idle", AnimState::Move, false, false, false, false, false, AnimState::Move},
        {"die", AnimState::Move, false, true, true, true, false, AnimState::Death},
        {"crouch", AnimState::Move, false, false, true, true, false, AnimState::Crouch},
        {"aim", AnimState::Crouch, false, false, false, true, false, AnimState::MoveAim},
        {"stop aiming", AnimState::MoveAim, false, false, false, false, false, AnimState::Move},
        {"crouch ignored in flight", AnimState::Fly, true, false, true, false, false, AnimState::Fly},
        {"aim in flight", AnimState::Fly, true, false, true, true, false, AnimState::FlyAim},
        {"die in flight", AnimState::FlyAim, true, true, false, false, false, AnimState::Death},
        {"dead stays dead", AnimState::Death, false, true, true, true, false, AnimState::Death},
        {"reset leaves death", AnimState::Death, false, true, true, true, true, AnimState::Move},
        {"reset to flight", AnimState::Death, true, false, false, false, true, AnimState::Fly},
        {"jump stays", AnimState::Jump, false, true, true, true, false, AnimState::Jump},
        {"jump into flight", AnimState::Jump, true, false, false, false, false, AnimState::Fly},
        {"vault stays", AnimState::Obstacle, false, true, true, true, false, AnimState::Obstacle},
        {"wall stays", AnimState::WallClimb, false, true, true, true, false, AnimState::WallClimb},
        {"vehicle stays", AnimState::GetInOutVehicle, false, true, true, true, false, AnimState::GetInOutVehicle},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // High in the air, so no landing changes the state.
        Lift(30);
        // No frame runs between the lift and Move, so the ground flags are set by hand to agree
        // with the height.
        c->AnimOnGround = false;
        c->SurfaceSensor.Get()->SetAboveGround(false);
        c->IsSuperFlying = k.superFlying;
        // Set to Move even for the flying cases, so the last check proves that the step itself
        // derives the default state from the flight flag.
        c->defAnimState = AnimState::Move;
        c->animState = k.from;
        auto in = Stick(0, 0);
        in.die = k.die;
        in.crouch = k.crouch;
        in.AttackState.Aim = k.aim;
        in.reset = k.reset;
        c->Move(in);
        EXPECT_EQ(c->CurAnimState(), k.to) << Game::Character::AnimStateName(c->CurAnimState());
        EXPECT_EQ(c->defAnimState, k.superFlying ? AnimState::Fly : AnimState::Move);
    }
}

TEST_F(AnimationControllerTest, CanJumpIsRefusedSoonAfterTheAirUnderACeilingAimingCrouchingAndOffTheGroundedStates) {
    // Half a second on the ground, longer than the pause that is required after the air, so the
    // time in the air can't be what refuses the jump.
    Frames(25);
    ASSERT_TRUE(c->AnimOnGround);
    ASSERT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
    ASSERT_TRUE(c->CanJump());

    // Airborne a moment ago.
    c->lastAirTime = engine::Time::GetTime() - 0.2f;
    // Refused at 0.2 s after the air and allowed at 0.3 s, so the required pause lies between the
    // two.
    EXPECT_FALSE(c->CanJump());
    c->lastAirTime = engine::Time::GetTime() - 0.3f;
    EXPECT_TRUE(c->CanJump());

    // A beam just over the head; one higher than the probe leaves the jump.
    for (const float gap : {0.3f, 1.2f}) {
        GameObject* beam = GameObject::Create("Beam");
        beam->SetLayer(Game::GameLayers::SimpleStaticObject);
        // The beam is 0.2 thick and its centre is 0.1 above the gap, so its underside is exactly
        // the gap over the capsule's top: 0.3 blocks the jump, 1.2 doesn't.
        beam->GetTransform()->SetPosition(Vector3(0, Content::HumanoidBody::kCapsuleHeight + gap + 0.1f, 0));
        beam->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 0.2f, 2));
        Frames(1);
        EXPECT_EQ(c->CanJump(), gap > 0.7f) << gap;
        // Removed at once, so that the first beam can't block the probe in the second round.
        engine::DestroyImmediate(beam);
        Frames(1);
    }

    struct Case {
        const char* name;
        bool aim, crouch;
        AnimState state;
    };
    for (const Case& k : {Case{"aiming", true, false, AnimState::MoveAim}, Case{"crouching", false, true, AnimState::Crouch},
                          Case{"flying", false, false, AnimState::Fly}}) {
        SCOPED_TRACE(k.name);
        driver->input = Stick(0, 0);
        driver->input.AttackState.Aim = k.aim;
        driver->input.crouch = k.crouch;
        // Flight is switched on directly in the controller, while aiming and crouching come
        // through the input record like a player's.
        c->IsSuperFlying = k.state == AnimState::Fly;
        Frames(2);
        EXPECT_EQ(c->CurAnimState(), k.state);
        EXPECT_FALSE(c->CanJump());
        // Asks for the jump as well, since the step must respect the refusal and not only CanJump.
        driver->input.jump = true;
        const float before = Height();
        Frames(10);
        EXPECT_NE(c->CurAnimState(), AnimState::Jump);
        // The height is checked only on foot, because a flying body isn't held to the ground.
        if (!c->IsSuperFlying) {
            EXPECT_LT(Height() - before, 0.2f);
        }
        c->IsSuperFlying = false;
        driver->input = Stick(0, 0);
        // Lets the state end and the pause after the air run out, so that one case doesn't
        // influence the next.
        Frames(25);
    }

    // Off the "Grounded" and "Sprint" states (here the fall blend) there is no jump.
    ASSERT_TRUE(Until([&] { return an->GetCurrentAnimatorStateInfo(0).IsName("Grounded"); }, 100));
    ASSERT_TRUE(c->CanJump());
    an->Play("Airborne", 0, 0);
    Frames(1);
    EXPECT_FALSE(an->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
    // Puts the last time in the air far back, so that the animator state alone has to refuse the
    // jump.
    c->lastAirTime = -10;
    EXPECT_FALSE(c->CanJump());
}

TEST_F(AnimationControllerTest, FrictionIsHighStandingStillAndZeroWithAnyWish) {
    engine::Collider* coll = c->coll.Get();
    driver->input = Stick(0, 0);
    Frames(2);
    EXPECT_EQ(coll->SharedMaterial(), c->advancedSettings.highFrictionMaterial);
    // Even 1 % of the stick counts as a wish, and the material changes within one step. High
    // friction left on here would hold back a body that is trying to move.
    driver->input = Stick(0.01f, 0);
    Frames(1);
    EXPECT_EQ(coll->SharedMaterial(), c->advancedSettings.zeroFrictionMaterial);
    // Rotation about X and Z is frozen so that contacts can't tip the capsule over; only turning
    // about Y stays free.
    const auto frozen = engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ;
    EXPECT_EQ(rb->Constraints() & frozen, frozen);
    // In the air the capsule slides whatever the wish.
    driver->input = Stick(0, 0);
    Lift(20);
    Frames(2);
    EXPECT_FALSE(c->AnimOnGround);
    EXPECT_EQ(coll->SharedMaterial(), c->advancedSettings.zeroFrictionMaterial);
}

// Running over a kerb and up and down a ramp the body keeps its feet on the surface: on
// ground all the way, never lifted off by more than the kerb, never sunk into it.
TEST_F(AnimationControllerTest, StickyGroundCarriesTheRunningBodyOverAKerbAndARamp) {
    // Boxes on a layer of the ground mask, without a rigid body, so they stay where they are put.
    auto block = [](const Vector3& center, const Vector3& size, float pitch) {
        GameObject* go = GameObject::Create("Block");
        go->SetLayer(Game::GameLayers::Terrain);
        go->GetTransform()->SetPositionAndRotation(center, Quaternion::Euler(pitch, 0, 0));
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
    };
    const float kerb = 0.15f;
    // A kerb 3 m ahead, 4 m of sidewalk, back down; then a 10-degree ramp up and down.
    block(Vector3(0, kerb / 2, 5), Vector3(6, kerb, 4), 0);
    const float slope = 10 * engine::Mathf::Deg2Rad;
    const float rampLength = 6;
    // About 1.04 m, from 6 m of ramp at 10 degrees.
    const float rise = rampLength * std::sin(slope);
    // The box is 0.5 thick, so lowering its centre by 0.25 brings the top surface to the slope
    // line: from street level at z = 13 to 1.04 m at about z = 18.9.
    block(Vector3(0, rise / 2 - 0.25f, 13 + rampLength * std::cos(slope) / 2), Vector3(6, 0.5f, rampLength), -10);
    // A level platform with its top at the ramp's upper end, reaching from about z = 18.9 to 22.9.
    // The run ends at z = 20, so the body is still on it then.
    block(Vector3(0, rise - 0.25f, 13 + rampLength * std::cos(slope) + 2), Vector3(6, 0.5f, 4), 0);

    auto groundUnder = [](const Vector3& p) {
        engine::RaycastHit hit;
        // The ray starts 3 m above the given point, so it finds the surface even when the feet
        // have sunk below it. The result of -100 without a hit makes the gap huge, so leaving the
        // course fails the test.
        if (!engine::Physics::Raycast(p + Vector3(0, 3, 0), Vector3::Down(), hit, 10,
                                      Content::HumanoidBody::GroundLayers(), engine::QueryTriggerInteraction::Ignore))
            return -100.f;
        return hit.point.y;
    };
    driver->input = Stick(1, 0);
    // Anywhere no more than the kerb above the surface; on the flat stretches past each edge
    // (on the kerb, down on the street again) back on it.
    float maxAbove = 0, maxBelow = 0, maxAboveFlat = 0, topOfRamp = -1;
    int airborne = 0;
    engine::Transform* t = body->GetTransform();
    ASSERT_TRUE(Until(
        [&] {
            const Vector3 p = t->Position();
            // The first metre is left out, as the body is only just setting off there.
            if (p.z > 1) {
                const float d = p.y - groundUnder(p);
                maxAbove = std::max(maxAbove, d);
                maxBelow = std::max(maxBelow, -d);
                // The kerb lies from z = 3 to 7 and the ramp starts at 13. Each window opens 2 m
                // after an edge, to give the body time to settle, and closes 0.2 m before the next
                // edge.
                if ((p.z > 5 && p.z < 6.8f) || (p.z > 9 && p.z < 12.8f)) maxAboveFlat = std::max(maxAboveFlat, d);
                if (!c->AnimOnGround) ++airborne;
            }
            topOfRamp = std::max(topOfRamp, p.y);
            return p.z > 13 + rampLength + 1;
        },
        10 * 50));
    EXPECT_EQ(airborne, 0);
    EXPECT_LT(maxAbove, kerb + 0.05f);
    EXPECT_LT(maxBelow, 0.05f);
    EXPECT_LT(maxAboveFlat, 0.03f);
    EXPECT_GT(topOfRamp, rise - 0.1f) << "up the ramp";
    EXPECT_GT(t->Up().y, 0.999f);
}

TEST_F(AnimationControllerTest, InTheAirTheWishSteersTowardAirSpeedTheFallIsCappedAndAJumpTurnsIntoAFall) {
    // Air control: the horizontal speed approaches the wish times the air speed.
    Lift(200);
    driver->input = Stick(1, 0);
    Frames(100);
    ASSERT_FALSE(c->AnimOnGround);
    // A full stick is scaled to 0.8 first. The speed approaches this value gradually, hence the
    // two seconds of falling above and the 10 % margin.
    const float sought = 0.8f * c->airSpeed;
    EXPECT_NEAR(rb->Velocity().z, sought, 0.1f * sought);
    EXPECT_NEAR(rb->Velocity().x, 0, 0.01f);

    // A fall of 150 is capped at 110.
    driver->driving = false;
    // The speed is set and Move is called with no physics step in between, so gravity can't change
    // the value before it is compared.
    rb->SetVelocity(Vector3(0, -150, 0));
    c->Move(Stick(0, 0));
    EXPECT_FLOAT_EQ(rb->Velocity().y, -c->MaxFallSpeed);
    driver->driving = true;

    // A jump from the ground rises as "Jump" and falls as "Move", then lands.
    Lift(0.05f);
    driver->input = Stick(0, 0);
    ASSERT_TRUE(Until([&] { return c->AnimOnGround && c->CanJump(); }, 100));
    driver->input.jump = true;
    // One step is enough to leave the ground state. The speed check below allows 20 % less than
    // jumpPower for what that step takes away.
    Frames(1);
    EXPECT_EQ(c->CurAnimState(), AnimState::Jump);
    EXPECT_FALSE(c->AnimOnGround);
    EXPECT_GT(rb->Velocity().y, c->jumpPower * 0.8f);
    float top = 0;
    // Tracks the highest point until the body falls faster than jumpToFallSpeed. That is the speed
    // at which the controller gives up the jump, so one more step is needed for it to react.
    ASSERT_TRUE(Until(
        [&] {
            top = std::max(top, Height());
            return rb->Velocity().y < -c->jumpToFallSpeed;
        },
        100));
    Frames(1);
    EXPECT_EQ(c->CurAnimState(), AnimState::Move);
    // The height of a throw, v * v / (2 * g). The half metre of margin covers the steps and the
    // starting height.
    EXPECT_NEAR(top, c->jumpPower * c->jumpPower / (2 * 9.81f), 0.5f);
    EXPECT_TRUE(Until([&] { return c->AnimOnGround; }, 150));
    // Down to the street within a second.
    EXPECT_TRUE(Until([&] { return Height() < 0.02f; }, 50)) << Height();
}

// The sound of a landing follows the downward speed sampled every fifth step: above 30 the
// impact, else the plain landing; the callback gets the sample either way.
TEST_F(AnimationControllerTest, ALandingPlaysTheImpactAboveThirtyAndReportsTheSampledSpeed) {
    auto* sounds = GameObject::Create("PointSoundManager")->AddComponent<RecordingSounds>();
    // The controller's sounds reach the recorder only if it is the active instance, so this is
    // checked before any landing.
    ASSERT_EQ(Game::GlobalComponent::PointSoundManager::Instance(), sounds);
    std::vector<Vector3> landings;
    c->OnFallImpactCallback += [&](Vector3 v) { landings.push_back(v); };
    driver->input = Stick(0, 0);
    struct Case {
        float speed, height;
        TypeOfSound sound;
    };
    // From 10 m at 35 m/s the body needs about 0.28 s, some 14 steps, and from 6 m at 20 m/s about
    // as long. Each fall therefore contains at least two of the samples taken every fifth step.
    for (const Case k : {Case{35, 10, TypeOfSound::FallImpact}, Case{20, 6, TypeOfSound::FallJump}}) {
        SCOPED_TRACE(k.speed);
        sounds->played.clear();
        landings.clear();
        Lift(k.height, Vector3(0, -k.speed, 0));
        Frames(1);
        ASSERT_FALSE(c->AnimOnGround);
        ASSERT_TRUE(Until([&] { return !landings.empty(); }, 50));
        // Waits on after the first report, so that a bounce or a second report for the same
        // landing would show in the counts.
        Frames(20);
        ASSERT_EQ(landings.size(), 1u);
        // The reported speed is downward and so negative. It has to be at least about the launch
        // speed, and at most 3 m/s faster, which is roughly what gravity adds in 0.28 s.
        EXPECT_LT(landings[0].y, -k.speed + 0.1f);
        EXPECT_GT(landings[0].y, -k.speed - 3);
        ASSERT_EQ(sounds->played.size(), 1u);
        EXPECT_EQ(sounds->played[0], k.sound);
        EXPECT_NEAR(Height(), 0, 0.05f);
        // The landing must not turn the fall into a slide along the street.
        EXPECT_LT(Vector3(rb->Velocity().x, 0, rb->Velocity().z).Magnitude(), 0.05f);
    }
    // Without a callback nothing is reported and nothing plays.
    c->OnFallImpactCallback.Clear();
    sounds->played.clear();
    Lift(6, Vector3(0, -20, 0));
    Frames(60);
    EXPECT_TRUE(c->AnimOnGround);
    EXPECT_TRUE(sounds->played.empty());
}

TEST_F(AnimationControllerTest, EveryParameterTheControllerWritesExistsWithItsTypeAndFollowsTheStep) {
    using T = AnimatorControllerParameterType;
    // Names and types have to agree with the animator controller, which looks parameters up by
    // name, so a spelling slip wouldn't be found when building.
    const std::vector<std::pair<std::string, T>> written = {
        {"Forward", T::Float}, {"Turn", T::Float}, {"Crouch", T::Bool}, {"OnGround", T::Bool},
        {"Jump", T::Float}, {"JumpLeg", T::Float}, {"Strafe", T::Bool}, {"StrafeDir", T::Float},
        {"Sprint", T::Bool}, {"Reset", T::Trigger}, {"Die", T::Trigger}, {"IsMoving", T::Bool},
        {"IsOnWater", T::Bool}, {"IsFlying", T::Bool}, {"Flying", T::Bool}, {"NearWall", T::Bool},
        {"Gliding", T::Bool}, {"UseSuperheroLandings", T::Bool}, {"GroundedSpeedMultiplier", T::Float},
        {"DoMelee", T::Bool}, {"Melee", T::Int}, {"MeleeWeaponType", T::Int}, {"MeleeWeaponAttackSpeed", T::Float},
        {"DoSmash", T::Bool}, {"RangedWeaponShoot", T::Bool}, {"RangedWeaponRecharge", T::Bool},
        {"RangedWeaponType", T::Int},
    };
    for (const auto& [name, type] : written) {
        // Stays empty when no parameter has this name, which separates an absent name from a wrong
        // type.
        std::optional<T> found;
        for (int32_t i = 0; i < an->ParameterCount(); ++i)
            if (an->GetParameter(i).name == name) found = an->GetParameter(i).type;
        ASSERT_TRUE(found.has_value()) << name;
        EXPECT_EQ(*found, type) << name;
    }

    // Steps through every branch of the writes: none may name a missing or mistyped parameter.
    engine::LogCapture log;
    human->IsTransformer = true;
    auto sprint = Stick(1, 0);
    sprint.sprint = true;
    driver->input = sprint;
    Frames(10);
    EXPECT_TRUE(an->GetBool("Sprint"));
    EXPECT_TRUE(an->GetBool("IsMoving"));
    EXPECT_TRUE(an->GetBool("OnGround"));
    EXPECT_GT(an->GetFloat("Forward"), 0.9f);
    EXPECT_NE(an->GetFloat("JumpLeg"), 0);
    EXPECT_FLOAT_EQ(an->GetFloat("GroundedSpeedMultiplier"), c->advancedSettings.DefaultSpeedMult);
    // Drowning changes the speed multiplier in the very next step. Both flags are put back
    // afterwards, so the following steps run as an ordinary human.
    human->IsDrowning = true;
    Frames(1);
    EXPECT_FLOAT_EQ(an->GetFloat("GroundedSpeedMultiplier"), c->advancedSettings.UnderWaterSpeedMult);
    human->IsDrowning = false;
    human->IsTransformer = false;

    auto aim = Stick(0.5f, 1);
    aim.AttackState.Aim = true;
    // Reloading and shooting share one state in the record, so exactly one of the two flags may be
    // set in the animator.
    aim.AttackState.RangedAttackState = RangedAttackState::Recharge;
    aim.AttackState.RangedWeaponType = Game::Weapons::RangedWeaponType(2);
    driver->input = aim;
    Frames(2);
    EXPECT_TRUE(an->GetBool("Strafe"));
    EXPECT_FLOAT_EQ(an->GetFloat("StrafeDir"), 0.8f);
    EXPECT_TRUE(an->GetBool("RangedWeaponRecharge"));
    EXPECT_FALSE(an->GetBool("RangedWeaponShoot"));
    EXPECT_EQ(an->GetInteger("RangedWeaponType"), 2);

    auto crouch = Stick(0, 0);
    crouch.crouch = true;
    driver->input = crouch;
    Frames(2);
    EXPECT_TRUE(an->GetBool("Crouch"));
    EXPECT_FALSE(an->GetBool("IsMoving"));

    driver->input = Stick(0, 1);
    // Ten steps of free fall give about -1.96 m/s (9.81 * 0.2), enough for "Jump" to be below -1.
    // The stick to the right has to turn the body even though it is off the ground.
    Lift(40);
    Frames(10);
    EXPECT_FALSE(an->GetBool("OnGround"));
    EXPECT_LT(an->GetFloat("Jump"), -1);
    EXPECT_GT(an->GetFloat("Turn"), 0.3f) << "turning toward the wish on the right";
    EXPECT_FALSE(an->ApplyRootMotion()) << "no root motion in the air";

    driver->input = Stick(0, 0);
    driver->input.die = true;
    // Brought back down first, because root motion is expected again at the end and it is off in
    // the air.
    Lift(0.05f);
    Frames(5);
    EXPECT_EQ(c->CurAnimState(), AnimState::Death);
    driver->input.die = false;
    driver->input.reset = true;
    // Death holds by itself, so clearing die isn't enough. The reset request is what brings the
    // state back to Move.
    Frames(5);
    EXPECT_EQ(c->CurAnimState(), AnimState::Move);
    EXPECT_TRUE(an->ApplyRootMotion());

    // The log has been captured since before the first of these steps, so a warning from any
    // branch above fails the test with its message.
    for (const engine::LogEntry& e : log.Entries()) EXPECT_NE(e.type, engine::LogType::Warning) << e.message;
}

TEST_F(AnimationControllerTest, AMeleeRequestStrikesATargetAheadOrWithoutASmashAndSmashesTheGroundOtherwise) {
    auto* targets = GameObject::Create("TargetManager")->AddComponent<Game::Character::TargetManager>();
    GameObject* smash = GameObject::Create("SmashTemplate");
    // Only needed as something for SmashPrefab to point to; it stays inactive and takes no part in
    // the scene.
    smash->SetActive(false);
    auto strike = Stick(0, 0);
    strike.AttackState.MeleeAttackState = MeleeAttackState(1);
    strike.AttackState.MeleeWeaponType = Game::Weapons::MeleeWeaponType(3);
    strike.AttackState.Aim = strike.AttackState.CanAttack = true;

    struct Case {
        const char* name;
        bool smashTemplate;
        const char* tagAhead;  // a body 2 m ahead, or none
        bool smashes;
    };
    // The ground is smashed only when there is a template and no body tagged Robot or Player
    // ahead. A plain box doesn't count as a target, so that case smashes like the empty one.
    for (const Case k : {Case{"no template", false, nullptr, false}, Case{"robot ahead", true, "Robot", false},
                         Case{"player ahead", true, "Player", false}, Case{"nothing ahead", true, nullptr, true},
                         Case{"a plain box ahead", true, "Untagged", true}}) {
        SCOPED_TRACE(k.name);
        c->SmashPrefab = k.smashTemplate ? smash : nullptr;
        GameObject* ahead = nullptr;
        if (k.tagAhead) {
            ahead = GameObject::Create("Ahead");
            ahead->SetTag(k.tagAhead);
            // Raised by 1 m because the box is 2 m high and placed by its centre, so it stands on
            // the street.
            ahead->GetTransform()->SetPosition(body->GetTransform()->Position() + body->GetTransform()->Forward() * 2 +
                                               Vector3(0, 1, 0));
            ahead->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.6f, 2, 0.6f));
            auto* rbAhead = ahead->AddComponent<engine::Rigidbody>();
            // Kinematic, so that neither gravity nor the player's capsule moves the target out of
            // reach.
            rbAhead->SetIsKinematic(true);
        }
        // Cleared before the strike, so that the true read afterwards can only come from it.
        targets->HideCrosshair = false;
        driver->input = strike;
        Frames(1);
        // Exactly one of the two requests may be set. A smash also turns the head's look off,
        // since the blow goes to the ground and not to the look point.
        EXPECT_EQ(an->GetBool("DoSmash"), k.smashes);
        EXPECT_EQ(an->GetBool("DoMelee"), !k.smashes);
        EXPECT_EQ(c->useIKLook, !k.smashes);
        EXPECT_TRUE(targets->HideCrosshair);
        if (!k.smashes) {
            EXPECT_EQ(an->GetInteger("Melee"), 1);
            EXPECT_EQ(an->GetInteger("MeleeWeaponType"), 3);
            EXPECT_FLOAT_EQ(an->GetFloat("MeleeWeaponAttackSpeed"), c->meleeWeaponAttackSpeedMultipler);
        }
        // The strike over: the performed strike ends first, the crosshair comes back after.
        driver->input = Stick(0, 0);
        Frames(1);
        EXPECT_FALSE(an->GetBool("DoMelee"));
        EXPECT_FALSE(an->GetBool("DoSmash"));
        EXPECT_TRUE(c->useIKLook);
        // After a smash the crosshair is back in the same step. A performed strike may need one
        // step more, so that case is checked only after the next frame.
        if (k.smashes) {
            EXPECT_FALSE(targets->HideCrosshair);
        }
        Frames(1);
        EXPECT_FALSE(targets->HideCrosshair);
        if (ahead) engine::DestroyImmediate(ahead);
        // Lets the strike's animation run out, so that the next case starts from the normal ground
        // state.
        Frames(60);
    }
}

// The strike frame's event places the smash template's copy at the offset (right, up,
// forward) and starts its blast with the body as initiator, the body itself spared.
TEST_F(AnimationControllerTest, TheSmashEventStartsTheBlastAtTheOffsetSparingTheBody) {
    GameObject* smash = GameObject::Create("SmashTemplate");
    smash->AddComponent<RecordingBlast>();
    smash->SetActive(false);
    // The records are static and may hold values from another test.
    RecordingBlast::inits = 0;
    body->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    c->SmashOffset = Vector3(0.5f, 0.2f, 1.5f);
    // Without a template the event does nothing.
    body->SendMessage("Smash");
    EXPECT_EQ(RecordingBlast::inits, 0);
    c->SmashPrefab = smash;
    // The message stands for the event on the animation's strike frame, so the blast can be tested
    // without playing the animation.
    body->SendMessage("Smash");
    ASSERT_EQ(RecordingBlast::inits, 1);
    EXPECT_EQ(RecordingBlast::initiator, human);
    ASSERT_EQ(RecordingBlast::ignored.size(), 1u);
    EXPECT_EQ(RecordingBlast::ignored[0], body);
    // Facing +x: right is -z, forward +x.
    const GameObject* blast = nullptr;
    // The search may also return the template, so it is told apart by its object. What is left is
    // the copy made by the event.
    for (RecordingBlast* b : engine::FindObjectsOfType<RecordingBlast>())
        if (b->GetGameObject() != smash) blast = b->GetGameObject();
    ASSERT_NE(blast, nullptr);
    // Turned by 90 degrees, the offset of 0.5 right, 0.2 up and 1.5 forward becomes (1.5, 0.2,
    // -0.5) in the world.
    const Vector3 at = body->GetTransform()->Position() + Vector3(1.5f, 0.2f, -0.5f);
    EXPECT_LT(Vector3::Distance(blast->GetTransform()->Position(), at), 1e-3f);
}

TEST_F(AnimationControllerTest, CrouchingShrinksTheCapsuleOnTheGroundAndStandingUpRestoresIt) {
    auto* capsule = c->capsule.Get();
    const float full = Content::HumanoidBody::kCapsuleHeight;
    driver->input = Stick(0, 0);
    driver->input.crouch = true;
    Frames(2);
    EXPECT_LT(capsule->Height(), full);
    EXPECT_GT(capsule->Height(), full - 0.2f) << "it shrinks over time";
    Frames(50);
    // The capsule's centre has to sit at half the current height. Otherwise its lower end would
    // leave the feet, and the body would sink or float while crouching.
    const float low = full * c->advancedSettings.crouchHeightFactor;
    EXPECT_NEAR(capsule->Height(), low, 0.011f);
    EXPECT_NEAR(capsule->Center().y, low / 2, 0.03f);
    EXPECT_NEAR(Height(), 0, 0.05f) << "the feet stay on the ground";
    driver->input.crouch = false;
    Frames(50);
    // Checked along with the centre, because restoring only the height would push the capsule into
    // the street.
    EXPECT_NEAR(capsule->Height(), full, 0.011f);
    EXPECT_NEAR(capsule->Center().y, full / 2, 0.03f);
}

TEST_F(AnimationControllerTest, StateTestsOfThePlayerAndTheSpeedCheckOffDuringAVehicleAnimation) {
    Frames(5);
    ASSERT_TRUE(c->AnimOnGround);
    // On its own feet the speed knock-down applies; during a vehicle animation it must not.
    EXPECT_TRUE(c->NeedSpeedCheckInCurrentState());
    // The fields are set directly and no frame runs before the checks, so each answer depends on
    // just the flags set here. Every flag is put back before the next one is tried.
    c->isGetinOutState = true;
    EXPECT_FALSE(c->NeedSpeedCheckInCurrentState());
    c->isGetinOutState = false;
    c->ropeIsActive = true;
    EXPECT_FALSE(c->NeedSpeedCheckInCurrentState());
    EXPECT_FALSE(c->CanShootInCurrentState());
    EXPECT_FALSE(c->NeedCollisionCheckInCurrentState());
    c->ropeIsActive = false;
    EXPECT_TRUE(c->CanShootInCurrentState());
    // In flight the speed check is off but collisions still count, until RDCollInvulOnFly switches
    // those off too.
    c->IsSuperFlying = true;
    EXPECT_FALSE(c->NeedSpeedCheckInCurrentState());
    EXPECT_TRUE(c->NeedCollisionCheckInCurrentState());
    c->RDCollInvulOnFly = true;
    EXPECT_FALSE(c->NeedCollisionCheckInCurrentState());
    c->IsSuperFlying = false;
    // Off the ground without flying there is neither shooting nor a speed check, so an ordinary
    // fall isn't taken for a knock-down by speed.
    c->AnimOnGround = false;
    EXPECT_FALSE(c->CanShootInCurrentState());
    EXPECT_FALSE(c->NeedSpeedCheckInCurrentState());
}

TEST_F(AnimationControllerTest, AimingIsSetByTheRootMotionPassAndClearedWhileReloading) {
    auto aim = Stick(0, 0);
    aim.AttackState.Aim = true;
    aim.AttackState.RangedAttackState = RangedAttackState::Shoot;
    driver->input = aim;
    Frames(2);
    EXPECT_EQ(c->CurAnimState(), AnimState::MoveAim);
    EXPECT_TRUE(c->IsAming());
    // The aim request stays set in the record. Only the reload ends the aiming, and it does so in
    // one step, while the first check had two steps to begin it.
    driver->input.AttackState.RangedAttackState = RangedAttackState::Recharge;
    Frames(1);
    EXPECT_FALSE(c->IsAming());
    driver->input = Stick(0, 0);
    Frames(1);
    EXPECT_FALSE(c->IsAming());
    // Aiming turns the body toward the look point.
    driver->input = aim;
    // The point lies on the +x axis and the body starts out facing +z. A value above 0.95 means it
    // has turned to within about 18 degrees of the point in three steps.
    driver->input.lookPos = Vector3(20, 1.5f, 0);
    Frames(3);
    EXPECT_GT(body->GetTransform()->Forward().x, 0.95f);
}

// The look-at pass of the physics step reaches the controller: the head turns toward the look
// point, or toward the look target when one is set, and stays as animated without the look.
TEST_F(AnimationControllerTest, TheHeadLooksAtTheLookPointOrTheTargetInThePhysicsStep) {
    engine::Transform* head = an->GetBoneTransform(engine::HumanBodyBones::Head);
    ASSERT_NE(head, nullptr);
    // Stands still while looking, so the head's rotation comes from the look and not from walking.
    // Five steps give the turn time to show.
    auto lookAt = [&](const Vector3& point) {
        driver->input = Stick(0, 0);
        driver->input.lookPos = point;
        Frames(5);
        return head->Rotation();
    };
    const Vector3 eyes(0, 1.6f, 0);
    const Quaternion ahead = lookAt(eyes + Vector3(0, 0, 10));
    // The head's own axis that faces the world's forward while looking ahead.
    const Vector3 facing = Quaternion::Inverse(ahead) * Vector3::Forward();
    // Multiplying a later rotation by facing gives the direction of the face in the world; x above
    // 0.6 means clearly to the right. This avoids relying on how the head bone's own axes are laid
    // out.
    EXPECT_GT((lookAt(eyes + Vector3(10, 0, 0.5f)) * facing).x, 0.6f) << "turned to the right";
    EXPECT_LT((lookAt(eyes + Vector3(-10, 0, 0.5f)) * facing).x, -0.6f) << "turned to the left";

    GameObject* target = GameObject::Create("LookTarget");
    target->GetTransform()->SetPosition(eyes + Vector3(10, 0, 0.5f));
    c->lookTarget = target->GetTransform();
    // The look point is straight ahead and the target to the right, so a head turned right can
    // only follow the target.
    EXPECT_GT((lookAt(eyes + Vector3(0, 0, 10)) * facing).x, 0.6f) << "the target wins over the point";
    EXPECT_EQ(c->lookPos, target->GetTransform()->Position());
    c->lookTarget = nullptr;

    // A ground smash looks nowhere: the pass leaves the head as animated.
    GameObject* smash = GameObject::Create("SmashTemplate");
    smash->SetActive(false);
    c->SmashPrefab = smash;
    auto strike = Stick(0, 0);
    // The point is far to the right, so a head that still faces ahead shows that the look was
    // really left out.
    strike.lookPos = eyes + Vector3(10, 0, 0.5f);
    strike.AttackState.MeleeAttackState = MeleeAttackState(1);
    driver->input = strike;
    Frames(1);
    ASSERT_FALSE(c->useIKLook);
    EXPECT_LT(std::fabs((head->Rotation() * facing).x), 0.3f) << "as animated, facing ahead";
}

TEST_F(AnimationControllerTest, ResetStandsTheBodyUpAndStepsWithTheRecordsRequestsCleared) {
    driver->input = Stick(1, 0);
    driver->input.die = true;
    // High up and already falling, so the body is off the ground and there is a fall speed for the
    // reset to clear.
    Lift(20, Vector3(0, -5, 0));
    Frames(3);
    ASSERT_EQ(c->CurAnimState(), AnimState::Death);
    ASSERT_FALSE(c->AnimOnGround);
    // Stops the driver, so that what is read below comes from Reset and not from a later step. The
    // flags set next are the ones it has to clear.
    driver->driving = false;
    c->hasWall = true;
    c->IsSuperFlying = true;
    c->defAnimState = AnimState::Move;
    c->Reset();
    EXPECT_EQ(c->CurAnimState(), AnimState::Move);
    // Requests such as die are removed from the kept record but the stick stays. With the request
    // still in it, the step inside Reset would go straight back to Death.
    EXPECT_FALSE(c->LastInput().die);
    EXPECT_FALSE(c->hasWall);
    EXPECT_FALSE(c->IsSuperFlying);
    EXPECT_EQ(c->prevFallVelocity, Vector3::Zero());
    // Reported as above ground even though the body is still high in the air, because Reset puts
    // the sensor back to its standing state.
    EXPECT_TRUE(c->SurfaceSensor.Get()->AboveGround());
    // The step with the kept record ran: the wish (1 forward) is converted again.
    EXPECT_NEAR(c->GetForwardAmount(), 0.8f, 1e-4f);
    EXPECT_EQ(rb->Velocity(), Vector3::Zero());
}

// Once running, a physics step of the body (controller, animator, sensors, simulation)
// allocates nothing.
TEST_F(AnimationControllerTest, TheSteadyRunAllocatesNothing) {
    driver->input = Stick(1, 0);
    // The first second may allocate while the run starts up. Counting begins after it and covers
    // half a second of steady running.
    Frames(50);
    testsupport::AllocationCounter counter;
    Frames(25);
    EXPECT_EQ(counter.Count(), 0);
}

}  // namespace

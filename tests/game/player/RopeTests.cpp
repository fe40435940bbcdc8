// The grappling rope: its reach and yank figures, the coil it draws, the target it picks under
// the crosshair, and the pull onto a wall and the yank of bodies and things toward the player,
// on the player's own model fired through its rope button.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/character/RopeContent.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/player/AnimationController.h"
#include "game/player/Rope.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableMotorcycle.h"
#include "game/vehicles/DummyDriver.h"
#include "game/world/PseudoDynamicObject.h"
#include "tests/game/npc/SmartBrainLink.h"
#include "tests/game/player/PlayerFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::GameLayers;
using Game::Character::AnimationController;
using Game::Character::AnimState;
using Game::Character::CPoint;
using Game::Character::Rope;
using Game::Character::RopePointsMaker;
using Game::Character::RopeShootState;
using Aim = AnimationController::RopeAim;
namespace Cam = Game::Character::Camera;

// --- figures

TEST(RopeFigures, ReachKeepsTheHorizontalReachAndStaysFiniteLookingStraightUpOrDown) {
    struct Case {
        const char* name;
        Vector3 direction;
        float reach;
    };
    const float up60 = 60 * engine::Mathf::Deg2Rad;
    // The reach is the horizontal reach divided by the cosine of the pitch: at 60 degrees up or
    // down 100 / 0.5 = 200. Straight up the cosine is 0 and the quotient has no bound, so the cap
    // takes over.
    const Case cases[] = {
        {"level", Vector3(0, 0, 1), 100},
        {"60 up", Vector3(0, std::sin(up60), std::cos(up60)), 200},
        {"60 down", Vector3(0, -std::sin(up60), std::cos(up60)), 200},
        {"straight up: capped", Vector3(0, 1, 0), 100 * AnimationController::kRopeReachCap},
        {"straight down: capped", Vector3(0, -1, 0), 100 * AnimationController::kRopeReachCap},
        // Normalising gives a dot a hair past 1 for some of these.
        {"not quite unit, up", Vector3(1e-7f, 3, 0), 100 * AnimationController::kRopeReachCap},
        {"long vector, up", Vector3(0, 1e6f, 1e-3f), 100 * AnimationController::kRopeReachCap},
    };
    for (const Case& c : cases) {
        const float reach = AnimationController::RopeReach(c.direction, 100);
        EXPECT_TRUE(std::isfinite(reach)) << c.name;
        EXPECT_NEAR(reach, c.reach, 0.01f) << c.name;
    }
}

TEST(RopeFigures, ForceScalePeaksAtFiftyAndNeverPushesAway) {
    EXPECT_NEAR(AnimationController::ForceScale(1.01f), 0, 1e-3f);
    EXPECT_FLOAT_EQ(AnimationController::ForceScale(50), 24);
    EXPECT_NEAR(AnimationController::ForceScale(10), 8, 1e-4f);
    // Distances below 1 and around or beyond 99, where the scale must stop at zero instead of
    // going negative; a negative scale would turn the yank into a push.
    for (float d : {0.f, 0.5f, 98.99f, 99.5f, 120.f, 200.f, 1000.f}) {
        EXPECT_GE(AnimationController::ForceScale(d), 0) << d;
        EXPECT_LE(AnimationController::ForceScale(d), 24) << d;
    }
}

TEST(RopeCoil, CylinderPointsClampTheirRadiusAndShrinkTowardTheAxis) {
    // The arguments are radius, angle and height. A radius of -2 is raised to 0, while angle and
    // height are taken as given.
    CPoint p(-2, 1, 3);
    EXPECT_EQ(p.r, 0);
    p.SetR(0.5f);
    // The argument is the share taken off the radius, not the share kept: 0.5 x (1 - 0.5) = 0.25,
    // and a share of 1 leaves 0, as the last check shows.
    const CPoint half = p.decreaseR(0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.25f);
    EXPECT_EQ(half.phi, p.phi);
    EXPECT_EQ(half.z, p.z);
    // The angle is in radians and the axis runs along z, so x is r cos(1) and y is r sin(1).
    EXPECT_NEAR(half.ToVector3().x, 0.25f * std::cos(1.f), 1e-6f);
    EXPECT_NEAR(half.ToVector3().y, 0.25f * std::sin(1.f), 1e-6f);
    EXPECT_EQ(p.decreaseR(1).r, 0);
}

TEST(RopeCoil, TheCurveSpiralsOutOfTheHandAndStraightensOntoTheAxis) {
    RopePointsMaker maker(Rope::kPhiSpeed, Rope::kMaxR, Rope::kMaxL, Rope::kDz);
    for (float distance : {5.f, 50.f}) {
        const auto made = maker.CreateCurve(distance);
        // Copied into a vector of its own, so the later calls for straightened points are compared
        // with the curve as it was first made.
        const std::vector<Vector3> pts(made.begin(), made.end());
        // A short rope is coiled over its whole length, a longer one only over its first kMaxL;
        // the rest is a single straight piece to the end.
        const float L = std::min(distance, Rope::kMaxL);
        const size_t coil = size_t(std::floor(L / Rope::kDz));
        // The two extra points are the hand at the front and the far end at the back. With 100
        // coil steps that makes 102 points: index 0, the coil at 1 to 100, and the end at 101.
        ASSERT_EQ(pts.size(), coil + 2) << distance;
        EXPECT_EQ(pts.front(), Vector3::Zero());
        EXPECT_EQ(pts.back(), Vector3(0, 0, distance));
        float lastR = 1;
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            const float r = std::hypot(pts[i].x, pts[i].y);
            EXPECT_LE(r, Rope::kMaxR + 1e-6f);
            EXPECT_LE(r, lastR + 1e-6f) << "the coil narrows toward its end";
            lastR = r;
            EXPECT_NEAR(pts[i].z, float(i) * Rope::kDz, 1e-3f);
        }
        // The first coil point sits off the axis: the rope is a spiral, not a line.
        EXPECT_GT(std::hypot(pts[1].x, pts[1].y), 0.5f * Rope::kMaxR * (L - Rope::kDz) / Rope::kMaxL);
        // Straightening by a half halves each coil point's distance from the axis, and by 1 puts
        // them all on it, which is the straight line the next phase draws.
        const auto halfway = maker.straighteningPoints(0.5f);
        EXPECT_NEAR(std::hypot(halfway[1].x, halfway[1].y), 0.5f * std::hypot(pts[1].x, pts[1].y), 1e-6f);
        for (const Vector3& q : maker.straighteningPoints(1)) EXPECT_NEAR(std::hypot(q.x, q.y), 0, 1e-6f);
    }
}

// --- on the player's model

class RopeTest : public playertest::PlayerTest {
protected:
    // Extends the player fixture with a fly camera mode under the rig and a tagged main camera at
    // eye height, both made before Spawn. The rope is aimed from this camera, so a test turns the
    // camera rather than the player.
    void SetUp() override {
        PlayerTest::SetUp();
        GameObject* rig = GameObject::Find("GameCamera");
        GameObject* flyGo = GameObject::Create("Fly");
        flyGo->GetTransform()->SetParent(rig->GetTransform(), false);
        fly = flyGo->AddComponent<FlyMode>();
        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag(std::string(Game::GameTags::MainCamera));
        eye->GetTransform()->SetPosition(Vector3(0, 2.6f, 0));
        eye->AddComponent<engine::Camera>();
        camera = eye->GetTransform();
        Spawn();
        c = player->GetComponent<AnimationController>();
        // Wall climbing is switched on for each test here, because without it a wall counts as a
        // miss and no rope flight would start.
        c->EnableClimbWalls = true;
        rope = c->rope.Get();
        ASSERT_NE(rope, nullptr);
        // Past the first cool-down.
        Frames(50);
    }
    void Look(const Vector3& at) { camera->LookAt(at); }
    engine::Ray Ray() const { return engine::Ray(camera->Position(), camera->Forward()); }
    // Besides the verdict it returns, the search leaves what it found in c->target, which some
    // tests read afterwards.
    Aim Find(float reach = 100) { return c->FindRopeTarget(Ray(), reach); }
    // A bare collider given by its centre and full size, with no rigid body. Tests that need a
    // body to pull add it themselves.
    static GameObject* Box(const char* name, const Vector3& centre, const Vector3& size, int32_t layer) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(centre);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    // A building front across the street, its face at z.
    static GameObject* Wall(float z, float height = 40) {
        // The box is 1 thick, so a centre half a unit behind z puts the near face at z: for 12 the
        // centre is 12.5. Half the height as y sets its foot on the ground.
        return Box("Building", Vector3(0, height / 2, z + 0.5f), Vector3(30, height, 1), GameLayers::ComplexStaticObject);
    }
    // The button is held for the given steps and then released, so when the call returns the shot
    // has already been taken and has lived for those steps.
    void Press(int steps = 1) {
        Slot(playertest::InputType::ShootRope, true);
        Frames(steps);
        Release(playertest::InputType::ShootRope);
    }

    using FlyMode = playertest::RecordingMode<Cam::Type::Fly>;
    FlyMode* fly = nullptr;
    engine::Transform* camera = nullptr;
    AnimationController* c = nullptr;
    Rope* rope = nullptr;
};

TEST_F(RopeTest, ThePlayerTemplateCarriesTheRopeAtTheHandWithItsLayers) {
    EXPECT_TRUE(c->useRope);
    ASSERT_NE(rope->HookPlaceholder.Get(), nullptr);
    EXPECT_EQ(rope->HookPlaceholder.Get()->GetGameObject()->Name(), Content::RopeContent::kHookPlaceholder);
    engine::LineRenderer* line = rope->lr.Get();
    ASSERT_NE(line, nullptr);
    EXPECT_NE(rope->mat(), nullptr);
    EXPECT_FALSE(rope->RopeEnabled());
    auto has = [](const engine::LayerMask& m, int32_t layer) { return (m.value >> layer) & 1; };
    EXPECT_TRUE(has(c->WallsLayerMask, GameLayers::ComplexStaticObject));
    EXPECT_TRUE(has(c->DragLayerMask, GameLayers::Character));
    EXPECT_TRUE(has(c->DragLayerMask, GameLayers::Vehicle));
    EXPECT_TRUE(has(c->DoNotShootThroughThisLayerMask, GameLayers::Terrain));
    // No layer belongs to two of the masks, so a hit on any layer has one meaning: climb, drag or
    // stop.
    EXPECT_FALSE(c->WallsLayerMask.value & c->DragLayerMask.value);
    EXPECT_FALSE(c->WallsLayerMask.value & c->DoNotShootThroughThisLayerMask.value);
    EXPECT_FALSE(c->DragLayerMask.value & c->DoNotShootThroughThisLayerMask.value);
}

TEST_F(RopeTest, TheRopeButtonWaitsForStaminaAndTheSprintButtonHidesDuringARope) {
    GameObject* button = GameObject::Create("ShootRope");
    GameObject* sprint = GameObject::Create("Sprint");
    c->ShootRopeButtons = {button};
    c->SprintButton = sprint;
    // SetAmount adds to the gauge, so this takes away all there is and gives back half the price
    // of a rope; at a price of 10 he would be left with 5.
    Stamina().SetAmount(-Stamina().Current + c->StaminaCost / 2);
    Frames(2);
    EXPECT_FALSE(button->ActiveSelf()) << "too tired for a rope";
    Stamina().SetAmount(100);
    // 20 steps are 0.4 s, below the half second the button waits; ten more make 0.6 s.
    Frames(20);
    EXPECT_FALSE(button->ActiveSelf()) << "shown only after half a second";
    Frames(10);
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_TRUE(sprint->ActiveSelf());
    Wall(12);
    Look(Vector3(0, 2.6f, 50));
    Frames(1);
    Press();
    EXPECT_TRUE(c->ropeIsActive);
    Frames(1);
    EXPECT_FALSE(sprint->ActiveSelf()) << "from the step after the shot";
}

TEST_F(RopeTest, TheNearestHitDecidesWhatTheRopeMayDo) {
    struct Case {
        const char* name;
        // A plain function pointer, so the builders below have to be lambdas without captures.
        void (*build)();
        Aim expected;
        bool review = false;
        bool superFlying = false;
        bool gliding = false;
    };
    auto wall = [] { Wall(12); };
    // The awning's near face is at 0.9 - 0.1 = 0.8 from the eye. It hides the good wall behind it,
    // so the shot fails instead of going through to the wall.
    auto close = [] {
        Wall(12);
        Box("Awning", Vector3(0, 2.6f, 0.9f), Vector3(2, 0.2f, 0.2f), GameLayers::ComplexStaticObject);
    };
    auto street = [] {
        Wall(12);
        Box("Barrier", Vector3(0, 2.6f, 6), Vector3(4, 1, 0.3f), GameLayers::Terrain);
    };
    // The layer alone would make this a draggable target; the tag is what rules it out.
    auto tagged = [] {
        Wall(12);
        Box("Double", Vector3(0, 2.6f, 6), Vector3(1, 1, 0.3f), GameLayers::Character)->SetTag("Player");
    };
    auto slope = [] {
        // A roof pitched 60 degrees: its normal is half up.
        GameObject* roof = Box("Roof", Vector3(0, 2.6f, 12), Vector3(30, 1, 20), GameLayers::ComplexStaticObject);
        roof->GetTransform()->SetRotation(engine::Quaternion::Euler(-60, 0, 0));
    };
    auto crate = [] { Box("Crate", Vector3(0, 2.6f, 8), Vector3(1, 1, 1), GameLayers::SmallDynamic); };
    // On a layer the rope may drag, but refused for its tag. Refused is kept apart from Miss,
    // since a refusal also puts a message in the feed.
    auto boss = [] { Box("Boss", Vector3(0, 2.6f, 8), Vector3(1, 1, 1), GameLayers::Character)->SetTag("Boss"); };
    // With the review flag on, a crate without a parent is refused. The holder's name is what sets
    // this one apart, and it stays draggable.
    auto quest = [] {
        GameObject* holder = GameObject::Create("QuestProps_3");
        Box("Crate", Vector3(0, 2.6f, 8), Vector3(1, 1, 1), GameLayers::SmallDynamic)
            ->GetTransform()
            ->SetParent(holder->GetTransform(), true);
    };
    auto pedestrian = [] {
        GameObject* holder = GameObject::Create("Pedestrians");
        Box("Walker", Vector3(0, 2.6f, 8), Vector3(1, 1, 1), GameLayers::Character)
            ->GetTransform()
            ->SetParent(holder->GetTransform(), true);
    };
    // The default reach of Find is 100, so a face at 110 is out of range when looking level.
    auto far = [] { Wall(110); };
    const Case cases[] = {
        {"climbable wall", wall, Aim::Wall},
        {"nearest hit under 1", close, Aim::Miss},
        {"stop layer in front", street, Aim::Miss},
        {"the player's own body", tagged, Aim::Miss},
        {"too steep to climb", slope, Aim::Miss},
        {"wall while super-flying", wall, Aim::Miss, false, true},
        {"draggable", crate, Aim::Drag},
        {"draggable while gliding", crate, Aim::Miss, false, false, true},
        {"boss", boss, Aim::Refused},
        {"review: a loose object has no parent", crate, Aim::Refused, true},
        {"review: a pedestrian", pedestrian, Aim::Refused, true},
        {"review: a quest's object", quest, Aim::Drag, true},
        {"out of reach", far, Aim::Miss},
        {"nothing", [] {}, Aim::Miss},
    };
    auto* game = GameObject::Create("GameManager")->AddComponent<Game::GlobalComponent::GameManager>();
    Look(Vector3(0, 2.6f, 50));
    for (const Case& k : cases) {
        k.build();
        Frames(1);
        game->ToExamineVersion = k.review;
        // The two flight flags are set between steps and cleared straight after the search, so no
        // physics step ever runs with them on.
        c->IsSuperFlying = k.superFlying;
        c->SetIsGliding(k.gliding);
        EXPECT_EQ(Find(), k.expected) << k.name;
        c->IsSuperFlying = false;
        c->SetIsGliding(false);
        // Each name a builder uses has to be in this list: a box left standing would be the
        // nearest hit in the rows after it. The inner loop repeats until no object of that name is
        // found.
        for (const char* name : {"Building", "Awning", "Barrier", "Double", "Roof", "Crate", "Boss", "QuestProps_3",
                                 "Pedestrians", "Walker"})
            while (GameObject* go = GameObject::Find(name)) engine::DestroyImmediate(go);
        Frames(1);
    }
    // Without climbing a wall is only a miss.
    Wall(12);
    Frames(1);
    c->EnableClimbWalls = false;
    EXPECT_EQ(Find(), Aim::Miss);
}

TEST_F(RopeTest, LookingUpSixtyDegreesTheRopeReachesTwiceAsFar) {
    // At 60 degrees the ray meets this face 90 / 0.5 = 180 away and about 158 up, so the wall has
    // to be 200 high to be hit at all.
    GameObject* near = Wall(90, 200);
    Frames(1);
    const float up = 60 * engine::Mathf::Deg2Rad;
    Look(camera->Position() + Vector3(0, std::sin(up), std::cos(up)));
    // The reach is worked out from the direction the camera really took, so the search below uses
    // the same ray that the figure belongs to.
    const float reach = AnimationController::RopeReach(camera->Forward(), c->maxRopeXZDistance);
    EXPECT_NEAR(reach, 200, 0.01f);
    EXPECT_EQ(Find(c->maxRopeXZDistance), Aim::Miss) << "the slanted point lies past 100";
    EXPECT_EQ(Find(reach), Aim::Wall);
    EXPECT_NEAR(c->target.distance, 180, 0.1f);
    // The nearer wall has to go first or it would be hit again. The new face at 110 is 220 away
    // along the slant, beyond the reach of 200.
    engine::DestroyImmediate(near);
    Wall(110, 250);
    Frames(1);
    EXPECT_EQ(Find(reach), Aim::Miss) << "past the horizontal reach looking up too";
}

TEST_F(RopeTest, ABossRefusesTheRopeWithAMessageInTheFeed) {
    GameObject* sample = GameObject::Create("LineSample");
    auto* text = sample->AddComponent<engine::Text>();
    // Only a pattern for the feed's lines, so it is hidden and does not count as a line itself.
    sample->SetActive(false);
    auto* feed = GameObject::Create("InGameLog")->AddComponent<Game::GlobalComponent::InGameLogManager>();
    feed->TextSample = text;
    feed->StartTextPosition = engine::RectTransform::Of(GameObject::Create("FeedStart"));
    Box("Boss", Vector3(0, 2.6f, 8), Vector3(1, 2, 1), GameLayers::Character)->SetTag("Boss");
    Look(Vector3(0, 2.6f, 50));
    Frames(1);
    Press();
    EXPECT_FALSE(c->ropeIsActive);
    EXPECT_EQ(c->ropeState, RopeShootState::Default);
    EXPECT_FALSE(rope->RopeEnabled());
    // Waiting and shown lines are added up, because the message may be in either place right after
    // the press; it must be there just once.
    EXPECT_EQ(feed->WaitingCount() + feed->ShownCount(), 1u);
    ASSERT_TRUE(Until([&] { return feed->ShownCount() > 0; }, 60));
    EXPECT_EQ(feed->ShownLine(0)->GetComponent<engine::Text>()->GetText(), "无法对目标使用勾爪");
}

TEST_F(RopeTest, TwoPressesWithinTheCoolDownFireOneRope) {
    Look(Vector3(0, 2.6f, 50));  // nothing there: each shot is a miss
    // Each shot has its own start time, so the number of different times seen is the number of
    // ropes fired, however many steps each was visible.
    std::set<float> shots;
    Slot(playertest::InputType::ShootRope, true);
    for (int i = 0; i < 45; ++i) {  // 0.9 s held
        Frames(1);
        if (rope->RopeEnabled()) shots.insert(rope->startTime);
    }
    EXPECT_EQ(shots.size(), 1u);
    // 45 + 20 steps are 1.3 s of holding the button: time for a second shot after the 1 s
    // cool-down, but not for a third.
    for (int i = 0; i < 20; ++i) {  // past 1 s from the first
        Frames(1);
        if (rope->RopeEnabled()) shots.insert(rope->startTime);
    }
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_FALSE(c->ropeIsActive) << "a miss leaves no rope action";
}

TEST_F(RopeTest, TheRopeDrawsACoilThatStraightensThenFollowsTheTarget) {
    Wall(12);
    Look(Vector3(0, 2.6f, 50));
    Frames(1);
    Press();
    ASSERT_EQ(rope->state, Rope::State::increasing);
    // Both phase lengths below are measured from this one moment, so the second is compared with
    // the sum of the two times.
    const float shot = rope->startTime;
    engine::LineRenderer* line = rope->lr.Get();
    EXPECT_TRUE(rope->RopeEnabled());
    EXPECT_GT(line->PositionCount(), 100) << "the coil";
    EXPECT_NEAR(rope->target().z, 12, 1e-3f);
    EXPECT_NEAR(rope->target().y, 2.6f, 1e-3f) << "the rope holds the hit point itself";
    ASSERT_TRUE(Until([&] { return rope->state != Rope::State::increasing; }, 30));
    // A phase can end only on a step, so the measured time may be off by up to 0.02 s; the
    // tolerance is just over that.
    EXPECT_NEAR(engine::Time::GetTime() - shot, rope->increasingTime, 0.021f);
    EXPECT_EQ(rope->state, Rope::State::straightening);
    ASSERT_TRUE(Until([&] { return rope->state != Rope::State::straightening; }, 30));
    EXPECT_NEAR(engine::Time::GetTime() - shot, rope->increasingTime + rope->straighteningTime, 0.021f);
    EXPECT_EQ(rope->state, Rope::State::decreasing);
    // Once straight, the rope needs no more than two points, the hand and the target.
    ASSERT_EQ(line->PositionCount(), 2);
    Frames(1);
    // The line's points are in the rope's own space and have to be turned into world positions
    // before they are compared with the target or the hand.
    const Vector3 end = rope->GetTransform()->TransformPoint(line->GetPosition(1));
    EXPECT_LT(Vector3::Distance(end, rope->target()), 0.01f);
    const Vector3 start = rope->GetTransform()->TransformPoint(line->GetPosition(0));
    EXPECT_LT(Vector3::Distance(start, rope->HookPlaceholder.Get()->Position()), 0.05f) << "from the hand";
}

TEST_F(RopeTest, ARopeNearerThanOneIsNotDrawnAndAMissComesBackIntoTheHand) {
    // A rope on an object of its own at the origin, with line and hook wired by hand, so no
    // controller fires or ends it and the phases run on their own times.
    GameObject* holder = GameObject::Create("Holder");
    auto* line = holder->AddComponent<engine::LineRenderer>();
    auto* r = holder->AddComponent<Rope>();
    r->lr = line;
    r->HookPlaceholder = holder->GetTransform();
    r->ShootTarget(Vector3(0, 0, 0.8f), 0.2f, 0.2f, false);
    EXPECT_EQ(r->state, Rope::State::disabled);
    EXPECT_FALSE(r->RopeEnabled());

    r->dragDecreasingTime = 0.6f;
    // The direction is 2 long, yet the target is expected at 100 and not at 200: only its heading
    // counts, the distance comes from the second argument.
    r->ShootFail(Vector3(0, 0, 2), 100, 0.2f, 0.2f, false);
    EXPECT_TRUE(r->failShoot);
    EXPECT_NEAR(r->target().z, 100, 1e-3f);
    ASSERT_TRUE(Until([&] { return r->state == Rope::State::dragDecreasing; }, 30));
    // Read after the rope has turned back. The start time is renewed for that phase, so the 0.6 s
    // below covers the return alone and not the 0.4 s of the way out.
    const float shot = r->startTime;
    ASSERT_TRUE(Until([&] { return r->state == Rope::State::disabled; }, 60));
    EXPECT_NEAR(engine::Time::GetTime() - shot, 0.6f, 0.021f);
    EXPECT_FALSE(r->RopeEnabled());

    // A yank shrinks the rope from the moment it is told to.
    r->ShootTarget(Vector3(0, 0, 10), 0.2f, 0.2f, false);
    // 30 steps are 0.6 s, past the 0.2 s of growing and 0.2 s of straightening, so the rope is in
    // the phase where it simply follows its target.
    Frames(30);
    ASSERT_EQ(r->state, Rope::State::decreasing);
    r->Decrease();
    EXPECT_EQ(r->state, Rope::State::dragDecreasing);
    // 15 steps are 0.3 s, half of the 0.6 s return: the rope is still drawn but its end has come
    // nearer. After 20 more, 0.7 s in all, it must be gone.
    Frames(15);
    EXPECT_TRUE(r->RopeEnabled());
    EXPECT_LT(line->GetPosition(1).z, 10);
    Frames(20);
    EXPECT_FALSE(r->RopeEnabled());
}

TEST_F(RopeTest, TheRopePullsThePlayerOntoTheWallFacingIt) {
    Wall(12);
    Look(Vector3(0, 2.6f, 50));
    Frames(1);
    const float stamina = Stamina().Current;
    bool jumped = false;
    c->JumpEvent += [&] { jumped = true; };
    Press();
    EXPECT_TRUE(c->ropeIsActive);
    EXPECT_EQ(c->ropeState, RopeShootState::FlyStarting);
    EXPECT_TRUE(jumped) << "from the ground";
    EXPECT_LT(Stamina().Current, stamina);
    // The body is steered to a point below the hit by targetOffset, so that it ends up hanging
    // under the spot aimed at; the drawn rope keeps the hit point itself.
    EXPECT_FLOAT_EQ(c->target.point.y, 2.6f - c->targetOffset.y);
    ASSERT_TRUE(Until([&] { return c->ropeState == RopeShootState::Flying; }, 40));
    EXPECT_EQ(cameras->GetCurrentCameraMode(), fly);
    EXPECT_TRUE(c->IsRopeFlying());
    // The flight ends a little short of the wall, where the next step would reach it.
    float lastSpeed = 0, lastLeft = 100;
    ASSERT_TRUE(Until(
        [&] {
            // The climb is checked before anything is stored, so the speed and distance kept are
            // those of the last step before he took the wall.
            if (c->CurAnimState() == AnimState::WallClimb) return true;
            lastSpeed = player->MainRigidbody()->Velocity().Magnitude();
            lastLeft = c->targetDistance();
            return false;
        },
        150));
    // The flight stops about ten steps' travel before the target. At a speed of 20 that is 20 x
    // 0.02 x 10 = 4, and with the 0.5 of slack at least 3.5 must have been left.
    EXPECT_GE(lastLeft, lastSpeed * engine::Time::FixedDeltaTime() * 10 - 0.5f);
    EXPECT_FALSE(c->ropeIsActive);
    EXPECT_EQ(c->ropeState, RopeShootState::Default);
    const Vector3 at = player->GetTransform()->Position();
    // (The climbing that takes over from there may already have moved him a little.)
    EXPECT_NEAR(at.z, 12 - 0.5f, 0.1f);
    EXPECT_NEAR(at.y, 1.6f, 0.1f);
    EXPECT_GT(player->GetTransform()->Forward().z, 0.99f) << "facing the wall";
    EXPECT_FALSE(rope->RopeEnabled());
    Frames(1);
    EXPECT_EQ(cameras->GetCurrentCameraMode(), play) << "back on a wall, the camera returns";
}

TEST_F(RopeTest, BumpingIntoAnObstacleEndsTheFlightAndAWallInTheWayTakesTheHero) {
    struct Case {
        const char* name;
        int32_t layer;
        bool onWall;
    };
    // The wall first: the obstacle's bump ends in a fall, and a fall at flight speed hurts.
    for (const Case& k : {Case{"another wall", GameLayers::Walls, true},
                          Case{"flying obstacle", GameLayers::FlyingObstacles, false}}) {
        // Bumps here end flights; what a crash does to his health is the body's own rule.
        player->SetRDCollInvul(true);
        player->CollisionDamage = 0;
        GameObject* far = Wall(60, 60);
        Look(Vector3(0, 3, 60));
        // 60 steps are 1.2 s, enough for the cool-down of the shot in the case before.
        Frames(60);
        // Back to the start for each case, transform and physics body alike, since the case before
        // left him somewhere along the street.
        player->GetTransform()->SetPosition(Vector3(0, 0.05f, 0));
        player->MainRigidbody()->SetPosition(Vector3(0, 0.05f, 0));
        Frames(10);
        Press();
        ASSERT_TRUE(Until([&] { return c->ropeState == RopeShootState::Flying; }, 60)) << k.name;
        // Something appears across the way, 6 ahead of him.
        const float z = player->GetTransform()->Position().z + 6;
        // The near face lies at z, as with the walls. At 12 by 12 around a height of 3 it covers
        // the line of flight, so he cannot pass beside it or over it.
        GameObject* across = Box("Across", Vector3(0, 3, z + 0.5f), Vector3(12, 12, 1), k.layer);
        ASSERT_TRUE(Until([&] { return !c->ropeIsActive; }, 100)) << k.name;
        EXPECT_FALSE(rope->RopeEnabled()) << k.name;
        // One comparison serves both cases: on the wall layer he must be climbing, and on the
        // obstacle layer he must not be.
        EXPECT_EQ(c->CurAnimState() == AnimState::WallClimb, k.onWall) << k.name;
        if (k.onWall) {
            // On the near wall, not carried on to the far one: taken at the touch, or by the
            // hands' feel for it just before.
            EXPECT_GT(player->GetTransform()->Position().z, z - 1.3f);
            EXPECT_LT(player->GetTransform()->Position().z, z);
            EXPECT_GT(player->GetTransform()->Forward().z, 0.99f);
        } else {
            EXPECT_LT(player->GetTransform()->Position().z, z) << k.name;
        }
        // Both walls are removed before the reset, so the next case does not begin with him still
        // clinging to one of them.
        engine::DestroyImmediate(across);
        engine::DestroyImmediate(far);
        player->SetRDCollInvul(false);
        c->Reset();
        Frames(5);
    }
}

TEST_F(RopeTest, AResetMidFlightDropsTheRope) {
    Wall(40, 40);
    Look(Vector3(0, 5, 40));
    Frames(1);
    Press();
    ASSERT_TRUE(Until([&] { return c->ropeState == RopeShootState::Flying; }, 60));
    c->Reset();
    EXPECT_FALSE(c->ropeIsActive);
    EXPECT_EQ(c->ropeState, RopeShootState::Default);
    EXPECT_FALSE(rope->RopeEnabled());
    const float z = player->GetTransform()->Position().z;
    Frames(25);
    // Some drift from the flight's speed is allowed: less than 3 in 25 steps, that is under 6 a
    // second on average.
    EXPECT_LT(player->GetTransform()->Position().z, z + 3) << "no pull toward the old target";
}

TEST_F(RopeTest, ARopeFlightDrawnEveryFrameAllocatesNothing) {
    Wall(60, 60);
    Look(Vector3(0, 8, 60));
    Frames(1);
    Press();
    // Both conditions are needed: he must be in the air and the coil already straightened, so that
    // the counted steps contain only the steady part of the flight.
    ASSERT_TRUE(Until([&] { return c->ropeState == RopeShootState::Flying && rope->state == Rope::State::decreasing; }, 60));
    Frames(2);
    testsupport::AllocationCounter counter;
    Frames(20);
    EXPECT_EQ(counter.Count(), 0);
    // Guards the measurement itself: had the flight ended early, a count of zero would say little
    // about flying.
    EXPECT_EQ(c->ropeState, RopeShootState::Flying) << "still on the way";
    EXPECT_TRUE(rope->RopeEnabled());
}

TEST_F(RopeTest, AYankedBodyFallsAsARagdollPulledTowardThePlayer) {
    GameObject* walker = Content::HumanoidBody::Place(Vector3(0, 0, 10), engine::Quaternion::Identity());
    Look(Vector3(0, 1.2f, 10));
    Frames(2);
    Press();
    ASSERT_EQ(c->ropeState, RopeShootState::DragStarting);
    EXPECT_TRUE(c->ropeIsActive);
    // The pull comes only after dragDelay, turned into steps here: a delay of 0.5 s, for instance,
    // would be 25 steps, and two more leave room for rounding.
    Frames(int(c->dragDelay / engine::Time::FixedDeltaTime()) + 2);
    EXPECT_FALSE(c->ropeIsActive);
    EXPECT_EQ(rope->state, Rope::State::dragDecreasing);
    // The standing body is hidden and the ragdoll takes its place, so the speed has to be read
    // from the ragdoll's rigid body.
    EXPECT_FALSE(walker->ActiveSelf());
    auto* human = walker->GetComponent<Game::Character::Human>();
    GameObject* ragdoll = human->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->ActiveInHierarchy());
    const Vector3 v = ragdoll->GetComponentInChildren<engine::Rigidbody>()->Velocity();
    // The walker stood at z = 10 and the player at 0, so toward the player means a negative z. The
    // upward part lifts the body off the ground.
    EXPECT_LT(v.z, -5) << "toward the player";
    EXPECT_GT(v.y, 1);
}

// The drag branches on fixtures carrying the classes the later bodies and vehicles fill in.
TEST_F(RopeTest, DraggedPropsNpcsRagdollBonesAndVehiclesComeTowardThePlayer) {
    auto fire = [&](const Vector3& at) {
        Look(at);
        Frames(60);  // past the cool-down
        Press();
        EXPECT_EQ(c->ropeState, RopeShootState::DragStarting);
        // The cast to int cuts off any fraction, so one step is added to be sure the delay is over
        // and the pull has been given.
        Frames(int(c->dragDelay / engine::Time::FixedDeltaTime()) + 1);
        EXPECT_FALSE(c->ropeIsActive);
    };
    // A fatal assertion returns only from this lambda, not from the test. It keeps a null body
    // from being read, and the name passed in tells which target failed.
    auto towardPlayer = [](const engine::Rigidbody* body, const char* what) {
        ASSERT_NE(body, nullptr) << what;
        EXPECT_LT(body->Velocity().z, -1) << what;
        EXPECT_GT(body->Velocity().y, 1) << what;
    };

    // A bench that stood as scenery.
    GameObject* bench = Box("Bench", Vector3(0, 0.6f, 8), Vector3(2, 1, 0.6f), GameLayers::SimpleStaticObject);
    // The bench starts without a rigid body. Being dragged has to turn it dynamic first, and only
    // then is there a body to look up and measure.
    auto* prop = bench->AddComponent<Game::World::PseudoDynamicObject>();
    fire(Vector3(0, 0.6f, 8));
    EXPECT_TRUE(prop->IsDynamic());
    towardPlayer(bench->GetComponent<engine::Rigidbody>(), "prop");
    engine::DestroyImmediate(bench);

    // An NPC: its combat brain takes the player on, and its ragdoll's spine is pulled.
    Content::HumanoidBody::RegisterTemplates();
    // The smallest ragdoll that can be pulled: one spine with a collider and a body. Gravity is
    // off so that the speed read afterwards is the pull's and not a fall's.
    engine::Templates::Register("Prefab/Test/NpcRagdoll", [](GameObject& root) {
        GameObject* spine = GameObject::Create("Spine");
        spine->GetTransform()->SetParent(root.GetTransform(), false);
        spine->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.4f, 0.6f, 0.3f));
        auto* body = spine->AddComponent<engine::Rigidbody>();
        body->SetMass(40);
        body->SetUseGravity(false);
    });
    GameObject* npcGo = Box("Npc", Vector3(0, 1.0f, 8), Vector3(0.6f, 1.8f, 0.6f), GameLayers::Character);
    auto* root = npcGo->AddComponent<Game::NPC::BaseNPC>();
    npctest::LinkSmartBrain(root, "Prefab/Test/NpcSmart");
    auto* status = npcGo->AddComponent<Game::NPC::HumanoidStatusNPC>();
    status->BaseNPC = root;
    status->Ragdoll = engine::Templates::Get("Prefab/Test/NpcRagdoll");
    fire(Vector3(0, 1.0f, 8));
    // The cast gives null if some other controller is running, so the next line also proves that
    // the yank switched the NPC to its combat brain.
    auto* smart = dynamic_cast<Game::NPC::SmartHumanoidController*>(root->CurrentController());
    ASSERT_NE(smart, nullptr);
    ASSERT_EQ(smart->Targets().size(), 1u);
    EXPECT_EQ(smart->Targets()[0].Get(), player);
    EXPECT_TRUE(smart->BackToDummyArmed());
    EXPECT_FALSE(npcGo->ActiveSelf());
    ASSERT_NE(status->CurrentRagdoll(), nullptr);
    towardPlayer(status->CurrentRagdoll()->GetComponentInChildren<engine::Rigidbody>(), "npc ragdoll");

    // A lying ragdoll's forearm: the pull goes to its "Bip001".
    GameObject* lying = GameObject::Create("Ragdoll");
    GameObject* bip = Box("Bip001", Vector3(0, 0.3f, 8), Vector3(0.4f, 0.3f, 0.6f), GameLayers::SmallDynamic);
    // The parent is set with the world position kept, so the bone stays where the box was placed,
    // in front of the camera.
    bip->GetTransform()->SetParent(lying->GetTransform(), true);
    auto* bipBody = bip->AddComponent<engine::Rigidbody>();
    bipBody->SetUseGravity(false);
    // Set 0.5 to the side so that the shot meets the forearm and passes the middle bone. The speed
    // is then checked on the middle bone, which the rope did not hit.
    GameObject* arm = Box("Forearm", Vector3(0.5f, 0.3f, 8), Vector3(0.3f, 0.15f, 0.15f), GameLayers::SmallDynamic);
    arm->GetTransform()->SetParent(bip->GetTransform(), true);
    arm->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    fire(Vector3(0.5f, 0.3f, 8));
    towardPlayer(bipBody, "ragdoll bip");
    engine::DestroyImmediate(lying);

    // A parked car rolls free; a motorbike throws its rider and loses its upright lock.
    GameObject* car = Box("Car", Vector3(0, 0.9f, 9), Vector3(1.8f, 1.2f, 4), GameLayers::Vehicle);
    auto* carBody = car->AddComponent<engine::Rigidbody>();
    carBody->SetMass(1200);
    car->AddComponent<Game::Vehicle::DrivableCar>();
    GameObject* wheelGo = GameObject::Create("Wheel");
    wheelGo->GetTransform()->SetParent(car->GetTransform(), false);
    wheelGo->GetTransform()->SetLocalPosition(Vector3(0.8f, -0.5f, 1.3f));
    auto* wheel = wheelGo->AddComponent<engine::WheelCollider>();
    // A parked car holds its wheels with the brake, which would work against the pull; the yank is
    // expected to take this torque down to 0.
    wheel->SetBrakeTorque(3000);
    fire(Vector3(0, 0.9f, 9));
    EXPECT_EQ(wheel->BrakeTorque(), 0);
    towardPlayer(carBody, "car");
    engine::DestroyImmediate(car);

    GameObject* bike = Box("Bike", Vector3(0, 0.7f, 9), Vector3(0.6f, 1.0f, 2), GameLayers::Vehicle);
    auto* bikeBody = bike->AddComponent<engine::Rigidbody>();
    bikeBody->SetMass(200);
    // The frozen x and z rotations keep a ridden bike upright. They must be gone after the yank so
    // that it can topple over.
    bikeBody->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
    auto* moto = bike->AddComponent<Game::Vehicle::DrivableMotorcycle>();
    GameObject* seat = GameObject::Create("Seat");
    seat->GetTransform()->SetParent(bike->GetTransform(), false);
    auto* driver = seat->AddComponent<Game::Vehicle::DummyDriver>();
    GameObject* rider = GameObject::Create("Rider");
    rider->GetTransform()->SetParent(seat->GetTransform(), false);
    // The rider is seated by hand: a model and the flag that says he is on the vehicle. The checks
    // below expect both the driver gone and this model hidden.
    driver->initedDriverModel = rider;
    driver->driverOnVehicle = true;
    moto->DummyDriver = driver;
    fire(Vector3(0, 0.7f, 9));
    EXPECT_FALSE(driver->HaveDriver());
    EXPECT_FALSE(rider->ActiveSelf());
    EXPECT_EQ(bikeBody->Constraints(), engine::RigidbodyConstraints::None);
    towardPlayer(bikeBody, "motorbike");
}

}  // namespace

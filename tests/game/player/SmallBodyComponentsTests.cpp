// The small components of the body: the wall guard between physics steps, the building
// trigger that puts the player outside, the delayed renderer switch, the cape's cloth restart
// and the skeleton's bone paths.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/character/HumanoidBody.h"
#include "engine/animation/Animator.h"
#include "engine/math/Random.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/GameLayers.h"
#include "game/player/AnimationController.h"
#include "game/player/BipPath.h"
#include "game/player/CloakResetter.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/DontGoTrowBuilding.h"
#include "game/player/RenderAlpha.h"
#include "tests/game/player/HumanBodyFixture.h"
#include "tests/support/ProcessReset.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::GameLayers;
using Game::Character::AnimationController;
using Game::Character::DontGoThroughThings;

// Runs small body components inside a headless engine and checks where bodies, renderers and cloth
// end up after a counted number of steps. The base fixture builds a fresh engine with physics for
// a test, and the derived fixtures add a guarded body, a building with a trigger, or a model with
// a drawn child. Tests place objects, step the engine and then read positions or flags, so the
// step counts are part of what is asserted. Tests that loop over cases in the building scene call
// TearDown and SetUp by hand, which leaves earlier object pointers stale. The last two tests use
// the full body template instead.
class PhysicsScene : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetProcessState();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine_->AddModule(std::make_unique<engine::PhysicsModule>());
        GameLayers::Apply();
    }
    void TearDown() override {
        // The engine goes first, so that its objects are destroyed before the process-wide state
        // they may use is reset.
        engine_.reset();
        testsupport::ResetProcessState();
    }
    // One physics step per frame.
    void Step(int steps = 1) {
        // Each frame lasts exactly one fixed step, so a velocity of d / FixedDeltaTime() moves a
        // body without gravity by d per call.
        for (int i = 0; i < steps; ++i) engine_->Step(engine::Time::FixedDeltaTime());
    }
    // Centre and full size are given, so a wall at x = 5 with width 0.2 has its near face at 4.9.
    // The tests derive their limits from such faces.
    static engine::BoxCollider* Box(const char* name, const Vector3& center, const Vector3& size, int32_t layer,
                                    bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    // A capsule body the size of the player's, origin at the feet, without gravity so that
    // a step's path is exactly its velocity.
    static GameObject* Body(const Vector3& at, bool gravity = false) {
        GameObject* go = GameObject::Create("Body");
        go->SetLayer(GameLayers::Character);
        go->GetTransform()->SetPosition(at);
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        // Half the 1.8 m height, so the capsule spans y = 0 to 1.8 above the origin.
        capsule->SetCenter(Vector3(0, 0.9f, 0));
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(70);
        rb->SetUseGravity(gravity);
        // Without this a contact could tip the capsule over, and the origin would no longer mark
        // the feet.
        rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        go->AddComponent<AnimationController>();
        return go;
    }

    std::unique_ptr<engine::Engine> engine_;
};

// Counts the entries into its trigger, as a pickup or a zone would take them.
class EntryCounter : public engine::Behaviour {
public:
    int entries = 0;
    engine::Collider* last = nullptr;
    Vector3 at;
    void OnTriggerEnter(engine::Collider& other) override {
        ++entries;
        last = &other;
        // The position is copied during the callback, so it stays valid as a reference even if a
        // later callback moves the body.
        at = other.GetTransform()->Position();
    }
};

class WallGuard : public PhysicsScene {
protected:
    // The guard is added last, once the collider, rigidbody and controller are there, and one step
    // at rest lets it take its first reference before a test launches the body.
    void SetUp() override {
        PhysicsScene::SetUp();
        body = Body(Vector3(0, 0, 0));
        rb = body->GetComponent<engine::Rigidbody>();
        controller = body->GetComponent<AnimationController>();
        guard = body->AddComponent<DontGoThroughThings>();
        Step();
    }
    // Ten metres in the coming step.
    void Launch() { rb->SetVelocity(Vector3(10.0f / engine::Time::FixedDeltaTime(), 0, 0)); }

    GameObject* body = nullptr;
    engine::Rigidbody* rb = nullptr;
    AnimationController* controller = nullptr;
    DontGoThroughThings* guard = nullptr;
};

// The smallest half extent of the capsule is its radius, 0.3, and the partial extent is nine
// tenths of that, 0.27. The reference lies 1 m above the feet, so the rays between references run
// at y = 1 and not along the ground.
TEST_F(WallGuard, TakesItsExtentFromTheColliderAndItsReferenceAboveTheFeet) {
    EXPECT_NEAR(guard->minimumExtent, 0.3f, 1e-4f);
    EXPECT_NEAR(guard->partialExtent, 0.27f, 1e-4f);
    EXPECT_EQ(guard->offset, Vector3(0, 1, 0));
    EXPECT_LT(Vector3::Distance(guard->previousPosition, rb->Position() + Vector3(0, 1, 0)), 1e-4f);
}

// Same wall and launch as the airborne case, but with AnimOnGround set. The second step gives the
// guard its chance to correct the crossing, and the body must still be beyond the wall.
TEST_F(WallGuard, OnTheGroundATenMetreStepThroughAWallIsLeftAlone) {
    Box("Wall", Vector3(5, 1, 0), Vector3(0.2f, 10, 10), GameLayers::Walls);
    controller->AnimOnGround = true;
    Launch();
    Step(2);
    EXPECT_GT(rb->Position().x, 9.9f);
}

// The crossing takes one step and its correction the next. The ray meets the near face at x = 4.9,
// and 0.27 back from there is 4.63. At 5 m/s a step of 0.02 s adds at most 0.1, so the body ends
// between 4.63 and 4.73, inside the limits checked.
TEST_F(WallGuard, AnAirborneCrossingIsPutBeforeTheWallWithItsSpeedCut) {
    Box("Wall", Vector3(5, 1, 0), Vector3(0.2f, 10, 10), GameLayers::Walls);
    Launch();
    Step();
    ASSERT_GT(rb->Position().x, 9.9f) << "the step itself passes the thin wall";
    Step();
    // The hit point less partialExtent along the motion, at the raised height; the step
    // after the correction moves it at most 5 m/s x one step on.
    const Vector3 p = rb->Position();
    EXPECT_LT(p.x, 4.9f);
    EXPECT_GT(p.x, 4.9f - 0.27f - 0.01f);
    EXPECT_NEAR(p.y, 1.0f, 0.05f);
    EXPECT_LE(rb->Velocity().Magnitude(), 5.0f + 1e-3f);
    // Further steps show that the remaining speed does not carry the body through after all.
    Step(30);
    EXPECT_LT(rb->Position().x, 4.9f);
}

// A 10 m step clears the 0.2 m zone without overlapping it at either end, so physics alone reports
// no entry. The guard has to deliver it, with the body's own collider as argument, and leave
// position and velocity alone: two steps make 20 m. The five extra steps would expose a repeated
// entry.
TEST_F(WallGuard, ATriggerJumpedOverGetsItsEntryOnceAndTheBodyMovesOn) {
    engine::BoxCollider* zone = Box("Zone", Vector3(5, 1, 0), Vector3(0.2f, 10, 10), GameLayers::Default, true);
    auto* counter = zone->GetGameObject()->AddComponent<EntryCounter>();
    Launch();
    Step(2);
    EXPECT_EQ(counter->entries, 1);
    EXPECT_EQ(counter->last, body->GetComponent<engine::CapsuleCollider>());
    EXPECT_GT(rb->Position().x, 19.9f);
    EXPECT_NEAR(rb->Velocity().x, 10.0f / engine::Time::FixedDeltaTime(), 1e-2f);
    Step(5);
    EXPECT_EQ(counter->entries, 1);
}

TEST_F(WallGuard, AfterAPauseItsFirstStepOnlyTakesANewReference) {
    Box("Wall", Vector3(5, 1, 0), Vector3(0.2f, 10, 10), GameLayers::Walls);
    Box("FarWall", Vector3(15, 1, 0), Vector3(0.2f, 10, 10), GameLayers::Walls);
    // Switched off for 0.5 s, during which the body passes the wall.
    guard->SetEnabled(false);
    // These 24 steps and the launched one below make 25 with the guard off, which is 0.5 s at a
    // step of 0.02 s.
    Step(24);
    Launch();
    Step();
    ASSERT_GT(rb->Position().x, 9.9f);
    rb->SetVelocity(Vector3::Zero());
    guard->SetEnabled(true);
    // The old reference is still near x = 0, so a ray from it to x = 10 would hit the wall at 5
    // and pull the body back. The guard must replace the reference without testing that path.
    Step();
    EXPECT_GT(rb->Position().x, 9.9f) << "the first step after the pause casts no ray";
    // The next one does.
    Launch();
    // From x = 10 the launch passes FarWall, whose near face is at 14.9. The second step puts the
    // body back to 14.9 - 0.27 = 14.63, just above the lower limit of 14.62.
    Step(2);
    EXPECT_LT(rb->Position().x, 14.9f);
    EXPECT_GT(rb->Position().x, 14.9f - 0.28f);
}

TEST_F(WallGuard, SetPrevPostionMovesTheReferenceWithoutTheOffset) {
    Box("Wall", Vector3(5, 1, 0), Vector3(0.2f, 10, 10), GameLayers::Walls);
    // As after a respawn beyond the wall: the path from the old place is not tested.
    rb->SetPosition(Vector3(10, 0, 0));
    // The argument is stored as given, so the caller adds the 1 m offset itself. The call without
    // an argument, further down, takes the bare body position.
    guard->SetPrevPostion(Vector3(10, 1, 0));
    Step();
    EXPECT_GT(rb->Position().x, 9.9f);
    guard->SetPrevPostion();
    EXPECT_LT(Vector3::Distance(guard->previousPosition, rb->Position()), 1e-4f);
}

class BuildingGuard : public PhysicsScene {
protected:
    // A building on the origin with its trigger inside, kept clear of its walls.
    GameObject* Building(const Vector3& size) {
        // Raising the centre by half the height rests the building on y = 0.
        engine::BoxCollider* solid =
            Box("Building", Vector3(0, size.y / 2, 0), size, GameLayers::ComplexStaticObject);
        GameObject* go = solid->GetGameObject();
        auto* inside = go->AddComponent<engine::BoxCollider>();
        // One metre less per axis keeps the trigger half a metre inside each face: a 4 m building
        // gets a 3 m trigger.
        inside->SetSize(size - Vector3(1, 1, 1));
        inside->SetIsTrigger(true);
        // Ahead of the guard: where the body stood when it entered.
        entry = go->AddComponent<EntryCounter>();
        go->AddComponent<Game::Character::DontGoTrowBuilding>();
        return go;
    }
    // A body that got inside the building, at `at`.
    GameObject* Intruder(const Vector3& at, bool player = true) {
        GameObject* go = Body(at, true);
        if (player) go->SetTag(std::string(Game::GameTags::Player));
        return go;
    }
    EntryCounter* entry = nullptr;
};

// Each case runs with eight fixed seeds, so the random choice of direction and distance varies but
// stays repeatable. The terrain top is at y = 0, hence the expected height of 1.
TEST_F(BuildingGuard, ThePlayerLandsOneMetreAboveTerrainFiveToNineMetresAway) {
    struct Case {
        const char* name;
        Vector3 building;
        Vector3 at;
        bool terrainBeyondXOnly;
    };
    // A low building whose roof the probes fly over; a tall one they start inside, so that
    // they meet the terrain under it; terrain only on one side, the rest of the ground on
    // the default layer.
    const Case cases[] = {{"low building", {4, 4, 4}, {0.5f, 0.5f, 0}, false},
                          {"tall building, player near its wall", {12, 30, 12}, {4.5f, 0.5f, 0}, false},
                          {"terrain on one side only", {4, 4, 4}, {0.5f, 0.5f, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int run = 0; run < 8; ++run) {
            // The scene is rebuilt for each run, since the previous player and building would
            // otherwise still be there. The seed is set after the reset so that the reset cannot
            // undo it.
            TearDown();
            PhysicsScene::SetUp();
            engine::Random::InitState(1000 + run);
            if (c.terrainBeyondXOnly) {
                Box("Terrain", Vector3(20, -0.5f, 0), Vector3(32, 1, 60), GameLayers::Terrain);
                Box("Yard", Vector3(-20, -0.5f, 0), Vector3(48, 1, 60), GameLayers::Default);
            } else {
                Box("Terrain", Vector3(0, -0.5f, 0), Vector3(60, 1, 60), GameLayers::Terrain);
            }
            Building(c.building);
            GameObject* player = Intruder(c.at);
            Step();
            ASSERT_EQ(entry->entries, 1);
            const Vector3 p = player->GetTransform()->Position();
            // Distance is taken from the recorded entry point, not from c.at, because the step may
            // have moved the body before the trigger fired.
            const float r = Vector3(p.x - entry->at.x, 0, p.z - entry->at.z).Magnitude();
            EXPECT_NEAR(p.y, 1.0f, 0.05f);
            EXPECT_GE(r, 5.0f - 0.05f);
            EXPECT_LE(r, 9.0f + 0.05f);
            // Whole metres.
            EXPECT_NEAR(r, std::round(r), 0.05f);
            // Distance alone does not prove this. In the tall building, whose half width is 6, a
            // player at x = 4.5 moved 5 m towards -x would stand at -0.5, still inside.
            EXPECT_TRUE(std::fabs(p.x) > c.building.x / 2 || std::fabs(p.z) > c.building.z / 2) << "outside";
            if (c.terrainBeyondXOnly) {
                // Terrain covers x = 4 to 36 and the yard everything below 4, so a landing on the
                // yard side means that the wrong layer was accepted.
                EXPECT_GT(p.x, 4.0f);
            }
        }
    }
}

// The entry count is asserted first, so an unmoved body shows that the guard declined to act and
// not that the trigger never fired.
TEST_F(BuildingGuard, OthersAndAPlayerWithNothingBelowStayWhereTheyAre) {
    struct Case {
        const char* name;
        bool player;
        bool ground;
    };
    const Case cases[] = {{"not the player", false, true}, {"no ground under any probe", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        PhysicsScene::SetUp();
        if (c.ground) Box("Terrain", Vector3(0, -0.5f, 0), Vector3(60, 1, 60), GameLayers::Terrain);
        Building({4, 4, 4});
        GameObject* body = Intruder(Vector3(0.5f, 0.5f, 0), c.player);
        Step();
        ASSERT_EQ(entry->entries, 1);
        const Vector3 p = body->GetTransform()->Position();
        EXPECT_LT(Vector3::Distance(p, entry->at), 1e-4f);
    }
}

// Ground on the default layer alone is still accepted as a fallback, with the same height and
// distance rules as terrain.
TEST_F(BuildingGuard, WithoutTerrainThePlayerEndsOnWhatTheLastProbeHit) {
    Box("Yard", Vector3(0, -0.5f, 0), Vector3(60, 1, 60), GameLayers::Default);
    Building({4, 4, 4});
    GameObject* player = Intruder(Vector3(0.5f, 0.5f, 0));
    Step();
    ASSERT_EQ(entry->entries, 1);
    const Vector3 p = player->GetTransform()->Position();
    const float r = Vector3(p.x - entry->at.x, 0, p.z - entry->at.z).Magnitude();
    EXPECT_NEAR(p.y, 1.0f, 0.05f);
    EXPECT_GE(r, 4.95f);
    EXPECT_LE(r, 9.05f);
}

// A model whose drawn part hangs on an object of its own.
class RenderSwitch : public PhysicsScene {
protected:
    // The renderer sits on a child because hiding deactivates its object; RenderAlpha on the
    // parent keeps running and can finish a delay or show the part again.
    void SetUp() override {
        PhysicsScene::SetUp();
        GameObject* model = GameObject::Create("Model");
        drawn = GameObject::Create("Drawn");
        drawn->GetTransform()->SetParent(model->GetTransform(), false);
        alpha = model->AddComponent<Game::Character::RenderAlpha>();
        alpha->rd.push_back(drawn->AddComponent<engine::MeshRenderer>());
        Frames(1);
    }
    // Frames of 0.02 s, each checked with `check`.
    template <typename F>
    void Frames(int n, F check) {
        for (int i = 0; i < n; ++i) {
            engine_->Step(0.02);
            check();
        }
    }
    void Frames(int n) {
        Frames(n, [] {});
    }
    GameObject* drawn = nullptr;
    Game::Character::RenderAlpha* alpha = nullptr;
};

// The part is still active after 23 frames (0.46 s) and gone after 27 (0.54 s), which brackets the
// delay. Later a show at 0.4 s must cancel the pending hide, so the following 50 frames, a full
// second, are checked one by one.
TEST_F(RenderSwitch, AHideWaitsItsDelayAndAShowCancelsIt) {
    alpha->Hide();
    Frames(23);  // 0.46 s
    EXPECT_TRUE(drawn->ActiveSelf());
    Frames(4);
    EXPECT_FALSE(drawn->ActiveSelf());
    EXPECT_FALSE(alpha->isShow);
    // A hide of hidden parts starts nothing; a show brings them back at once.
    alpha->Hide();
    EXPECT_FALSE(alpha->beginHide);
    alpha->Show();
    EXPECT_TRUE(drawn->ActiveSelf());

    alpha->Hide();
    Frames(20);
    alpha->Show();
    Frames(50, [&] { EXPECT_TRUE(drawn->ActiveSelf()); });
}

// No frames run between the calls, so both changes must take effect at once, without the delay
// that Hide has.
TEST_F(RenderSwitch, AnyAlphaButZeroShowsFully) {
    alpha->AlphaChange(0);
    EXPECT_FALSE(drawn->ActiveSelf());
    alpha->AlphaChange(0.3f);
    EXPECT_TRUE(drawn->ActiveSelf());
    EXPECT_TRUE(alpha->isShow);
}

// With Frames = 3 the cloth is off right on activation and after steps 1, 2 and 3, and on again
// after step 4. The first step lets the initial activation pass, so the one measured is a
// reactivation.
TEST_F(PhysicsScene, TheCapesClothIsOffForItsFramesAfterEachActivation) {
    for (int32_t frames : {1, 3}) {
        SCOPED_TRACE(frames);
        GameObject* cape = GameObject::Create("Cape");
        auto* cloth = cape->AddComponent<engine::Cloth>();
        auto* resetter = cape->AddComponent<Game::Character::CloakResetter>();
        resetter->Frames = frames;
        engine_->Step(1.0 / 60.0);
        cape->SetActive(false);
        engine_->Step(1.0 / 60.0);
        cape->SetActive(true);
        EXPECT_FALSE(cloth->Enabled());
        for (int32_t f = 0; f < frames; ++f) {
            engine_->Step(1.0 / 60.0);
            EXPECT_FALSE(cloth->Enabled()) << "frame " << f;
        }
        engine_->Step(1.0 / 60.0);
        EXPECT_TRUE(cloth->Enabled());
        EXPECT_TRUE(resetter->reseted);
    }
}

// The body template carries the guard and the renderer switch; the switch hides the drawn
// parts and nothing of the skeleton or the animator.
class BodyComponents : public bodytest::HumanBodyTest {};

TEST_F(BodyComponents, EveryBonePathResolvesOnTheSkeleton) {
    GameObject* body = Place(Vector3::Zero())->GetGameObject();
    using B = Game::Character::BipPath;
    for (const char* path : {B::Pelvis, B::LeftHips, B::LeftKnee, B::LeftFoot, B::RightHips, B::RightKnee, B::RightFoot,
                             B::LeftElbow, B::LeftArm, B::RightElbow, B::RightArm, B::MiddleSpine, B::Head}) {
        const engine::Transform* bone = body->GetTransform()->Find(path);
        ASSERT_NE(bone, nullptr) << path;
        const std::string p(path);
        // The found bone must bear the last segment of its path. For a path without a slash, rfind
        // returns npos, and adding 1 wraps to 0, which compares the whole string.
        EXPECT_EQ(bone->GetGameObject()->Name(), p.substr(p.rfind('/') + 1));
    }
}

TEST_F(BodyComponents, TheRenderSwitchHidesTheDrawnPartsOnly) {
    GameObject* body = Place(Vector3::Zero())->GetGameObject();
    ASSERT_NE(body->GetComponent<DontGoThroughThings>(), nullptr);
    auto* alpha = body->GetComponent<Game::Character::RenderAlpha>();
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(alpha->rd.size(), 1u);
    GameObject* drawn = body->GetTransform()->Find(std::string(Content::HumanoidBody::kDrawnPartsName))->GetGameObject();
    EXPECT_EQ(alpha->rd.front()->GetGameObject(), drawn);
    EXPECT_NE(drawn->GetComponent<engine::SkinnedMeshRenderer>(), nullptr);

    alpha->Hide();
    Frames(30);
    EXPECT_FALSE(drawn->ActiveSelf());
    EXPECT_TRUE(body->ActiveSelf());
    // ActiveInHierarchy also covers the parents, so this fails if the switch turned off anything
    // above the skeleton.
    EXPECT_TRUE(body->GetTransform()->Find("metarig")->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(body->GetComponent<engine::Animator>()->IsActiveAndEnabled());
    alpha->Show();
    EXPECT_TRUE(drawn->ActiveSelf());
}

}  // namespace

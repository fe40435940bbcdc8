/*
 * Checks how aiming picks a target, how a camera shot gets its direction, how the crosshair
 * follows a target, and how timed moves and turns finish. The fixture builds a camera, the faction
 * relations and the player as owner; Manager then adds a TargetManager and lets it start. The
 * casting tests send a ray or a camera shot through it and read the returned record before casting
 * again, while the crosshair tests run frames and watch the image and the toggle. The last test
 * needs no TargetManager and counts physics steps instead.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/npc/FactionsManager.h"
#include "game/player/HitEntity.h"
#include "game/player/TargetManager.h"
#include "game/player/Tweener.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "engine/platform/Log.h"
#include "tests/game/core/CoreTestFixture.h"

using engine::GameObject;
using engine::Vector3;
using Game::Character::CastResult;
using Game::Character::HitEntity;
using Game::Character::TargetManager;
using Game::Character::TargetType;
using Game::GlobalComponent::Faction;

namespace {

// The length a cast with range 0 must fall back to. It is larger than the explicit ranges used in
// these tests, so the two can't be confused.
constexpr float kFarClip = 300;

// A gun that is only aimed, never fired.
struct AimedGun : Game::Weapons::RangedWeapon {
    void Attack(HitEntity*) override {}
    void Attack(HitEntity*, const Vector3&) override {}
    void Attack(HitEntity*, HitEntity*) override {}
};

// A holder with a given weapon in hand.
struct Holding : Game::Weapons::WeaponController {
    engine::Handle<Game::Weapons::Weapon> held;
    Game::Weapons::Weapon* CurrentWeapon() const override { return held.Get(); }
};

// Shared scene for the aiming tests. The screen is 1280 by 720, which puts its centre at (640,
// 360), where Manager rests the crosshair. The owner stands at z -3 with a box 1 m deep, so rays
// that start at the origin and go forward don't meet the owner's own body.
class Aiming : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UseDefaultModules();
        Game::GameLayers::Apply();
        engine::Screen::SetSize(1280, 720);
        GameObject* camObject = GameObject::Create("Camera");
        camera = camObject->AddComponent<engine::Camera>();
        camera->SetFarClipPlane(kFarClip);
        // Hostile gangs, friendly mafia.
        GameObject* f = GameObject::Create("FactionsManager");
        // The object stays inactive until the relations are filled in, so they are in place when
        // it becomes active.
        f->SetActive(false);
        f->AddComponent<Game::GlobalComponent::FactionsManager>()->PlayerDefaultRelations = {{Faction::Gang, -10.0f},
                                                                                              {Faction::Mafia, 10.0f}};
        f->SetActive(true);
        owner = Entity("Player", Faction::Player, Vector3(0, 0, -3));
    }
    void TearDown() override {
        // The screen size is global state and would otherwise carry over into tests outside this
        // fixture.
        engine::Screen::Reset();
        CoreTest::TearDown();
    }
    // The box is 1 m deep and centred on the position, so an entity at z 10 has its front face at
    // z 9.5, the distance the casts expect. A test that needs another shape resizes the collider
    // afterwards.
    template <class T = HitEntity>
    T* Entity(const std::string& name, Faction faction, const Vector3& at, int32_t layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 2, 1));
        T* e = go->template AddComponent<T>();
        e->Faction = faction;
        return e;
    }
    // The manager with its crosshair resting at the centre of the screen.
    TargetManager* Manager(bool withCrosshair = true) {
        GameObject* go = GameObject::Create("TargetManager");
        // Camera, crosshair and toggle are assigned while the object is inactive, because start-up
        // already looks at them: without an image, auto aim is switched off.
        go->SetActive(false);
        auto* t = go->AddComponent<TargetManager>();
        t->Camera = camera;
        if (withCrosshair) {
            GameObject* start = GameObject::Create("CrosshairStart");
            engine::RectTransform::Of(start);
            start->GetTransform()->SetPosition(Vector3(640, 360, 0));
            GameObject* cross = GameObject::Create("Crosshair");
            engine::RectTransform::Of(cross);
            cross->GetTransform()->SetPosition(Vector3(640, 360, 0));
            t->CrosshairImage = cross->AddComponent<engine::Image>();
            t->CrosshairStart = engine::RectTransform::Find(start);
            GameObject* toggle = GameObject::Create("AutoAimToggle");
            t->AutoAimToggle = toggle->AddComponent<engine::Toggle>();
            // Starts off, the opposite of the saved default, so a test can see the manager bring
            // the toggle into line.
            t->AutoAimToggle.Get()->SetIsOnWithoutNotify(false);
            engine::Handle<TargetManager> h(t);
            // The listener ignores the new value and just flips the setting. A change of the
            // toggle that notifies therefore flips auto aim, which is why the manager has to
            // update the toggle silently.
            t->AutoAimToggle.Get()->OnValueChanged().AddListener([h](bool) { h.Get()->ChangeAutoAim(); });
        }
        go->SetActive(true);
        Frames(2);  // started, and the first probe run
        return t;
    }

    engine::Camera* camera = nullptr;
    HitEntity* owner = nullptr;
};

TEST_F(Aiming, CastWithRayTellsEnemiesFromWallsSelfDeadAndFriends) {
    TargetManager* t = Manager();
    struct Case {
        const char* name;
        Faction faction;  // NoneFaction with plain = a wall without a damage model
        bool plain, dead, ownerless;
        // Default means something was hit that is not an enemy; None, checked after the table,
        // means the ray met nothing.
        TargetType type;
        bool entitySet;
    };
    // The dead hostile and the friends still appear as HitEntity and only lose the Enemy type,
    // while the wall has no entity at all. The last row repeats the friend without an owner: with
    // no one to compare factions with, the same target becomes an enemy.
    const Case cases[] = {
        {"wall", Faction::NoneFaction, true, false, false, TargetType::Default, false},
        {"hostile", Faction::Gang, false, false, false, TargetType::Enemy, true},
        {"dead hostile", Faction::Gang, false, true, false, TargetType::Default, true},
        {"friend", Faction::Mafia, false, false, false, TargetType::Default, true},
        {"own faction", Faction::Player, false, false, false, TargetType::Default, true},
        // Without an owner nobody is self or friend.
        {"friend, no owner", Faction::Mafia, false, false, true, TargetType::Enemy, true},
    };
    for (const Case& c : cases) {
        GameObject* go;
        if (c.plain) {
            go = GameObject::Create("Wall");
            go->GetTransform()->SetPosition(Vector3(0, 0, 10));
            go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 2, 1));
        } else {
            HitEntity* e = Entity("Target", c.faction, Vector3(0, 0, 10));
            e->Dead = c.dead;
            go = e->GetGameObject();
        }
        const CastResult& r = t->CastWithRay(c.ownerless ? nullptr : owner, engine::Ray(Vector3(0, 0, 0), Vector3::Forward()), 50);
        EXPECT_EQ(r.TargetType, c.type) << c.name;
        EXPECT_EQ(r.HitEntity.Get() != nullptr, c.entitySet) << c.name;
        EXPECT_EQ(r.TargetObject.Get(), go) << c.name;
        EXPECT_NEAR(r.RayLength, 9.5f, 1e-3f) << c.name;
        EXPECT_NEAR(r.HitPosition.z, 9.5f, 1e-3f) << c.name;
        // The targets share one spot, so each must be gone before the next cast or the ray could
        // hit the earlier one.
        engine::DestroyImmediate(go);
    }

    // Nothing on the ray: a full record to the end of the ray; range 0 is the far clip.
    for (float range : {50.0f, 0.0f}) {
        // To the right there is nothing to hit. With range 50 the record ends at (50, 0, 0); with
        // range 0 it ends at the far clip, (300, 0, 0).
        const CastResult& r = t->CastWithRay(owner, engine::Ray(Vector3(0, 0, 0), Vector3::Right()), range);
        const float expected = range > 0 ? range : kFarClip;
        EXPECT_EQ(r.TargetType, TargetType::None);
        EXPECT_EQ(r.TargetObject.Get(), nullptr);
        EXPECT_FLOAT_EQ(r.RayLength, expected);
        EXPECT_NEAR((r.HitPosition - Vector3(expected, 0, 0)).Magnitude(), 0, 1e-3f);
        EXPECT_EQ(r.HitVector, Vector3::Right());
    }

    // The shooter's own body on the ray is hit but never a target.
    const CastResult& self = t->CastWithRay(owner, engine::Ray(Vector3(0, 0, -10), Vector3::Forward()), 50);
    EXPECT_EQ(self.TargetObject.Get(), owner->GetGameObject());
    EXPECT_EQ(self.TargetType, TargetType::Default);
    EXPECT_EQ(self.HitEntity.Get(), nullptr);
}

// The pedestrian belongs to a hostile gang, so it is an enemy by default. With ToExamineVersion
// set it drops to Default unless it is tagged Player, and HitEntity is filled in either way.
TEST_F(Aiming, InReviewModeTrafficIsNeverAnEnemyUnlessItIsThePlayer) {
    TargetManager* t = Manager();
    auto* game = GameObject::Create("GameManager")->AddComponent<Game::GlobalComponent::GameManager>();
    GameObject* traffic = GameObject::Create("TrafficManager");
    traffic->AddComponent<Game::GlobalComponent::TrafficManager>();
    HitEntity* pedestrian = Entity("Pedestrian", Faction::Gang, Vector3(0, 0, 10));
    // Hanging under the TrafficManager object is what makes the pedestrian count as traffic.
    pedestrian->GetTransform()->SetParent(traffic->GetTransform(), true);
    const engine::Ray ray(Vector3::Zero(), Vector3::Forward());
    struct Case {
        bool review;
        const char* tag;
        TargetType type;
    };
    for (const Case& c : {Case{false, "Untagged", TargetType::Enemy}, Case{true, "Untagged", TargetType::Default},
                          Case{true, "Player", TargetType::Enemy}}) {
        // Flag and tag change between casts on the same manager, so both have to be looked up at
        // each cast, not remembered from start-up.
        game->ToExamineVersion = c.review;
        pedestrian->GetGameObject()->SetTag(c.tag);
        const CastResult& r = t->CastWithRay(owner, ray, 50);
        EXPECT_EQ(r.TargetType, c.type) << c.review << " " << c.tag;
        EXPECT_EQ(r.HitEntity.Get(), pedestrian);
    }
}

// A ray that hits a vehicle looks further for a person behind its skin, up to VehiclePierceRange.
// If one is found, HitEntity and HitPosition move to that person, but TargetObject remains the
// car.
TEST_F(Aiming, AShotAtACarHitsADriverWithinFourMetresBehindItsSkin) {
    TargetManager* t = Manager();
    // The car's front face is at z = 18.
    auto* car = Entity<Game::Vehicle::VehicleStatus>("Car", Faction::Gang, Vector3(0, 0, 20),
                                                     Game::GameLayers::Vehicle);
    car->GetComponent<engine::BoxCollider>()->SetSize(Vector3(2, 2, 4));
    // One distance on each side of the limit. At 3 the driver's near face is at z 21, inside the
    // car, which spans 18 to 22, and the driver is hit. At 5 it is at z 23, too far, so the hit
    // stays on the car's face at 18.
    for (float behind : {3.0f, 5.0f}) {
        // A driver 0.2 m deep whose near face lies `behind` metres past the car's face.
        HitEntity* driver = Entity("Driver", Faction::Gang, Vector3(0, 0, 18 + behind + 0.1f),
                                   Game::GameLayers::Character);
        driver->GetComponent<engine::BoxCollider>()->SetSize(Vector3(0.4f, 0.4f, 0.2f));
        const CastResult& r = t->CastWithRay(owner, engine::Ray(Vector3::Zero(), Vector3::Forward()), 100);
        EXPECT_EQ(r.TargetType, TargetType::Enemy) << behind;
        EXPECT_EQ(r.TargetObject.Get(), car->GetGameObject()) << behind;
        if (behind < TargetManager::VehiclePierceRange) {
            EXPECT_EQ(r.HitEntity.Get(), driver);
            EXPECT_NEAR(r.HitPosition.z, 18 + behind, 1e-3f);
        } else {
            EXPECT_EQ(r.HitEntity.Get(), car);
            EXPECT_NEAR(r.HitPosition.z, 18, 1e-3f);
        }
        // The near driver has to go, or it would be hit again in the second round.
        engine::DestroyImmediate(driver->GetGameObject());
    }
}

// A camera shot involves two lines. The hit test follows the camera's ray, while dir, an output
// argument, points from the muzzle to the spot that ray met. The table varies the muzzle and
// checks that only dir reacts.
TEST_F(Aiming, ShotsFromTheCameraAimThroughTheCrosshairAndLeaveFromTheMuzzle) {
    TargetManager* t = Manager();
    GameObject* wall = GameObject::Create("Wall");
    wall->GetTransform()->SetPosition(Vector3(0, 0, 10));
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(40, 40, 0.2f));
    GameObject* gun = GameObject::Create("Gun");
    Game::Weapons::RangedWeapon* weapon = gun->AddComponent<AimedGun>();
    GameObject* muzzle = GameObject::Create("Muzzle");
    weapon->Muzzle = muzzle->GetTransform();
    // At y -1 the owner's hold height works out at world y 0, the start height the humanoid row
    // expects.
    owner->GetTransform()->SetPosition(Vector3(0, -1, 0));
    // The wall is 0.2 m thick and centred at z 10, so its near face, where the camera ray ends, is
    // at z 9.9.
    const Vector3 aim(0, 0, 9.9f);
    struct Case {
        const char* name;
        Vector3 muzzleAt;
        bool ignoreDirection, humanoid, withWeapon;
        Vector3 expectedDir;
    };
    // In the first row dir runs along (-0.5, 0.3, 8.9). In the humanoid row the muzzle's height
    // and forward offset are dropped and the line starts at (0.4, 0, 0). With the muzzle at z 12
    // the line to z 9.9 would point backwards: dir then falls back to the camera's forward, unless
    // IgnoreMuzzleDirection keeps it as it is.
    const Case cases[] = {
        {"muzzle below the eye", {0.5f, -0.3f, 1}, false, false, true, (aim - Vector3(0.5f, -0.3f, 1)).Normalized()},
        // Gun at the hold height on the body's centre plane, at the muzzle's sideways offset.
        {"humanoid hold", {0.4f, 0.6f, 0.5f}, false, true, true, (aim - Vector3(0.4f, 0, 0)).Normalized()},
        {"muzzle past the aim point", {0, 0, 12}, false, false, true, Vector3::Forward()},
        {"backwards kept", {0, 0, 12}, true, false, true, Vector3::Back()},
        {"no gun", {0, 0, 12}, false, false, false, Vector3::Forward()},
    };
    for (const Case& c : cases) {
        muzzle->GetTransform()->SetPosition(c.muzzleAt);
        weapon->IgnoreMuzzleDirection = c.ignoreDirection;
        Vector3 dir;
        const CastResult& r =
            t->ShootFromCamera(owner, Vector3::Zero(), dir, 50, c.withWeapon ? weapon : nullptr, c.humanoid);
        EXPECT_LT((dir - c.expectedDir).Magnitude(), 1e-3f) << c.name << " " << dir;
        // The hit test runs along the camera ray, whatever the muzzle does.
        EXPECT_EQ(r.TargetObject.Get(), wall) << c.name;
        EXPECT_LT((r.HitPosition - aim).Magnitude(), 1e-3f) << c.name;
    }

    // Without a weapon of its own the shot takes the player's gun in hand.
    t->player = owner;
    owner->GetGameObject()->AddComponent<Holding>()->held = weapon;
    muzzle->GetTransform()->SetPosition(Vector3(0.5f, -0.3f, 1));
    {
        Vector3 held;
        t->ShootFromCamera(owner, Vector3::Zero(), held, 50, nullptr, false);
        EXPECT_LT((held - (aim - Vector3(0.5f, -0.3f, 1)).Normalized()).Magnitude(), 1e-3f) << held;
    }

    // Range: at most the given distance; 0 means the far clip.
    wall->GetTransform()->SetPosition(Vector3(0, 0, 200));
    Vector3 dir;
    EXPECT_EQ(t->ShootFromCamera(owner, Vector3::Zero(), dir, 100, weapon, false).TargetType, TargetType::None);
    EXPECT_FLOAT_EQ(t->LastCast().RayLength, 100);
    EXPECT_EQ(t->ShootFromCamera(owner, Vector3::Zero(), dir, 0, weapon, false).TargetObject.Get(), wall);
    weapon->AttackDistance = 150;
    // This overload takes no distance and uses the weapon's AttackDistance as its range.
    EXPECT_EQ(t->ShootFromCamera(owner, Vector3::Zero(), weapon).TargetType, TargetType::None);
    EXPECT_FLOAT_EQ(t->LastCast().RayLength, 150);

    // Scatter bends both rays: a target off the axis only the scattered ray meets is hit.
    wall->GetTransform()->SetPosition(Vector3(0, 0, 10));
    muzzle->GetTransform()->SetPosition(Vector3(0.5f, -0.3f, 1));
    // The scattered ray runs along (0.2, 0, 1), so at z 9 it is at x 1.8, inside the enemy's box
    // from 1.75 to 2.25. The straight ray at x 0 would pass it and reach the wall.
    HitEntity* enemy = Entity("Enemy", Faction::Gang, Vector3(2, 0, 9));
    enemy->GetComponent<engine::BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    const Vector3 scatter(0.2f, 0, 0);
    const CastResult& r = t->ShootFromCamera(owner, scatter, dir, 50, weapon, false);
    EXPECT_EQ(r.HitEntity.Get(), enemy);
    EXPECT_EQ(r.TargetType, TargetType::Enemy);
    EXPECT_LT((r.HitVector - (Vector3::Forward() + scatter).Normalized()).Magnitude(), 1e-4f);
    // For dir the scatter is added to the unit vector from the muzzle to the unscattered aim
    // point, and the sum is normalised again.
    const Vector3 unscattered = (aim - Vector3(0.5f, -0.3f, 1)).Normalized();
    EXPECT_LT((dir - (unscattered + scatter).Normalized()).Magnitude(), 1e-3f);
}

TEST_F(Aiming, TheCrosshairFollowsALivingTargetOnlyWhileAutoAimIsOn) {
    // Created before the manager, so that the first probe, run during start-up, already finds it.
    HitEntity* enemy = Entity("Enemy", Faction::Gang, Vector3(0, 0, 10));
    // Raises the aim point by half a metre. Without it the target would sit on the screen's centre
    // and a crosshair that never moved would pass.
    enemy->SetNPCShootVectorOffset(Vector3(0, 0.5f, 0));
    TargetManager* t = Manager();
    engine::Image* image = t->CrosshairImage.Get();
    const Vector3 rest(640, 360, 0);
    // The probe ran at start; the saved setting defaults to on, the toggle follows silently.
    EXPECT_EQ(t->AutoAimTarget.Get(), enemy->GetTransform());
    EXPECT_TRUE(t->UseAutoAim);
    EXPECT_TRUE(t->AutoAimToggle.Get()->IsOn());
    // The crosshair gets 120 frames to travel, and the check below allows 5 pixels because it may
    // still be closing in.
    Frames(120);
    const Vector3 aimed = camera->WorldToScreenPoint(Vector3(0, 0.5f, 10));
    EXPECT_EQ(image->GetColor(), engine::Color::Red());
    EXPECT_NEAR(image->GetTransform()->Position().y, aimed.y, 5.0f);
    EXPECT_GT(image->GetTransform()->Position().y, rest.y + 10);

    // Off (through the toggle): back at rest in its own colour, the target still found.
    t->AutoAimToggle.Get()->SetIsOn(false);
    EXPECT_FALSE(t->UseAutoAim);
    // The default passed here is true, so false can only come from a stored value: switching the
    // toggle also saves the setting.
    EXPECT_FALSE(Game::GlobalComponent::BaseProfile::ResolveValue<bool>(TargetManager::AutoAimKey, true));
    Frames(60);
    // Compared exactly: the crosshair must end on its resting place, not just approach it.
    EXPECT_EQ(image->GetTransform()->Position(), rest);
    EXPECT_EQ(image->GetColor(), t->CrosshairColor);
    EXPECT_EQ(t->AutoAimTarget.Get(), enemy->GetTransform());

    // On again from code: the toggle shows it without flipping it back.
    t->ChangeAutoAim();
    EXPECT_TRUE(t->UseAutoAim);
    EXPECT_TRUE(t->AutoAimToggle.Get()->IsOn());

    // A dead target is dropped at the next probe; a melee strike hides the crosshair.
    enemy->Dead = true;
    // Probes don't have to run every frame, so the test waits long enough for the next one before
    // expecting the target to be gone.
    Frames(40);
    EXPECT_EQ(t->AutoAimTarget.Get(), nullptr);
    EXPECT_EQ(image->GetColor(), t->CrosshairColor);
    t->HideCrosshair = true;
    Frame();
    EXPECT_FALSE(image->Enabled());
    t->HideCrosshair = false;
    Frame();
    EXPECT_TRUE(image->Enabled());
}

TEST_F(Aiming, WithoutACrosshairImageAutoAimIsOffAndNothingIsProbed) {
    // A valid enemy stands in view, so an empty target proves that no probe ran, not that there
    // was nothing to find.
    Entity("Enemy", Faction::Gang, Vector3(0, 0, 10));
    // The capture must exist before the manager, whose message about the missing image is logged
    // while it starts.
    engine::LogCapture log;
    TargetManager* t = Manager(false);
    Frames(40);
    EXPECT_FALSE(t->UseAutoAim);
    EXPECT_EQ(t->AutoAimTarget.Get(), nullptr);
    EXPECT_TRUE(log.Contains("Crosshair Image is not set!"));
}

using Game::Character::CharacterController::Tweener;

// Timed moves advance once per physics step. A duration of 1 takes 50 steps, and a duration of 0
// completes on the first step that handles it.
TEST_F(Aiming, TweensReachTheirGoalOnTheirLastStepAndCallBackOnce) {
    Tweener* tweener = Tweener::Instance();
    ASSERT_NE(tweener, nullptr);
    EXPECT_EQ(tweener->GetTransform()->Parent()->GetGameObject()->Name(), "GameCamera");
    EXPECT_EQ(Tweener::Instance(), tweener);

    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    // The callbacks hold references to these counters, so the tweens have to finish before the
    // test returns. step is declared here, outside the loop, so that a callback can record when it
    // ran.
    int aDone = 0, bDone = 0, laterDone = 0, aDoneAtStep = 0, step = 0;
    tweener->MoveTo(a->GetTransform(), Vector3(0, 0, 10), 1, [&] {
        ++aDone;
        aDoneAtStep = step;
        // Added from a finish call: it runs from the next step.
        tweener->MoveTo(b->GetTransform(), Vector3(5, 0, 0), 0, [&] { ++laterDone; });
    });
    // This turns the same object that is moved later, but it is finished after step 1, long before
    // that move is added.
    tweener->RotateTo(b->GetTransform(), engine::Quaternion::Euler(0, 90, 0), 0, [&] { ++bDone; });
    // Ten steps more than the long move needs, which leaves room for the follow-up move and would
    // reveal a callback that ran twice.
    for (step = 1; step <= 60; ++step) {
        FixedSteps(1);
        if (step == 1) {
            EXPECT_EQ(bDone, 1);
            EXPECT_LT(engine::Quaternion::Angle(b->GetTransform()->Rotation(), engine::Quaternion::Euler(0, 90, 0)), 1e-3f);
        }
        if (step == 25) {
            // Progress is linear: after 25 of 50 steps the object has covered half of the 10 m.
            EXPECT_NEAR(a->GetTransform()->Position().z, 5, 1e-3f);
        }
        if (step == 50) {
            // The long move finishes in this step and its callback adds the next one, which must
            // wait for step 51 even though its duration is 0.
            EXPECT_EQ(laterDone, 0);
        }
    }
    EXPECT_EQ(aDone, 1);
    EXPECT_EQ(aDoneAtStep, 50);
    // Exact equality: the last step has to land on the goal itself, without rounding left over
    // from adding up small moves.
    EXPECT_EQ(a->GetTransform()->Position(), Vector3(0, 0, 10));
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(laterDone, 1);
    EXPECT_EQ(b->GetTransform()->Position(), Vector3(5, 0, 0));
    // Finished tweens must also leave the running list, including the one added from a callback.
    EXPECT_EQ(tweener->RunningCount(), 0u);
}

}  // namespace

/*
 * Puts cars from the object pool through entry, driving, collisions, water, paint, despawn and
 * return, and checks the state each step leaves behind. The fixture registers templates by name;
 * the tests take copies through the pool, set some public fields by hand, and then either call one
 * method directly or let the engine step until the car acts by itself. A test's cases share the
 * pool, the journal and whatever managers the test creates, so counters are compared with a value
 * read beforehand. The order that matters most is that of driving: Drive takes a controller,
 * GetOut lets go of it at once, and the get-out event and the parking wait for that controller's
 * clean-up.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/object/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "game/camera/IgnoreCollision.h"
#include "game/core/SectorManager.h"
#include "game/economy/StatsManager.h"
#include "game/npc/DriverStatus.h"
#include "game/player/HitEffects.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/Transformer.h"
#include "game/vehicles/VehicleDoorSound.h"
#include "tests/game/vehicles/VehicleTestKit.h"
#include "tests/support/AllocationCounter.h"

namespace cartest {
namespace {

using Game::Character::DamageType;
using Game::GlobalComponent::Faction;
using Game::NPC::DriverStatus;

// Valid as template names just between SetUp, which registers them, and TearDown, which takes them
// out again.
constexpr const char* kTransformerCar = "Prefab/Test/TransformerCar";
constexpr const char* kCarWithoutSource = "Prefab/Test/CarWithoutSource";

// Adds to CarTest three templates and the helpers that several tests share. Tests that need a
// further template register it in their own body and unregister it there too.
class VehicleTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        // The journal is compared as a whole list in the driving test, so entries from an earlier
        // test would make it fail.
        Journal().clear();
        engine::Templates::Register(kHeldController, [](GameObject& root) { root.AddComponent<HeldController>(); });
        engine::Templates::Register(kTransformerCar, [](GameObject& root) {
            BuildCar(root);
            root.AddComponent<Game::Vehicle::Transformer>();
        });
        // An ordinary car minus the VehicleSource on its "Source" child. BuildCar must run first,
        // since it makes that child. The child itself and its collider stay.
        engine::Templates::Register(kCarWithoutSource, [](GameObject& root) {
            BuildCar(root);
            engine::GameObject* source = root.GetTransform()->Find("Source")->GetGameObject();
            // Destroyed at once and not at the end of a frame, so that the template is already
            // without it when the first copy is made.
            engine::DestroyImmediate(source->GetComponent<VehicleSource>());
        });
    }
    void TearDown() override {
        // The names go before the base class tears down, in the reverse order of SetUp. A template
        // added there needs its name in this list too.
        for (const char* n : {kHeldController, kTransformerCar, kCarWithoutSource}) engine::Templates::Unregister(n);
        CarTest::TearDown();
    }
    // The pool is asked by the template's DrivableCar component, and the copy's own DrivableCar
    // comes back. The name must be registered, because the template is dereferenced without a
    // check.
    DrivableCar* TakeFrom(const char* name, const Vector3& at) {
        return pool->GetFromPool<DrivableCar>(engine::Templates::Get(name).Get()->GetComponent<DrivableCar>(), at,
                                              Quaternion::Identity());
    }
    // A car whose driving controller keeps its clean-up waiting.
    DrivableCar* HeldCar(const Vector3& at = Vector3::Zero()) {
        DrivableCar* car = TakeCar(at);
        // Set on this one copy after it left the pool, which is early enough: the controller is
        // taken in Drive, not when the car is. The car template keeps its own controller.
        car->VehicleControllerPrefab = engine::Templates::Get(kHeldController);
        return car;
    }
    // Null both when nobody drives and when the controller is of another type, so tests assert on
    // the result before they use it.
    static HeldController* Held(DrivableVehicle* car) { return dynamic_cast<HeldController*>(car->Controller()); }
    // The player's body, switched off: the tests drive for it.
    Game::Character::Player* Driver(Faction faction = Faction::Player) {
        // Each call makes a new player. The faction is the part the driving test looks for later,
        // copied to the car's status.
        auto* player = GameObject::Create("Player")->AddComponent<Game::Character::Player>();
        player->SetEnabled(false);
        player->Faction = faction;
        return player;
    }
    // OnWheels and Parked are not each other's negation. With both objects active, or neither,
    // both answer false, so a half-finished switch between wheels and substrate fails whichever
    // one a test expects.
    static bool OnWheels(DrivableVehicle* car) {
        return car->Wheels.Get()->ActiveSelf() && !car->VehicleSubstrateColider.Get()->ActiveSelf();
    }
    static bool Parked(DrivableVehicle* car) {
        return !car->Wheels.Get()->ActiveSelf() && car->VehicleSubstrateColider.Get()->ActiveSelf();
    }
    // The pool counts vacant copies under the name of the template's root object, which need not
    // be the path the template is registered by.
    int32_t Vacant(const char* templateName) const {
        return pool->VacantCount(engine::Templates::Get(templateName).Get()->Name());
    }
    // The box is centred on the object, so a wall that stands on the ground needs its y at half
    // its height: size 2 goes with y = 1. It has no rigidbody unless the caller adds one.
    static GameObject* Wall(const Vector3& at, const Vector3& size, int32_t layer) {
        GameObject* go = GameObject::Create("Wall");
        go->GetTransform()->SetPosition(at);
        BoxOn(go, Vector3::Zero(), size, layer);
        return go;
    }
};

// --- entry ---------------------------------------------------------------------------------

TEST_F(VehicleTest, EntryNeedsASpeedBelowTwentyAnOpenDoorAndDryFeet) {
    // The limit is strict and goes by the speed's size: 19.9 lets the player in, 20 and -20 do
    // not. A transformer's car form refuses at each speed tried, standing included.
    struct Case {
        const char* name;
        const char* car;
        float speed;
        bool deepInWater;
        bool enter;
    };
    const Case cases[] = {
        {"standing", kCar, 0, false, true},
        {"at 19.9", kCar, 19.9f, false, true},
        {"at 20", kCar, 20, false, false},
        {"at 20 backwards", kCar, -20, false, false},
        {"deep in water", kCar, 0, true, false},
        {"a transformer's car form standing", kTransformerCar, 0, false, false},
        {"a transformer's car form at 19.9", kTransformerCar, 19.9f, false, false},
    };
    // Cars stand 10 apart so that those of earlier cases, which stay in the scene, do not touch
    // the new one.
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivableCar* car = TakeFrom(c.car, Vector3(x += 10, 0, 0));
        ASSERT_NE(car, nullptr);
        // Compares addresses, not text. This works because the table holds the very constants
        // declared above; a literal with the same letters might compare unequal.
        EXPECT_EQ(car->IsTransformer(), c.car == kTransformerCar);
        // Along the car's own forward axis, so that a negative speed means rolling backwards.
        car->MainRigidbody()->SetVelocity(car->GetTransform()->Forward() * c.speed);
        car->DeepInWater = c.deepInWater;
        EXPECT_EQ(car->IsAbleToEnter(), c.enter);
    }
}

// While a crew leaves by a door the car waits half the door time before it can be entered;
// the door's model data goes back to the pool at the end, and the parked model comes back.
TEST_F(VehicleTest, ADoorOpeningHoldsTheCarForHalfTheDoorTime) {
    DrivableCar* car = TakeCar();
    auto* prefab = dynamic_cast<CarSpecific*>(car->VehicleSpecificPrefab.Get());
    ASSERT_NE(prefab, nullptr);
    // Read from the prefab and not written as a number, so that the waits below follow the data if
    // the animation's length changes.
    const float doorTime = prefab->GetOutAnimationTime;
    const int32_t vacant = Vacant(kCarSpecific);
    // The lock starts with the call itself: without any time passing the car refuses entry and has
    // swapped its parked model for the detailed one.
    car->OpenVehicleDoor(Game::Vehicle::VehicleDoor::LeftDoor, false);
    EXPECT_TRUE(car->WhileDoorOpenLock());
    EXPECT_FALSE(car->IsAbleToEnter());
    EXPECT_FALSE(car->SimpleModel.Get()->ActiveSelf());
    auto* held = car->GetComponentInChildren<CarSpecific>();
    ASSERT_NE(held, nullptr) << "the model data rides under the body";
    // A second door while one is open takes no second copy.
    car->OpenVehicleDoor(Game::Vehicle::VehicleDoor::RightDoor, false);
    EXPECT_EQ(car->GetComponentsInChildren<CarSpecific>().size(), 1u);

    // The waits add up around the two moments that matter. For a door time of 3 they reach 1.4,
    // just before the half, then 1.6, just after it, and at last 3.1, when the whole door time has
    // passed.
    Advance(doorTime / 2 - 0.1f);
    EXPECT_FALSE(car->IsAbleToEnter());
    Advance(0.2f);
    EXPECT_TRUE(car->IsAbleToEnter());
    // The car can be entered again from the half on, but the model data stays until the full door
    // time.
    EXPECT_NE(car->GetComponentInChildren<CarSpecific>(), nullptr);
    Advance(doorTime / 2);
    EXPECT_EQ(car->GetComponentInChildren<CarSpecific>(), nullptr);
    // At least as many as before, not exactly as many: had the pool been forced to make a fresh
    // copy, its return would leave one more vacant than at the start.
    EXPECT_GE(Vacant(kCarSpecific), vacant);
    EXPECT_TRUE(car->SimpleModel.Get()->ActiveSelf());
}

// --- exits ---------------------------------------------------------------------------------

TEST_F(VehicleTest, TheExitSideFollowsThePointAndNamesADoor) {
    // Turned a quarter, so the car's right points along -z.
    DrivableCar* car = TakeCar(Vector3(5, 0, 5), Quaternion::Euler(0, 90, 0));
    // With a yaw of 90 the car's forward is +x. A method that used world axes instead of the car's
    // own would pick wrong sides here, which an unturned car would not show.
    const engine::Transform* t = car->GetTransform();
    const Vector3 right = t->Right();
    // onTheLeft is the answer expected from PointOnTheLeft. That answer is true for offsets along
    // the transform's right axis and false for the opposite side.
    struct Case {
        const char* name;
        Vector3 offset;
        bool onTheLeft;
    };
    // The sideways part alone decides, however small. Three ahead and 0.1 along the right axis
    // still counts as that side, since the forward part adds nothing to it.
    const Case cases[] = {
        {"beside the right axis", right * 2, true},
        {"beside the other side", -right * 2, false},
        {"ahead, a little to the right", t->Forward() * 3 + right * 0.1f, true},
        {"behind, a little to the other side", -t->Forward() * 3 - right * 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool side = car->PointOnTheLeft(t->Position() + c.offset);
        EXPECT_EQ(side, c.onTheLeft);
        const Vector3 exit = car->GetExitPosition(side);
        // The answer also picks the entry point: true stands for index 1 and false for index 0.
        // The point is local to the car, so it turns and moves with it.
        const Vector3 expected = t->TransformPoint(kEnterFrom[side ? 1 : 0]);
        EXPECT_NEAR((exit - expected).Magnitude(), 0, 1e-4f);
    }
    // Without its points the vehicle's own position stands in.
    car->VehiclePoints.EnterFromPositions.clear();
    EXPECT_NEAR((car->GetExitPosition(true) - t->Position()).Magnitude(), 0, 1e-4f);
}

// Sides are tried in a fixed order: left, then right, then up. The result says whether the left
// door was blocked, not whether an exit was found, so a wall on the right alone gives false and
// the left offset.
TEST_F(VehicleTest, ABlockedDoorSendsTheDriverToTheOtherSideOrOverTheRoof) {
    // The driver's own layer, Character, is not in this mask, so his capsule does not block his
    // own exit.
    const int32_t blockers = GameLayers::Mask({GameLayers::SimpleStaticObject, GameLayers::BigDynamic});
    struct Case {
        const char* name;
        bool leftWall, rightWall, overDriver, horizontalOnly;
        bool blocked;
        // Unscoped and inside Case, so the table can write Case::Left and the check below can
        // compare c.exit with the same names.
        enum { Left, Right, Up } exit;
    };
    // The last two rows have the same beam. With horizontalOnly the space over the driver is not
    // looked at, so the left side stays free; without it the beam alone sends him to the right.
    const Case cases[] = {
        {"both sides free", false, false, false, false, false, Case::Left},
        {"a wall on the left", true, false, false, false, true, Case::Right},
        {"walls on both sides", true, true, false, false, true, Case::Up},
        {"a wall on the right only", false, true, false, false, false, Case::Left},
        {"something over the driver", false, false, true, false, true, Case::Right},
        {"something over the driver, sides only", false, false, true, true, false, Case::Left},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turned a little, so that the probes follow the car's own axes.
        DrivableCar* car = TakeCar(Vector3(0, 0, z += 20), Quaternion::Euler(0, 30, 0));
        // Walls and driver are placed in the car's own space through TransformPoint, so the layout
        // stays the same under the 30 degree turn.
        const engine::Transform* t = car->GetTransform();
        const Quaternion turn = t->Rotation();
        // Local x runs from -1.4 to -1.2, beside the left door, and y from 0 to 1.6. At 6 long the
        // wall leaves no gap ahead or behind that a probe could slip through.
        if (c.leftWall) Wall(t->TransformPoint(Vector3(-1.3f, 0.8f, 0)), Vector3(0.2f, 1.6f, 6), GameLayers::SimpleStaticObject)
                            ->GetTransform()->SetRotation(turn);
        if (c.rightWall) Wall(t->TransformPoint(Vector3(1.3f, 0.8f, 0)), Vector3(0.2f, 1.6f, 6), GameLayers::SimpleStaticObject)
                             ->GetTransform()->SetRotation(turn);
        // The driver stands at the left door; a beam crosses above his waist, over the side probes.
        GameObject* driver = GameObject::Create("Driver");
        driver->GetTransform()->SetPosition(t->TransformPoint(kEnterFrom[0]));
        auto* capsule = driver->AddComponent<engine::CapsuleCollider>();
        // Height 1.8 about a centre of 0.9 puts the capsule's foot at the driver's origin, so he
        // stands with his feet on the entry point.
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.3f);
        capsule->SetCenter(Vector3(0, 0.9f, 0));
        driver->SetLayer(GameLayers::Character);
        // The beam fills heights 1.25 to 1.45 above the driver's feet, which lies within his 1.8
        // of height. It is 1 wide, so it covers him without reaching the right side of the car.
        if (c.overDriver) Wall(driver->GetTransform()->Position() + Vector3(0, 1.35f, 0), Vector3(1, 0.2f, 1),
                               GameLayers::SimpleStaticObject);
        Vector3 offset;
        EXPECT_EQ(car->IsDoorBlockedOffset(blockers, driver, offset, c.horizontalOnly), c.blocked);
        // The offset is a world direction and not a position: sideways along the car's own right
        // axis, but straight up in world space for the roof.
        const Vector3 expected = c.exit == Case::Left    ? -t->Right() * CarSpec::ExitSide
                                 : c.exit == Case::Right ? t->Right() * CarSpec::ExitSide
                                                         : Vector3(0, car->ExitUpMinDistance, 0);
        EXPECT_NEAR((offset - expected).Magnitude(), 0, 1e-4f);
    }
}

// --- collision damage and sounds -----------------------------------------------------------

TEST_F(VehicleTest, CollisionsDamageByTheImpactsSizeWhatTheyHit) {
    struct Case {
        const char* name;
        int32_t layer;
        float impact;
        bool damagingFromCollision;
        float ownDamage, otherCarDamage;
        // Hits the other car on its "Source" child instead of its "Body". The damage must reach
        // the same status by either collider.
        bool viaOtherSourceBox = false;
    };
    // DamagingFromCollision shields just the car it is set on: the wall at 9 then does nothing,
    // yet the other car still loses 80.
    const Case cases[] = {
        {"a wall at 6.9", GameLayers::Walls, 6.9f, true, 0, 0},
        {"a wall at 7", GameLayers::Walls, 7, true, 70, 0},
        {"a wall at -7", GameLayers::Walls, -7, true, 70, 0},
        {"a wall at -9.5", GameLayers::Walls, -9.5f, true, 95, 0},
        {"a building", GameLayers::ComplexStaticObject, 8, true, 80, 0},
        {"a kerb", GameLayers::SimpleStaticObject, 8, true, 80, 0},
        {"the ground", GameLayers::Terrain, 8, true, 80, 0},
        {"a wall, not damaging", GameLayers::Walls, 9, false, 0, 0},
        {"another car", GameLayers::BigDynamic, 8, true, 0, 80},
        {"another car at -8", GameLayers::BigDynamic, -8, true, 0, 80},
        {"another car at 6", GameLayers::BigDynamic, 6, true, 0, 0},
        {"another car by its source box", GameLayers::BigDynamic, 8, true, 0, 80, true},
        {"another car, not damaging", GameLayers::BigDynamic, 8, false, 0, 80},
        {"a thing on Default", GameLayers::Default, 9, true, 0, 0},
        {"a person", GameLayers::Character, 9, true, 0, 0},
    };
    // One seat serves each case, so a hit credited to anybody else shows up as a different owner.
    auto* seat = Seat(nullptr);
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivableCar* car = TakeCar(Vector3(x += 10, 0, 0));
        car->DamagingFromCollision = c.damagingFromCollision;
        car->CurrentDriver = seat;
        VehicleStatus* own = car->GetVehicleStatus();
        ASSERT_NE(own, nullptr);
        DrivableCar* other = nullptr;
        engine::Collider* hit = nullptr;
        if (c.layer == GameLayers::BigDynamic) {
            // Set 30 away because the physics has no part in this test. The contact below is made
            // by hand, and from the other car it needs just the collider.
            other = TakeCar(Vector3(x, 0, 30));
            const char* part = c.viaOtherSourceBox ? "Source" : "Body";
            hit = other->GetTransform()->Find(part)->GetGameObject()->GetComponent<engine::Collider>();
        } else {
            hit = Wall(Vector3(x, 1, 3), Vector3(2, 2, 0.5f), c.layer)->GetComponent<engine::Collider>();
        }
        // Written out from the car's position, as the direction of the other car's hit is computed
        // from this very offset.
        const Vector3 at = car->GetTransform()->Position() + Vector3(0, 0.8f, 2.1f);
        car->OnCollisionEnter(Contact(hit, at, Vector3(0, 0, -1), c.impact));
        EXPECT_FLOAT_EQ(own->Health.Max - own->Health.Current, c.ownDamage);
        if (c.ownDamage > 0) {
            EXPECT_EQ(own->LastDamageType, DamageType::Collision);
            EXPECT_EQ(own->LastHitOwner.Get(), seat) << "credited to the driver";
            // The car's own hit takes the contact normal as its direction.
            EXPECT_NEAR((own->LastHitVector - Vector3(0, 0, -1)).Magnitude(), 0, 1e-4f);
        }
        if (other) {
            VehicleStatus* theirs = other->GetVehicleStatus();
            EXPECT_FLOAT_EQ(theirs->Health.Max - theirs->Health.Current, c.otherCarDamage);
            if (c.otherCarDamage > 0) {
                EXPECT_EQ(theirs->LastHitOwner.Get(), seat);
                // For the other car the direction runs from the striking car's position to the
                // contact point. The offset (0, 0.8, 2.1) is about 2.25 long, which gives roughly
                // (0, 0.36, 0.93) and not the contact normal.
                EXPECT_NEAR((theirs->LastHitVector - (at - car->GetTransform()->Position()).Normalized()).Magnitude(), 0,
                            1e-4f);
            }
        }
    }
}

// Driven into a wall by the physics itself, whatever its sign convention, the car is hurt.
TEST_F(VehicleTest, ACarDrivenIntoAWallIsHurt) {
    // The contacts here come from the engine and not from the Contact helper, so the sign and size
    // of the impact are whatever the solver reports.
    DrivableCar* car = TakeCar();
    Wall(Vector3(0, 1, 6), Vector3(8, 2, 0.5f), GameLayers::Walls);
    // Lets the car settle on the ground first. The check after it makes sure that settling cost no
    // health, so that the loss measured later is the wall's doing.
    Frames(10);
    VehicleStatus* own = car->GetVehicleStatus();
    ASSERT_FLOAT_EQ(own->Health.Current, own->Health.Max);
    // Enough health that the crash cannot use it up, whatever size of impact the physics reports.
    // Both values are set, as the loss is measured as their difference.
    own->Health.Max = own->Health.Current = 10000;
    car->MainRigidbody()->SetVelocity(Vector3(0, 0, 15));
    Frames(40);
    EXPECT_GT(own->Health.Max - own->Health.Current, 0);
    // The wall's near face is at z = 5.75. A car still below 4 was stopped in front of it and did
    // not tunnel through.
    EXPECT_LT(car->GetTransform()->Position().z, 4);
}

// The layer picks the usual sound and the impact can raise it: at 30 and above, static things,
// cars and props all give StrongCarHit. Below that each group has its own lower limit: 8 for
// people and cars, 3 for small props, while walls sound even at 1. The ground is silent even at
// 40.
TEST_F(VehicleTest, CollisionSoundsGoByWhatWasHitAndHowHard) {
    CountedSounds sounds;
    auto* player = Make<Game::Character::Human>("PlayerBody");
    // The body must be known as the player before the robot case, where IsTransformer is read from
    // it.
    SetPlayer(player);
    struct Case {
        const char* name;
        int32_t layer;
        float impact;
        TypeOfSound sound;
        // Needs two things in the loop below: the flag on the player's body and the Player tag on
        // what was hit.
        bool transformerPlayer = false;
        bool damagingFromCollision = true;
    };
    // A car that takes no damage from collisions still sounds, so the flag must not end the
    // handling of a contact early.
    const Case cases[] = {
        {"the ground, hard", GameLayers::Terrain, 40, TypeOfSound::None},
        {"a person at 7", GameLayers::Character, 7, TypeOfSound::None},
        {"a person at 8", GameLayers::Character, 8, TypeOfSound::CarHitHuman},
        {"a person at -8", GameLayers::Character, -8, TypeOfSound::CarHitHuman},
        {"the robot player at 8", GameLayers::Character, 8, TypeOfSound::CarHitCar, true},
        {"a wall at 1", GameLayers::Walls, 1, TypeOfSound::CarHit},
        {"a wall at 29", GameLayers::Walls, 29, TypeOfSound::CarHit},
        {"a wall at 30", GameLayers::Walls, 30, TypeOfSound::StrongCarHit},
        {"a wall at 12, not damaging", GameLayers::Walls, 12, TypeOfSound::CarHit, false, false},
        {"a building", GameLayers::ComplexStaticObject, 5, TypeOfSound::CarHit},
        {"a kerb", GameLayers::SimpleStaticObject, 5, TypeOfSound::CarHit},
        {"a lamp post in the air", GameLayers::FlyingObstacles, 31, TypeOfSound::StrongCarHit},
        {"a car at 7", GameLayers::BigDynamic, 7, TypeOfSound::None},
        {"a car at 8", GameLayers::BigDynamic, 8, TypeOfSound::CarHitCar},
        {"a car at 30", GameLayers::BigDynamic, 30, TypeOfSound::StrongCarHit},
        {"a thing on Default at 1", GameLayers::Default, 1, TypeOfSound::CarHitCar},
        {"a thing on Default at 40", GameLayers::Default, 40, TypeOfSound::StrongCarHit},
        {"a fixed small prop at 2", GameLayers::SmallDynamic, 2, TypeOfSound::None},
        {"a fixed small prop at 3", GameLayers::SmallDynamic, 3, TypeOfSound::CarHit},
        {"a fixed small prop at 35", GameLayers::SmallDynamic, 35, TypeOfSound::StrongCarHit},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivableCar* car = TakeCar(Vector3(x += 10, 0, 0));
        car->DamagingFromCollision = c.damagingFromCollision;
        // Written in each case, false included, since the one player serves the whole table and
        // would otherwise stay a robot after that row.
        player->IsTransformer = c.transformerPlayer;
        GameObject* thing = Wall(Vector3(x, 1, 3), Vector3(2, 2, 0.5f), c.layer);
        if (c.transformerPlayer) thing->SetTag(std::string(Game::GameTags::Player));
        // Past the small-prop cooldown a fresh car starts with.
        Advance(0.6f);
        // The counts run on through all cases, so each case compares against its own starting
        // values.
        const int before[4] = {sounds.Played(CountedSounds::Kinds[0]), sounds.Played(CountedSounds::Kinds[1]),
                               sounds.Played(CountedSounds::Kinds[2]), sounds.Played(CountedSounds::Kinds[3])};
        car->OnCollisionEnter(Contact(thing->GetComponent<engine::Collider>(),
                                      car->GetTransform()->Position() + Vector3(0, 1, 2), Vector3(0, 0, -1), c.impact));
        // Checks each of the four kinds and not just the expected one, so that a hit which plays
        // two sounds fails as well.
        for (int k = 0; k < 4; ++k) {
            const TypeOfSound kind = CountedSounds::Kinds[k];
            EXPECT_EQ(sounds.Played(kind) - before[k], kind == c.sound ? 1 : 0) << Game::GlobalComponent::ToString(kind);
        }
    }
}

// Props under 5 kg sound as a soft knock, at most once per cooldown: it restarts at 1 and
// falls by 2 a second, so a prop rattling against the car every step sounds every half second.
// Heavier props make no sound.
TEST_F(VehicleTest, LightPropsKnockOncePerCooldownAndHeavyOnesAreSilent) {
    CountedSounds sounds;
    struct Case {
        const char* name;
        float mass;
        int sounds;
    };
    const Case cases[] = {{"a 2 kg bin", 2, 4}, {"a 5 kg crate", 5, 0}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivableCar* car = TakeCar(Vector3(x += 10, 0, 0));
        // At y = 3 the prop hangs clear of the car, so the contacts counted are those handed to
        // Effects below and none from the physics.
        GameObject* prop = Wall(Vector3(x, 3, 3), Vector3(0.4f, 0.4f, 0.4f), GameLayers::SmallDynamic);
        auto* body = prop->AddComponent<engine::Rigidbody>();
        body->SetMass(c.mass);
        // Kinematic, so that it does not fall onto the car while the steps run.
        body->SetIsKinematic(true);
        const int before = sounds.Played(TypeOfSound::CarHitHuman);
        std::vector<float> times;
        const float start = engine::Time::GetTime();
        // The steps inside the loop move the clock. Effects is called before each step, much as a
        // prop that rattles without a pause would report itself.
        while (engine::Time::GetTime() < start + 2.1f) {
            const int n = sounds.Played(TypeOfSound::CarHitHuman);
            car->Effects(Contact(prop->GetComponent<engine::Collider>(), prop->GetTransform()->Position(),
                                 Vector3(0, 0, -1), 4, body));
            // Recorded from the change in the count, which ties each sound to the call that made
            // it.
            if (sounds.Played(TypeOfSound::CarHitHuman) > n) times.push_back(engine::Time::GetTime() - start);
            FixedSteps(1);
        }
        EXPECT_EQ(sounds.Played(TypeOfSound::CarHitHuman) - before, c.sounds);
        // Both sides are totals since the start of the test, so the comparison also holds in the
        // second case.
        EXPECT_EQ(sounds.PlayedAll(), sounds.Played(TypeOfSound::CarHitHuman)) << "no other kind";
        // The tolerance is there because the cooldown can run out between two steps, and the knock
        // then waits for the next one.
        for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.5f, 0.03f);
        if (!times.empty()) {
            EXPECT_NEAR(times[0], 0.5f, 0.03f) << "a fresh car starts cooling down";
        }
    }
}

// --- despawn -------------------------------------------------------------------------------

TEST_F(VehicleTest, AVehicleOutsideTheActiveSectorsGoesAtItsSlowCheckUnlessSomethingKeepsIt) {
    // Supplies the active sectors against which the cars compare their positions.
    GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
    auto* player = Make<Game::Character::Human>("PlayerBody");
    // The defaults describe a car that does go: far off, empty and untagged. Each row then names
    // just what differs from that.
    struct Case {
        const char* name;
        const char* car = kCar;
        bool far = true;
        bool task = false;
        bool playerDrives = false;
        bool npcDrives = false;
        std::string_view tag = Game::GameTags::Untagged;
        bool removed = true;
    };
    // Order matters, as the end of the test picks cars 2, 3 and 7 by index. An NPC at the wheel
    // does not keep a car, whereas the player does.
    const Case cases[] = {
        {.name = "far away"},
        {.name = "far away with an NPC at the wheel", .npcDrives = true},
        {.name = "in an active sector", .far = false, .removed = false},
        {.name = "a quest vehicle", .task = true, .removed = false},
        {.name = "the player's", .playerDrives = true, .removed = false},
        {.name = "a racer", .tag = Game::GameTags::Racer, .removed = false},
        {.name = "the player's racer", .tag = Game::GameTags::PlayerRacer, .removed = false},
        {.name = "without a source box", .car = kCarWithoutSource, .removed = false},
    };
    std::vector<DrivableCar*> cars;
    float x = 0;
    for (const Case& c : cases) {
        // Far cars start at (410, 0, 400) and near ones close to the origin, with x growing by 10
        // for each so that no two overlap.
        DrivableCar* car = TakeFrom(c.car, c.far ? Vector3(400 + (x += 10), 0, 400) : Vector3(x += 10, 0, 0));
        car->TaskVehile = c.task;
        // The two kinds of seat differ in whom they belong to: the player's body or nobody. The
        // car tells its driver's kind by that.
        if (c.playerDrives) car->CurrentDriver = Seat(player);
        if (c.npcDrives) car->CurrentDriver = Seat(nullptr);
        car->GetGameObject()->SetTag(std::string(c.tag));
        cars.push_back(car);
    }
    // The check runs at the first physics step, then every ten seconds.
    FixedSteps(2);
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Removal shows in two ways: the object is inactive, and the pool no longer lists it as
        // handed out.
        EXPECT_EQ(!cars[i]->GetGameObject()->ActiveSelf(), cases[i].removed);
        EXPECT_EQ(pool->PrefabOf(cars[i]->GetGameObject()) == nullptr, cases[i].removed) << "back in the pool";
    }
    // One that leaves the active world goes at the next check; without its source box, never.
    for (DrivableCar* car : {cars[2], cars[7]}) car->MainRigidbody()->SetPosition(Vector3(-420, 0, -420));
    // The next check is ten seconds after the first one. At about 9.5 car 2 must still be there,
    // and at about 10.5 it must be gone.
    Advance(9.5f);
    EXPECT_TRUE(cars[2]->GetGameObject()->ActiveSelf());
    Advance(1);
    EXPECT_FALSE(cars[2]->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(cars[7]->GetGameObject()->ActiveSelf());
    // A quest vehicle is one until it goes back to the pool.
    cars[3]->DestroyVehicle();
    EXPECT_FALSE(cars[3]->TaskVehile);
}

// A vehicle the pool does not know is destroyed instead.
TEST_F(VehicleTest, AVehicleFromNoPoolIsDestroyed) {
    // Copied directly from the template and not through the pool, so the pool has no record of it
    // to return it by.
    GameObject* loose = engine::Instantiate(engine::Templates::Get(kCar).Get());
    auto* car = loose->GetComponent<DrivableCar>();
    // A handle and not a bare pointer, since it can still be asked after the object is gone and
    // then gives null.
    engine::Handle<GameObject> handle(loose);
    car->DestroyVehicle();
    // Gives a destruction that waits for the end of the frame the time to happen.
    Frame();
    EXPECT_EQ(handle.Get(), nullptr);
}

// --- taking and leaving the wheel ----------------------------------------------------------

TEST_F(VehicleTest, DrivingHandsTheCarToAPooledControllerAndLeavingRaisesTheEventAfterItsCleanUp) {
    VehicleEventRecorder* events = VehicleBus();
    DrivableCar* car = HeldCar();
    Game::Character::Player* player = Driver(Faction::Player);
    // Some speed to lose: taking the wheel must bring the car to rest, which is checked below.
    car->MainRigidbody()->SetVelocity(Vector3(0, 0, 3));

    car->Drive(player);
    HeldController* controller = Held(car);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->DrivableVehicle.Get(), car);
    EXPECT_EQ(controller->GetTransform()->Parent(), car->GetTransform());
    EXPECT_NEAR(controller->GetTransform()->LocalPosition().Magnitude(), 0, 1e-5f);
    EXPECT_TRUE(OnWheels(car));
    EXPECT_FALSE(car->SimpleModel.Get()->ActiveSelf());
    EXPECT_NEAR(car->MainRigidbody()->Velocity().Magnitude(), 0, 1e-4f);
    VehicleStatus* status = car->GetVehicleStatus();
    EXPECT_EQ(status->Faction, Faction::Player);
    EXPECT_FALSE(status->CameraIgnoreMarkers().empty());
    // The controller is initialised before the event goes out, so a listener to the event finds it
    // ready for use.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"controller init", "get-into event"}));
    // A second take of the wheel changes nothing.
    car->Drive(player);
    EXPECT_EQ(car->Controller(), controller);
    EXPECT_EQ(controller->inits, 1);
    EXPECT_EQ(events->into, 1);

    // Drive does not fill the seat in this test, so it is filled by hand to give GetOut a driver
    // to clear.
    car->CurrentDriver = Seat(player);
    car->GetOut();
    EXPECT_EQ(car->CurrentDriver.Get(), nullptr);
    // The car has already let go of the controller although that object is still busy under the
    // pool's care. Code that runs during the door delay must not expect to reach it through the
    // car.
    EXPECT_EQ(car->Controller(), nullptr);
    EXPECT_EQ(status->Faction, Faction::NoneFaction);
    EXPECT_TRUE(status->CameraIgnoreMarkers().empty());
    // The controller still cleans up (the door closes): the car stays on its wheels.
    EXPECT_EQ(events->outOf, 0);
    EXPECT_TRUE(OnWheels(car));
    EXPECT_NE(pool->PrefabOf(controller->GetGameObject()), nullptr) << "still out of the pool";

    // The clean-up comes first, then the event, the parking and the return to the pool. Listeners
    // to the get-out event can therefore count on the controller being done.
    controller->RunPending();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"controller init", "get-into event", "controller clean-up",
                                                   "get-out event"}));
    EXPECT_TRUE(Parked(car));
    EXPECT_EQ(pool->PrefabOf(controller->GetGameObject()), nullptr) << "back in the pool";
    EXPECT_TRUE(car->SimpleModel.Get()->ActiveSelf());
    // Leaving an empty car does nothing more.
    car->GetOut();
    EXPECT_EQ(events->outOf, 1);
}

// Back at the wheel before the old controller's clean-up ran: its late callback takes only
// the old controller back to the pool; the car keeps its wheels and its new controller.
TEST_F(VehicleTest, GettingBackInDuringTheDoorDelayKeepsTheCarOnItsWheels) {
    VehicleEventRecorder* events = VehicleBus();
    DrivableCar* car = HeldCar();
    Game::Character::Player* player = Driver();
    car->Drive(player);
    HeldController* first = Held(car);
    car->GetOut();
    car->Drive(player);
    HeldController* second = Held(car);
    ASSERT_NE(second, nullptr);
    // It has to be another object, because the first one has not gone back to the pool yet.
    ASSERT_NE(second, first);

    first->RunPending();
    EXPECT_EQ(car->Controller(), second);
    EXPECT_TRUE(OnWheels(car));
    EXPECT_FALSE(car->SimpleModel.Get()->ActiveSelf());
    EXPECT_EQ(pool->PrefabOf(first->GetGameObject()), nullptr) << "the old one is back in the pool";
    EXPECT_NE(pool->PrefabOf(second->GetGameObject()), nullptr);
    // The first exit still raises its event, late as it is; just the change back to the substrate
    // is left out.
    EXPECT_EQ(events->outOf, 1);

    // The second exit has no newer controller after it, so its clean-up parks the car in the usual
    // way.
    car->GetOut();
    second->RunPending();
    EXPECT_TRUE(Parked(car));
    EXPECT_TRUE(car->SimpleModel.Get()->ActiveSelf());
}

// A car template without its controller template says so when taken and cannot be driven.
TEST_F(VehicleTest, ACarWithoutAControllerTemplateCannotBeDriven) {
    engine::Templates::Register("Prefab/Test/Uncontrolled", [](GameObject& root) {
        BuildCar(root);
        // Reset on the template itself, so that each copy lacks it from the moment it is taken,
        // which is when the error is logged.
        root.GetComponent<DrivableCar>()->VehicleControllerPrefab.Reset();
    });
    std::vector<std::string> errors;
    // The listener writes to a local vector by reference. It is removed right after the car is
    // taken, well before that vector goes out of scope.
    const int32_t token = engine::Log::AddListener([&](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Error) errors.push_back(e.message);
    });
    DrivableCar* car = TakeFrom("Prefab/Test/Uncontrolled", Vector3::Zero());
    engine::Log::RemoveListener(token);
    ASSERT_NE(car, nullptr);
    // The message begins with the name of the copy and not that of the template path, so it is
    // built from the object actually taken.
    EXPECT_NE(std::find(errors.begin(), errors.end(), car->GetGameObject()->Name() +
                                                          " DrivableVehicle is missing VehicleControllerPrefab"),
              errors.end());
    // The missing template does not cut the car's set-up short: its health is full like any other
    // car's.
    EXPECT_FLOAT_EQ(car->GetVehicleStatus()->Health.Current, car->GetVehicleStatus()->Health.Max) << "set up all the same";
    car->Drive(Driver());
    EXPECT_EQ(car->Controller(), nullptr);
    EXPECT_TRUE(Parked(car));
    engine::Templates::Unregister("Prefab/Test/Uncontrolled");
}

// With the car's own controller, the whole way: wheels while driven, the substrate once the
// door has closed behind the player.
TEST_F(VehicleTest, TheCarsOwnControllerTakesAndGivesBackTheWheels) {
    VehicleEventRecorder* events = VehicleBus();
    DrivableCar* car = TakeCar();
    car->Drive(Driver());
    // Makes sure the waiting below runs through the real controller's own door delay and not
    // through the held one.
    ASSERT_NE(dynamic_cast<CarController*>(car->Controller()), nullptr);
    EXPECT_TRUE(OnWheels(car));
    Frames(30);
    car->GetOut();
    auto* data = dynamic_cast<CarSpecific*>(car->VehicleSpecificPrefab.Get());
    // The wait is the animation's length plus half a second of margin, with 3 seconds standing in
    // when the model data is of another type.
    Advance((data ? data->GetOutAnimationTime : 3) + 0.5f);
    EXPECT_EQ(events->outOf, 1);
    EXPECT_TRUE(Parked(car));
}

// Back to the pool while driven: the controller goes back too, the camera markers go, and a
// quest vehicle is an ordinary one again.
TEST_F(VehicleTest, ReturningADrivenCarToThePoolReleasesItsController) {
    // Gives the car one of everything that must be undone: a controller, the quest flag and an
    // obstacle. None of it may reach the next user of this copy.
    DrivableCar* car = HeldCar();
    car->Drive(Driver());
    car->TaskVehile = true;
    car->AddObstacle();
    HeldController* controller = Held(car);
    // Kept from before the return. It can still be read afterwards because the pool switches the
    // object off and does not destroy it.
    VehicleStatus* status = car->GetVehicleStatus();
    ASSERT_TRUE(pool->ReturnToPool(car));
    EXPECT_EQ(car->Controller(), nullptr);
    EXPECT_EQ(pool->PrefabOf(controller->GetGameObject()), nullptr);
    EXPECT_TRUE(status->CameraIgnoreMarkers().empty());
    EXPECT_FALSE(car->TaskVehile);
    EXPECT_TRUE(car->AnimateGetInOut);
    EXPECT_TRUE(Parked(car)) << "taken again, it stands on its substrate";
    EXPECT_TRUE(car->SimpleModel.Get()->ActiveSelf());
    // No frame has passed since the return, so the obstacle has to be gone already. A removal that
    // waited for the frame's end would leave it on a car taken again at once.
    EXPECT_EQ(car->GetComponent<engine::NavMeshObstacle>(), nullptr);
}

// The return value tells whether this call added the obstacle: false means one was there already,
// and true comes again after a removal.
TEST_F(VehicleTest, TheWalkToObstacleIsTheSourceBoxAndComesOnce) {
    // Size and centre are compared in local space, so the turn of 45 degrees must not change them.
    DrivableCar* car = TakeCar(Vector3(3, 0, 0), Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(car->AddObstacle());
    EXPECT_FALSE(car->AddObstacle());
    auto* obstacle = car->GetComponent<engine::NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    const auto* box = car->GetTransform()->Find("Source")->GetGameObject()->GetComponent<engine::BoxCollider>();
    EXPECT_NEAR((obstacle->Size() - box->Size()).Magnitude(), 0, 1e-5f);
    EXPECT_NEAR((obstacle->Center() - box->Center()).Magnitude(), 0, 1e-5f);
    EXPECT_TRUE(obstacle->Carving());
    EXPECT_TRUE(obstacle->CarveOnlyStationary());
    car->RemoveObstacle();
    // RemoveObstacle may leave the component in place until the frame ends, so a frame runs before
    // the look.
    Frame();
    EXPECT_EQ(car->GetComponent<engine::NavMeshObstacle>(), nullptr);
    EXPECT_TRUE(car->AddObstacle());
}

// --- seat, stats ---------------------------------------------------------------------------

// An NPC driver's seat empties when its driver goes back to the pool, unless the player took
// this car meanwhile.
TEST_F(VehicleTest, AnNpcDriverLeavesTheSeatWhenItGoesBackToThePool) {
    engine::Templates::Register("Prefab/Test/Dummy", [](GameObject& root) {
        root.AddComponent<Game::Vehicle::DummyDriver>();
    });
    auto* interactions = GameObject::Create("PlayerInteractionsManager")
                             ->AddComponent<Game::Character::PlayerInteractionsManager>();
    for (bool playersCar : {false, true}) {
        SCOPED_TRACE(playersCar ? "the player's current car" : "a street car");
        DrivableCar* car = TakeCar(Vector3(playersCar ? 10.0f : 0.0f, 0, 0));
        auto* dummy = pool->GetFromPool<Game::Vehicle::DummyDriver>(engine::Templates::Get("Prefab/Test/Dummy").Get());
        auto* seat = Seat(nullptr);
        // The car takes its current driver from the dummy's DriverStatus, so this has to be set
        // before SetDummyDriver.
        dummy->DriverStatus = seat;
        // A faction other than NoneFaction, so that a reset can be told from no change.
        car->GetVehicleStatus()->Faction = Faction::Police;
        car->SetDummyDriver(dummy);
        EXPECT_EQ(car->DummyDriver.Get(), dummy);
        EXPECT_EQ(car->CurrentDriver.Get(), seat);
        // What marks the car as taken by the player. The dummy then still lets go of the car, but
        // seat and faction stay, as they belong to the new driver's side now.
        interactions->LastDrivableVehicle = playersCar ? car : nullptr;
        pool->ReturnToPool(dummy);
        EXPECT_EQ(car->DummyDriver.Get(), nullptr);
        EXPECT_EQ(car->CurrentDriver.Get(), playersCar ? seat : nullptr);
        EXPECT_EQ(car->GetVehicleStatus()->Faction, playersCar ? Faction::Police : Faction::NoneFaction);
    }
    // No driver, no change.
    DrivableCar* car = TakeCar(Vector3(20, 0, 0));
    car->SetDummyDriver(nullptr);
    EXPECT_EQ(car->DummyDriver.Get(), nullptr);
    engine::Templates::Unregister("Prefab/Test/Dummy");
}

// The stat tables are factors, 1 at level 0: they are the multipliers as they are.
TEST_F(VehicleTest, TheDrivingStatsAreReadAsFactors) {
    // Stands in for the shop's tables with two values that the cases can set. Other stats read as
    // 0, so a mix-up of stat names would not pass as a factor of 1.
    struct Stats : Game::Shop::StatsManager {
        float acceleration = 1, maxSpeed = 1;
        float GetPlayerStat(Game::Shop::StatsList stat) const override {
            return stat == Game::Shop::StatsList::CarAcceleration ? acceleration
                   : stat == Game::Shop::StatsList::DrivingMaxSpeed ? maxSpeed
                                                                     : 0;
        }
    };
    DrivableCar* car = TakeCar();
    // Has to come before the Stats object is created, as it checks the case where no manager
    // exists and both factors fall back to 1.
    car->SetPlayerStats(false);
    EXPECT_FLOAT_EQ(car->playerAccelerationStatMultiplyer, 1) << "without stats";
    EXPECT_FLOAT_EQ(car->playerMaxSpeedStatMultiplyer, 1);
    auto* stats = GameObject::Create("Stats")->AddComponent<Stats>();
    struct Case {
        const char* name;
        float acceleration, maxSpeed;
        bool reset;
        float expectAcceleration, expectMaxSpeed;
    };
    // Reset gives 1 whatever the tables hold. NaN and -2 give 1 too, so a bad table cannot make
    // the car's speed meaningless or turn it round.
    const Case cases[] = {
        {"level 0", 1, 1, false, 1, 1},
        {"upgraded", 1.3f, 1.5f, false, 1.3f, 1.5f},
        {"reset", 1.3f, 1.5f, true, 1, 1},
        {"a broken table", std::nanf(""), -2, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stats->acceleration = c.acceleration;
        stats->maxSpeed = c.maxSpeed;
        car->SetPlayerStats(c.reset);
        EXPECT_FLOAT_EQ(car->playerAccelerationStatMultiplyer, c.expectAcceleration);
        EXPECT_FLOAT_EQ(car->playerMaxSpeedStatMultiplyer, c.expectMaxSpeed);
    }
}

// --- paint ---------------------------------------------------------------------------------

TEST_F(VehicleTest, PaintReplacesTheLastColouredSlotOfEachBodyRenderer) {
    DrivableCar* car = TakeCar();
    // Lists the material names in slot order, with "-" for an empty slot, so that a whole renderer
    // can be compared in one line.
    auto names = [](engine::RendererComponent* r) {
        std::vector<std::string> out;
        for (const auto& m : r->SharedMaterials()) out.push_back(m ? m->Name() : "-");
        return out;
    };
    // Which paint a car gets is left open, so the test reads the index and checks its range, and
    // the expected name below follows from it.
    const int32_t index = car->bodyMaterialIndex;
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 2) << "one of the car's paints";
    auto* body = car->BodyRenderers[0].Get();
    EXPECT_EQ(names(body), (std::vector<std::string>{"Chrome", car->BodyMaterials[size_t(index)]->Name(), "Glass"}));

    auto* twoSlots = GameObject::Create("TwoSlots")->AddComponent<engine::MeshRenderer>();
    // The marker "#colored" is matched whatever its case. Slots 0 and 2 both carry it, and the
    // last one, slot 2, is the one replaced.
    twoSlots->SetSharedMaterials({Paint("Door #colored"), Paint("Seat"), Paint("Roof #COLORED"), Paint("Tyre")});
    auto* plain = GameObject::Create("Plain")->AddComponent<engine::MeshRenderer>();
    plain->SetSharedMaterials({Paint("Tyre"), Paint("Rim")});
    car->bodyMaterialIndex = 1;
    // The list may hold a null renderer, which is passed over, and one without a marked slot,
    // which keeps its materials.
    car->ChangeBodyColor({twoSlots, plain, nullptr});
    EXPECT_EQ(names(twoSlots), (std::vector<std::string>{"Door #colored", "Seat", "Blue", "Tyre"}));
    EXPECT_EQ(names(plain), (std::vector<std::string>{"Tyre", "Rim"}));

    // Paint switched off for this car.
    car->Tuning = false;
    car->bodyMaterialIndex = 0;
    car->ChangeBodyColor({twoSlots});
    EXPECT_EQ(names(twoSlots)[2], "Blue");
}

// A car without paints keeps its own materials (and no index points anywhere).
TEST_F(VehicleTest, ACarWithoutPaintsKeepsItsMaterials) {
    engine::Templates::Register("Prefab/Test/UnpaintedCar", [](GameObject& root) {
        BuildCar(root);
        root.GetComponent<DrivableCar>()->BodyMaterials.clear();
    });
    auto* car = pool->GetFromPool<DrivableCar>(
        engine::Templates::Get("Prefab/Test/UnpaintedCar").Get()->GetComponent<DrivableCar>(), Vector3::Zero(),
        Quaternion::Identity());
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->bodyMaterialIndex, -1);
    EXPECT_EQ(car->GetBodyMaterial(), nullptr);
    EXPECT_EQ(car->BodyRenderers[0].Get()->SharedMaterials()[1]->Name(), "Paint #Colored");
    // An index past the end of the empty list must give null as well, and not read outside it.
    car->bodyMaterialIndex = 3;
    EXPECT_EQ(car->GetBodyMaterial(), nullptr);
    car->ChangeBodyColor(car->BodyRenderers);
    EXPECT_EQ(car->BodyRenderers[0].Get()->SharedMaterials()[1]->Name(), "Paint #Colored");
    engine::Templates::Unregister("Prefab/Test/UnpaintedCar");
}

// The model data the player sees from the seat wears the paint of the car he is in.
TEST_F(VehicleTest, TheModelDataIsPaintedLikeThePlayersCar) {
    engine::Templates::Register("Prefab/Test/PaintedData", [](GameObject& root) {
        auto* data = root.AddComponent<CarSpecific>();
        auto* r = Child(root, "Dashboard")->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterials({Paint("Hood #colored")});
        data->BodyRenderers = {r};
    });
    auto* interactions = GameObject::Create("PlayerInteractionsManager")
                             ->AddComponent<Game::Character::PlayerInteractionsManager>();
    DrivableCar* car = TakeCar();
    car->bodyMaterialIndex = 0;
    // Has to be set before the model data is taken, because the painting happens while the pool
    // hands it out.
    interactions->LastDrivableVehicle = car;
    // Nobody calls a paint method here: taking the copy is enough. Index 0 of the car's paints is
    // "Red", and the marked slot of the dashboard shows it.
    auto* data = pool->GetFromPool<CarSpecific>(engine::Templates::Get("Prefab/Test/PaintedData").Get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->BodyRenderers[0].Get()->SharedMaterials()[0]->Name(), "Red");
    engine::Templates::Unregister("Prefab/Test/PaintedData");
}

// Back in the pool, the model data's doors take the template's pose again.
TEST_F(VehicleTest, ModelDataGoesBackToThePoolWithItsDoorsShut) {
    engine::Templates::Register("Prefab/Test/DoorData", [](GameObject& root) {
        auto* data = root.AddComponent<CarSpecific>();
        GameObject* doors = Child(root, "Doors");
        data->CarAnimator = doors->AddComponent<engine::Animator>();
        // The handle sits below the door, so the test covers a nested part and not just the direct
        // children of the animated object.
        Child(*Child(*doors, "LeftDoor", Vector3(-0.9f, 0.6f, 0.4f)), "Handle", Vector3(0, 0, -0.8f));
    });
    GameObject* original = engine::Templates::Get("Prefab/Test/DoorData").Get();
    auto* data = pool->GetFromPool<CarSpecific>(original);
    ASSERT_NE(data, nullptr);
    engine::Transform* door = data->GetTransform()->Find("Doors/LeftDoor");
    engine::Transform* handle = data->GetTransform()->Find("Doors/LeftDoor/Handle");
    // Does the animation's work by hand: a door left open, turned and shifted, with its handle
    // moved as well.
    door->SetLocalRotation(Quaternion::Euler(0, 70, 0));
    door->SetLocalPosition(Vector3(-1.2f, 0.6f, 0.2f));
    handle->SetLocalPosition(Vector3(0, 0.1f, -0.7f));
    pool->ReturnToPool(data);
    // The expected values are those given when the template was built. A copy that kept its open
    // pose would show open doors to its next user.
    EXPECT_NEAR(Quaternion::Angle(door->LocalRotation(), Quaternion::Identity()), 0, 1e-3f);
    EXPECT_NEAR((door->LocalPosition() - Vector3(-0.9f, 0.6f, 0.4f)).Magnitude(), 0, 1e-5f);
    EXPECT_NEAR((handle->LocalPosition() - Vector3(0, 0, -0.8f)).Magnitude(), 0, 1e-5f);
    engine::Templates::Unregister("Prefab/Test/DoorData");
}

// --- water ---------------------------------------------------------------------------------

struct DrowningSeat : DriverStatus {
    int drownings = 0;
    float height = 0, counter = 0;
    void Drowning(float waterHeight, float drowningDamageCounter) override {
        ++drownings;
        height = waterHeight;
        counter = drowningDamageCounter;
    }
};

// Notes the arguments and then runs the real drop, because the test also looks at what the drop
// does to the dummy and to the car's seat.
struct ThrownDummy : Game::Vehicle::DummyDriver {
    int drops = 0;
    bool onWater = false, canWakeUp = false;
    float waterHeight = 0;
    void DropRagdoll(Game::Character::HitEntity* disturber, const Vector3& direction, bool wake, bool water,
                     float height) override {
        ++drops;
        onWater = water;
        canWakeUp = wake;
        waterHeight = height;
        DummyDriver::DropRagdoll(disturber, direction, wake, water, height);
    }
};

// The box is 10 deep with its centre 5 below the object, so its top lies exactly at the object's
// height: for a surface of 2 it fills -8 to 2. It is a trigger, so the car stands in it and is not
// pushed out.
GameObject* WaterVolume(const Vector3& at, float surface) {
    GameObject* go = GameObject::Create("Water");
    go->GetTransform()->SetPosition(Vector3(at.x, surface, at.z));
    go->SetLayer(GameLayers::Water);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(Vector3(12, 10, 12));
    box->SetCenter(Vector3(0, -5, 0));
    box->SetIsTrigger(true);
    return go;
}

TEST_F(VehicleTest, DeepWaterDrownsTheDriverEveryStepAndThrowsAnNpcDriverOut) {
    VehicleEventRecorder* events = VehicleBus();
    struct Case {
        const char* name;
        float surface;
        bool npc;
        bool deep;
    };
    const Case cases[] = {
        {"the player's seat in deep water", 2, false, true},
        {"an NPC in deep water", 2, true, true},
        {"the player's seat in a puddle", 0.5f, false, false},
        {"an NPC in a puddle", 0.5f, true, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Volumes are 12 wide and 30 apart, so no car can touch the water of another case.
        const Vector3 at(x += 30, 0, 0);
        WaterVolume(at, c.surface);
        DrivableCar* car = TakeCar(at);
        car->GetVehicleStatus()->Faction = Faction::Civilian;
        auto* seat = GameObject::Create("Seat")->AddComponent<DrowningSeat>();
        ThrownDummy* dummy = nullptr;
        if (c.npc) {
            // Hung under the car, and given a model and the on-vehicle flag by hand, so that the
            // dummy counts as seated and has a driver to throw out.
            dummy = Child(*car->GetGameObject(), "Dummy")->AddComponent<ThrownDummy>();
            dummy->initedDriverModel = Child(*dummy->GetGameObject(), "Model");
            dummy->driverOnVehicle = true;
            dummy->DriverStatus = seat;
            car->SetDummyDriver(dummy);
        } else {
            car->CurrentDriver = seat;
        }
        const int drawings = events->drowning;
        Advance(1.2f);
        EXPECT_EQ(car->DeepInWater, c.deep);
        // The cars stand at height 0, so the depth equals the height of the surface. It is filled
        // in for a puddle too; just the deep flag differs.
        EXPECT_NEAR(car->WaterDepth(), c.surface, 1e-4f);
        if (!c.npc) {
            EXPECT_EQ(seat->drownings > 0, c.deep);
            EXPECT_EQ(events->drowning - drawings, seat->drownings) << "one event a drowning step";
            if (c.deep) {
                EXPECT_FLOAT_EQ(seat->height, c.surface);
                EXPECT_FLOAT_EQ(seat->counter, 1);
                const int n = seat->drownings;
                // Drowning goes by physics steps: five more steps make exactly five more calls.
                FixedSteps(5);
                EXPECT_EQ(seat->drownings, n + 5);
            }
        } else {
            // One drop in the whole 1.2 seconds, although the car stays in deep water: after the
            // first the seat is empty and there is nobody left to throw out.
            EXPECT_EQ(dummy->drops, c.deep ? 1 : 0);
            EXPECT_LE(seat->drownings, 1) << "thrown out in the step it first drowns";
            if (c.deep) {
                EXPECT_TRUE(dummy->onWater);
                EXPECT_TRUE(dummy->canWakeUp);
                EXPECT_FLOAT_EQ(dummy->waterHeight, c.surface);
                EXPECT_FALSE(dummy->HaveDriver());
                EXPECT_EQ(car->CurrentDriver.Get(), nullptr);
                EXPECT_EQ(car->GetVehicleStatus()->Faction, Faction::NoneFaction);
            }
        }
        pool->ReturnToPool(car);
    }
}

// --- body ----------------------------------------------------------------------------------

// The body's inertia is that of a solid box of the damage model's size, about the centre of
// mass the car's points give, whatever way the car faces.
TEST_F(VehicleTest, TheInertiaIsASolidBoxOfTheBodysSize) {
    DrivableCar* car = TakeCar(Vector3(2, 0, 3), Quaternion::Euler(0, 40, 0));
    engine::Rigidbody* body = car->MainRigidbody();
    const Vector3 s = CarSpec::BodySize;
    const float k = CarSpec::Mass * DrivableVehicle::MagicConstant;
    // About each axis the squares of the other two sides count. A box of 2 by 1 by 4 would give
    // 17, 20 and 5, each times k.
    const Vector3 expected(k * (s.y * s.y + s.z * s.z), k * (s.x * s.x + s.z * s.z), k * (s.x * s.x + s.y * s.y));
    const Vector3 tensor = body->InertiaTensor();
    EXPECT_NEAR(tensor.x, expected.x, expected.x * 0.02f);
    EXPECT_NEAR(tensor.y, expected.y, expected.y * 0.02f);
    EXPECT_NEAR(tensor.z, expected.z, expected.z * 0.02f);
    // No rotation between the tensor's axes and the car's own, although the car stands at 40
    // degrees. A tensor measured along world axes would fail here.
    EXPECT_NEAR(Quaternion::Angle(body->InertiaTensorRotation(), Quaternion::Identity()), 0, 1e-3f);
    EXPECT_NEAR((body->CenterOfMass() - CarSpec::CenterOfMass).Magnitude(), 0, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(car->GetTransform()->Rotation(), Quaternion::Euler(0, 40, 0)), 0, 1e-3f)
        << "the car faces its way again";
    // A car on wheels rolls about the centre of mass given, not the colliders' middle.
    car->ChangeSubstrate(false);
    Frames(60);
    EXPECT_NEAR((body->CenterOfMass() - CarSpec::CenterOfMass).Magnitude(), 0, 1e-5f);
}

// Grounded while a wheel touches; a parked car's wheels touch nothing.
TEST_F(VehicleTest, ACarIsOnTheGroundWhileAWheelTouchesIt) {
    DrivableCar* car = TakeCar();
    // Taken from the pool, its wheels hold it.
    for (engine::WheelCollider* wheel : WheelsOf(car)) EXPECT_FLOAT_EQ(wheel->BrakeTorque(), DrivableVehicle::BrakeTorqueOnStart);
    // Steps do run while the car is parked, so the false below is a real answer and not just the
    // initial value.
    FixedSteps(5);
    EXPECT_FALSE(car->OnGround) << "parked on the substrate";
    car->ChangeSubstrate(false);
    FixedSteps(30);
    EXPECT_TRUE(car->OnGround);
    // Lifted to 5 with its speed taken away, the car cannot reach the ground again in the two
    // steps that follow.
    car->MainRigidbody()->SetPosition(Vector3(0, 5, 0));
    car->MainRigidbody()->SetVelocity(Vector3::Zero());
    FixedSteps(2);
    EXPECT_FALSE(car->OnGround);
}

// Leaning on one side, the anti-roll torque turns the car back upright, and nothing in the
// air.
TEST_F(VehicleTest, TheAntiRollTorqueRightsALeaningCar) {
    DrivableCar* car = TakeCar();
    car->ChangeSubstrate(false);
    // Time to drop onto the wheels and come to rest, so that the lean set below is the one thing
    // out of balance.
    FixedSteps(60);
    engine::Rigidbody* body = car->MainRigidbody();
    ASSERT_TRUE(car->OnGround);
    // Leaning right: the right side low.
    body->SetRotation(Quaternion::Euler(0, 0, -4));
    body->SetAngularVelocity(Vector3::Zero());
    // One step lets the wheels take up the leaning pose, which the stabilisation then works from.
    FixedSteps(1);
    // Cleared again, since that step may already have begun to turn the car. What is measured
    // afterwards starts from rest.
    body->SetAngularVelocity(Vector3::Zero());
    car->ApplyStabilization(3000000);
    FixedSteps(1);
    // The part of the spin about the car's forward axis. A positive value lifts the right side,
    // which the -4 degrees had lowered.
    const float rollRate = Vector3::Dot(body->AngularVelocity(), body->GetTransform()->Forward());
    EXPECT_GT(rollRate, 0) << "turning the right side up";
    // Set by hand with no step before the call, as a step would work the flag out anew from the
    // wheels, which still touch the ground.
    car->OnGround = false;
    body->SetAngularVelocity(Vector3::Zero());
    const Vector3 before = body->AngularVelocity();
    car->ApplyStabilization(3000000);
    EXPECT_NEAR((body->AngularVelocity() - before).Magnitude(), 0, 1e-6f);
}

// --- damage model --------------------------------------------------------------------------

TEST_F(VehicleTest, TheDamageModelRoundsItsHealthAndKnowsWhoDrives) {
    DrivableCar* car = TakeCar();
    VehicleStatus* status = car->GetVehicleStatus();
    struct Case {
        float health;
        float percent;
    };
    // Midpoints go to the even digit.
    const Case cases[] = {{100, 1}, {80, 0.8f}, {70, 0.7f}, {25, 0.2f}, {35, 0.4f}, {45, 0.4f}, {15, 0.2f}, {5, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        status->Health.Current = c.health;
        EXPECT_FLOAT_EQ(status->HealthProcent(), c.percent);
    }
    EXPECT_EQ(status->GetVehicleDriver(), nullptr);
    auto* seat = Seat(nullptr);
    car->CurrentDriver = seat;
    // Asked from the car at the time of the call: the seat was filled after the status had been
    // set up, and it is still found.
    EXPECT_EQ(status->GetVehicleDriver(), seat);
    EXPECT_EQ(status->rootDrivableVehicle.Get(), car);
    EXPECT_TRUE(car->DriverIsVulnerable());
    // Armour on the damage model is enough to protect the driver; the seat itself has not changed.
    status->IsArmored = true;
    EXPECT_FALSE(car->DriverIsVulnerable());
}

TEST_F(VehicleTest, EveryHitOnAVehicleShowsSparks) {
    GameObject* sparksObject = GameObject::Create("Sparks");
    auto* sparks = sparksObject->AddComponent<Game::Character::Extras::SparksHitEffect>();
    // The effect is reached through this instance, so the object made here must be the one in
    // charge for its position to tell anything.
    ASSERT_EQ(Game::Character::Extras::SparksHitEffect::Instance(), sparks);
    DrivableCar* car = TakeCar();
    VehicleStatus* status = car->GetVehicleStatus();
    // Even one set to bleed.
    status->HitEffect = Game::Character::HitEffectType::Blood;
    const Vector3 at(0.5f, 1, 2);
    status->OnHit(DamageType::Bullet, nullptr, 10, at, Vector3(0, 0, -1));
    // Showing the sparks moves their object to the point of the hit, which is how the test sees
    // that they were asked for.
    EXPECT_NEAR((sparksObject->GetTransform()->Position() - at).Magnitude(), 0, 1e-4f);
    EXPECT_FLOAT_EQ(status->Health.Max - status->Health.Current, 10);
}

// While the player drives, the camera passes through the body and its further colliders; the
// markers go when he leaves or the car goes back to the pool.
TEST_F(VehicleTest, TheCameraIgnoresTheDrivenBodyAndItsFurtherColliders) {
    DrivableCar* car = TakeCar();
    VehicleStatus* status = car->GetVehicleStatus();
    auto* spoiler = Child(*car->GetGameObject(), "Spoiler")->AddComponent<engine::BoxCollider>();
    // The null entry must be passed over. That leaves two markers, one on the body and one on the
    // spoiler.
    status->AdditionalColliders = {spoiler, nullptr};
    auto marked = [](const engine::Component* c) {
        return c->GetGameObject()->GetComponent<Game::Character::Camera::IgnoreCollision>() != nullptr;
    };
    status->SetCameraIgnoreCollision();
    status->SetCameraIgnoreCollision();
    EXPECT_EQ(status->CameraIgnoreMarkers().size(), 2u) << "set twice, marked once";
    EXPECT_TRUE(marked(status));
    EXPECT_TRUE(marked(spoiler));
    status->RemoveCameraIgnoreCollision();
    // The marker components may last until the frame ends, so they are looked for after it.
    Frame();
    EXPECT_FALSE(marked(status));
    EXPECT_FALSE(marked(spoiler));

    status->SetCameraIgnoreCollision();
    // Returned with the markers still on, to show that the pool's way back removes them without a
    // call from the driver's side.
    pool->ReturnToPool(car);
    Frame();
    EXPECT_TRUE(status->CameraIgnoreMarkers().empty());
    EXPECT_FALSE(marked(spoiler));
}

// --- door sounds ---------------------------------------------------------------------------

TEST_F(VehicleTest, TheDoorAnimationsEventsPlayTheCarsDoorSounds) {
    DrivableCar* car = TakeCar();
    auto* open = Child(*car->GetGameObject(), "DoorOpen")->AddComponent<engine::AudioSource>();
    auto* close = Child(*car->GetGameObject(), "DoorClose")->AddComponent<engine::AudioSource>();
    open->SetClip(engine::AudioClip::Create("Open", 20000, 1, 1000));
    close->SetClip(engine::AudioClip::Create("Close", 20000, 1, 1000));
    car->OpenSource = open;
    car->CloseSource = close;
    // Placed under the car because the component plays the sounds of the car above it. The second
    // one, on an object of its own, has none to find.
    auto* doors = Child(*car->GetGameObject(), "Doors")->AddComponent<Game::Vehicle::VehicleDoorSound>();
    auto* lonely = GameObject::Create("LonelyDoors")->AddComponent<Game::Vehicle::VehicleDoorSound>();
    Frame();
    doors->OpenDoor();
    EXPECT_TRUE(open->IsPlaying());
    EXPECT_FALSE(close->IsPlaying());
    doors->CloseDoor();
    // Each event stops the other sound before its own begins, so a door shut halfway does not play
    // both.
    EXPECT_FALSE(open->IsPlaying());
    EXPECT_TRUE(close->IsPlaying());
    // No car above: nothing happens.
    lonely->OpenDoor();
    lonely->CloseDoor();
    // A missing source only warns.
    car->OpenSource.Reset();
    doors->OpenDoor();
    // The closing sound is stopped even when there is no opening sound to play in its place.
    EXPECT_FALSE(close->IsPlaying());
}

}  // namespace
}  // namespace cartest

namespace cartest {
namespace {

// Parked cars cost nothing on the heap frame to frame, their ten-second check included.
TEST_F(VehicleTest, ParkedCarsAllocateNothingFrameToFrame) {
    GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
    // Whom the sectors follow.
    GameObject::Create("Viewer")->SetTag(std::string(Game::GameTags::Player));
    // Enough copies made up front: the pool's own refill is not the cars' doing.
    pool->InitPoolingPrefab(CarTemplate(), 10);
    for (int i = 0; i < 6; ++i) TakeCar(Vector3(float(i) * 6, 0, 10));
    // Settled, the physics' own tables warm.
    Advance(3);
    // Created after the cars have been taken and settled, so that what they allocate once at the
    // start is not counted.
    testsupport::AllocationCounter counter;
    // Eleven seconds are longer than the ten between two checks, so at least one check of each car
    // falls into the counted time.
    Advance(11);
    EXPECT_EQ(counter.Count(), 0);
}

}  // namespace
}  // namespace cartest

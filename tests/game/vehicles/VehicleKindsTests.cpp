#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/object/Time.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "game/core/IInitable.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/DriverStatus.h"
#include "game/player/Player.h"
#include "game/vehicles/DrivableBike.h"
#include "game/vehicles/DrivableCarForTransformer.h"
#include "game/vehicles/DrivableHelicopter.h"
#include "game/vehicles/DrivableMech.h"
#include "game/vehicles/DrivableMotorcycle.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/Transformer.h"
#include "game/vehicles/VehicleGunController.h"
#include "tests/game/vehicles/VehicleTestKit.h"

namespace cartest {
namespace {

using engine::RigidbodyConstraints;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::NPC::DriverStatus;
using Game::Vehicle::DrivableBike;
using Game::Vehicle::DrivableCarForTransformer;
using Game::Vehicle::DrivableHelicopter;
using Game::Vehicle::DrivableMotorcycle;
using Game::Vehicle::DrivableTank;
using Game::Vehicle::VehicleType;
using Game::Mech::DrivableMech;

constexpr const char* kGun = "Prefab/Test/KindGun";

// Stands in for a vehicle's gun controller: what it was set up with, and its clean-ups.
struct TestGun : engine::Behaviour, Game::Vehicle::IVehicleGunController {
    // Both pointers are borrowed and keep the last set-up's values, as DeInit does not clear them.
    DrivableVehicle* vehicle = nullptr;
    Game::Character::Player* driver = nullptr;
    // Never reset, because the pool can hand the same gun out again; tests compare differences
    // rather than absolute counts.
    int inits = 0, deInits = 0;
    void Init(DrivableVehicle* v, Game::Character::Player* d) override {
        vehicle = v;
        driver = d;
        ++inits;
    }
    void DeInit() override { ++deInits; }
};

// Stands in for a two-wheeler's crash sensor.
struct TestBikeTrigger : engine::Behaviour, Game::GlobalComponent::IInitable {
    int inits = 0;
    // Only set-ups are counted; whether the sensor is switched off again is read from its enabled
    // flag.
    void Init() override { ++inits; }
    void DeInit() override {}
};

// Records what a rider's fall was given.
struct FallingRider : Game::Vehicle::DummyDriver {
    int drops = 0;
    HitEntity* disturber = nullptr;
    Vector3 direction;
    bool canWakeUp = false;
    void DropRagdoll(HitEntity* by, const Vector3& towards, bool wake, bool water, float height) override {
        ++drops;
        disturber = by;
        direction = towards;
        canWakeUp = wake;
        // The base fall still runs after the recording, so the vehicle and rider go through the
        // real drop and not just a counted one.
        DummyDriver::DropRagdoll(by, towards, wake, water, height);
    }
};

// A seat whose hits are recorded, not applied.
struct RecordingSeat : DriverStatus {
    std::vector<DamageType> types;
    float damage = 0;
    // The base OnHit is not called, so a seat can take any number of hits without its health
    // changing the outcome.
    void OnHit(DamageType type, HitEntity*, float amount, const Vector3&, const Vector3&, float) override {
        types.push_back(type);
        damage += amount;
    }
};

// An NPC that records being run over instead of suffering it. Its type starts as Instant, which
// differs from the Collision the tank test expects, so that check passes only if a hit really
// wrote it.
struct RunOverNpc : Game::NPC::BaseStatusNPC {
    int hits = 0;
    float damage = 0;
    DamageType type = DamageType::Instant;
    HitEntity* owner = nullptr;
    void OnHit(DamageType t, HitEntity* by, float amount, const Vector3&, const Vector3&, float) override {
        ++hits;
        damage += amount;
        type = t;
        owner = by;
    }
};

// Fixture that builds the kinds on top of the car tests' own set-up, which supplies the pool, the
// car helper and the contact builder used here.
class KindsTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        // The controller and the gun come before the vehicles, because the vehicle builders look
        // both up by name.
        engine::Templates::Register(kHeldController, [](GameObject& root) { root.AddComponent<HeldController>(); });
        engine::Templates::Register(kGun, [](GameObject& root) { root.AddComponent<TestGun>(); });
        Register<DrivableMotorcycle>("Prefab/Test/Motorbike");
        Register<DrivableBike>("Prefab/Test/Bicycle");
        Register<DrivableTank>("Prefab/Test/Tank");
        Register<DrivableHelicopter>("Prefab/Test/Copter");
        Register<DrivableMech>("Prefab/Test/Mech");
        Register<DrivableCarForTransformer>("Prefab/Test/RobotCar");
    }
    void TearDown() override {
        // The vehicle names come from the list Register filled; the two part templates were
        // registered directly, so they are named here. The base fixture is torn down last,
        // mirroring SetUp.
        for (const std::string& n : registered) engine::Templates::Unregister(n);
        for (const char* n : {kHeldController, kGun}) engine::Templates::Unregister(n);
        CarTest::TearDown();
    }

    // A 300 kg body with its damage model, two side points 1 m out, a seat and the test
    // controller; the two-wheelers carry a crash sensor, the armed kinds the test gun.
    template <class Kind>
    void Register(const std::string& name) {
        registered.push_back(name);
        // The lambda captures nothing; the kind reaches it through the template parameter. Each if
        // constexpr drops its branch for the other kinds, so a kind need not have the members that
        // branch touches.
        engine::Templates::Register(name, [](GameObject& root) {
            root.SetLayer(GameLayers::BigDynamic);
            root.AddComponent<engine::Rigidbody>()->SetMass(300);
            // Added before the car form itself, so it is already on the root when that component
            // arrives.
            if constexpr (std::is_same_v<Kind, DrivableCarForTransformer>)
                root.AddComponent<Game::Vehicle::Transformer>();
            auto* v = root.AddComponent<Kind>();
            v->VehicleControllerPrefab = engine::Templates::Get(kHeldController);
            // The exit points lie 1 m out and the blocked-exit test puts its walls 1.2 m out,
            // which is inside this 1.5 m distance.
            v->ExitLeftMinDistance = 1.5f;
            v->ExitRightMinDistance = 1.5f;
            GameObject* statusObject = Child(root, "Body");
            BoxOn(statusObject, Vector3(0, 0.7f, 0), Vector3(0.8f, 1.2f, 2.0f), GameLayers::BigDynamic);
            // The status sits on the same child as the box collider and points back to the vehicle
            // on the root.
            statusObject->AddComponent<VehicleStatus>()->rootDrivableVehicle = v;
            auto& points = v->VehiclePoints;
            points.CenterOfMass = Child(root, "CenterOfMass", Vector3(0, 0.5f, 0))->GetTransform();
            points.DriverPosition = Child(root, "DriverPosition", Vector3(0, 0.8f, 0))->GetTransform();
            // The order matters: index 0 is the left point at x = -1 and index 1 the right one at
            // x = 1, and the motorbike's exit test relies on it.
            points.EnterFromPositions.push_back(Child(root, "EnterLeft", Vector3(-1, 0, 0))->GetTransform());
            points.EnterFromPositions.push_back(Child(root, "EnterRight", Vector3(1, 0, 0))->GetTransform());
            if constexpr (std::is_same_v<Kind, DrivableMotorcycle> || std::is_same_v<Kind, DrivableBike>) {
                auto* trigger = Child(root, "BikeTrigger")->AddComponent<TestBikeTrigger>();
                // Starts disabled, so finding it enabled after Drive shows that driving switched
                // it on.
                trigger->SetEnabled(false);
                v->BikeTrigger = trigger;
            }
            if constexpr (std::is_same_v<Kind, DrivableTank> || std::is_same_v<Kind, DrivableHelicopter>)
                v->GunController = engine::Templates::Get(kGun);
            if constexpr (std::is_same_v<Kind, DrivableMech>) v->GunControllerPrefab = engine::Templates::Get(kGun);
            if constexpr (std::is_same_v<Kind, DrivableHelicopter>) {
                v->BigBlade = Child(root, "BigBlade");
                v->SmallBlade = Child(root, "SmallBlade");
                auto* blades = Child(root, "Blades")->AddComponent<engine::AudioSource>();
                blades->SetClip(engine::AudioClip::Create("Rotor", 60 * 1000, 1, 1000));
                // A looping clip does not end by itself, so when the rotor test finds the sound
                // stopped, the rotor must have stopped it.
                blades->SetLoop(true);
            }
        });
    }
    template <class Kind>
    Kind* Take(const std::string& name, const Vector3& at = Vector3::Zero()) {
        // The pool is keyed by the template's own component, so the name must already be
        // registered; the result of Get is used without a null check.
        return pool->GetFromPool<Kind>(engine::Templates::Get(name).Get()->GetComponent<Kind>(), at,
                                       Quaternion::Identity());
    }
    // For the table-driven tests, where the kind is known only by its name at run time and the
    // instance is handled through the base class.
    DrivableVehicle* TakeAny(const std::string& name, const Vector3& at) {
        return pool->GetFromPool<DrivableVehicle>(engine::Templates::Get(name).Get()->GetComponent<DrivableVehicle>(),
                                                  at, Quaternion::Identity());
    }
    Game::Character::Player* Driver() {
        auto* player = GameObject::Create("Player")->AddComponent<Game::Character::Player>();
        // Disabled at once: the player is there to be passed to Drive and compared by pointer, not
        // to act on its own.
        player->SetEnabled(false);
        return player;
    }
    // A seated NPC rider whose seat hears hits.
    FallingRider* SeatRider(DrivableVehicle* v) {
        // The rider hangs under the vehicle and gets its model and seat before SetDummyDriver, so
        // it is complete by the time the vehicle receives it.
        auto* rider = Child(*v->GetGameObject(), "Rider")->AddComponent<FallingRider>();
        rider->initedDriverModel = Child(*rider->GetGameObject(), "Model");
        rider->DriverStatus = Child(*rider->GetGameObject(), "Seat")->AddComponent<DriverStatus>();
        v->SetDummyDriver(rider);
        return rider;
    }
    static GameObject* Wall(const Vector3& at, int32_t layer = GameLayers::SimpleStaticObject) {
        GameObject* go = GameObject::Create("Wall");
        go->GetTransform()->SetPosition(at);
        // The box is 0.2 m thick along x, so a wall centred at x = 1.2 has its near face at 1.1,
        // just beyond the exit point at 1.
        BoxOn(go, Vector3::Zero(), Vector3(0.2f, 3, 4), layer);
        return go;
    }

    // Names of the vehicle templates, kept so that TearDown can unregister exactly what Register
    // added.
    std::vector<std::string> registered;
};

// --- the kinds ---------------------------------------------------------------------------

// What each kind answers, and which can be entered at a speed no car allows.
TEST_F(KindsTest, EachKindAnswersForItsTypeItsAnimationsAndItsEntry) {
    struct Case {
        const char* name;
        VehicleType type;
        bool enterAnimation, exitAnimation, controlsPlayer, enterAt25;
    };
    const Case cases[] = {
        {"Prefab/Test/RobotCar", VehicleType::Car, false, false, true, true},
        {"Prefab/Test/Motorbike", VehicleType::Motorbike, true, true, false, true},
        {"Prefab/Test/Bicycle", VehicleType::Bicycle, false, false, true, false},
        {"Prefab/Test/Tank", VehicleType::Tank, false, false, false, false},
        {"Prefab/Test/Copter", VehicleType::Copter, false, false, false, false},
        {"Prefab/Test/Mech", VehicleType::Mech, false, false, false, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each vehicle stands 10 m from the last, so the bodies do not touch while all six are out
        // of the pool together.
        DrivableVehicle* v = TakeAny(c.name, Vector3(x += 10, 0, 0));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetVehicleType(), c.type);
        EXPECT_EQ(v->HasEnterAnimation(), c.enterAnimation);
        EXPECT_EQ(v->HasExitAnimation(), c.exitAnimation);
        EXPECT_EQ(v->IsControlsPlayerAnimations(), c.controlsPlayer);
        // Set directly before the question with no physics step between, so the speed is exactly
        // 25 when IsAbleToEnter reads it.
        v->MainRigidbody()->SetVelocity(Vector3(0, 0, 25));
        EXPECT_EQ(v->IsAbleToEnter(), c.enterAt25);
    }
}

// A motorbike deep in water can be entered only while its sensor is out of the water; a lean
// is never fought by the car's anti-roll torque.
TEST_F(KindsTest, AMotorbikeInDeepWaterWaitsForItsSensorAndIsNotStabilised) {
    // A sensor whose state changes only through Wet: the empty CheckSurface keeps a real surface
    // test from overwriting the value the test chose.
    struct DrySensor : Game::Character::WaterSensor {
        void Wet(bool wet) { currSurfaceStatePack.InWater = wet; }
        void CheckSurface() override {}
    };
    auto* bike = Take<DrivableMotorcycle>("Prefab/Test/Motorbike");
    auto* sensor = Child(*bike->GetGameObject(), "Sensor")->AddComponent<DrySensor>();
    bike->WaterSensor = sensor;
    // Stays true for both checks below, so the sensor alone accounts for the change from refused
    // to allowed.
    bike->DeepInWater = true;
    sensor->Wet(true);
    EXPECT_FALSE(bike->IsAbleToEnter());
    sensor->Wet(false);
    EXPECT_TRUE(bike->IsAbleToEnter());

    bike->OnGround = true;
    // A 20 degree roll on the ground with no spin gives a stabilising torque something to correct.
    // Any sizeable spin about z after the single step would therefore come from that torque; the
    // 0.5 tolerance leaves room for small effects of the step itself.
    bike->GetTransform()->SetRotation(Quaternion::Euler(0, 0, 20));
    bike->MainRigidbody()->SetAngularVelocity(Vector3::Zero());
    bike->ApplyStabilization(1000);
    FixedSteps(1);
    EXPECT_NEAR(bike->MainRigidbody()->AngularVelocity().z, 0, 0.5f);
}

// --- motorbike ---------------------------------------------------------------------------

// A bike is left to the side asked for (the car's points are the other way round); blocked
// sides move the rider to the other point, both blocked over the top.
TEST_F(KindsTest, AMotorbikesExitsAreReversedAndBothSidesBlockedGoUp) {
    // Parked at z = -50, clear of the cases below, which stand at z = 20 to 80.
    auto* probe = Take<DrivableMotorcycle>("Prefab/Test/Motorbike", Vector3(0, 0, -50));
    EXPECT_NEAR((probe->GetExitPosition(true) - probe->VehiclePoints.EnterFromPositions[0].Get()->Position()).Magnitude(), 0, 1e-5f);
    EXPECT_NEAR((probe->GetExitPosition(false) - probe->VehiclePoints.EnterFromPositions[1].Get()->Position()).Magnitude(), 0, 1e-5f);

    // Only static objects count as blockers, so the bike's own body on the BigDynamic layer cannot
    // block its own exit.
    const int32_t blockers = GameLayers::Mask({GameLayers::SimpleStaticObject});
    struct Case {
        const char* name;
        bool left, right, blocked;
        enum { None, Left, Right, Up } offset;
    };
    const Case cases[] = {
        {"free", false, false, false, Case::None},
        {"left wall", true, false, false, Case::Left},
        {"right wall", false, true, false, Case::Right},
        {"both walls", true, true, true, Case::Up},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* bike = Take<DrivableMotorcycle>("Prefab/Test/Motorbike", Vector3(0, 0, z += 20));
        const Vector3 at = bike->GetTransform()->Position();
        if (c.left) Wall(at + Vector3(-1.2f, 1, 0));
        if (c.right) Wall(at + Vector3(1.2f, 1, 0));
        GameObject* driver = GameObject::Create("Driver");
        // The driver sits 0.8 m above the bike's origin while the exit points are level with it,
        // so the expected sideways offsets are (-1, -0.8, 0) and (1, -0.8, 0).
        driver->GetTransform()->SetPosition(at + Vector3(0, 0.8f, 0));
        const Vector3 fromDriver = driver->GetTransform()->Position();
        // A value no case expects, so a call that leaves the offset unwritten fails even in the
        // free case, where zero is wanted.
        Vector3 offset(9, 9, 9);
        EXPECT_EQ(bike->IsDoorBlockedOffset(blockers, driver, offset, false), c.blocked);
        const Vector3 expected = c.offset == Case::None  ? Vector3::Zero()
                                 : c.offset == Case::Left ? at + Vector3(-1, 0, 0) - fromDriver
                                 : c.offset == Case::Right ? at + Vector3(1, 0, 0) - fromDriver
                                                           : Vector3(0, bike->ExitUpMinDistance, 0);
        EXPECT_NEAR((offset - expected).Magnitude(), 0, 1e-4f);
    }
}

// Any hurt that names an attacker throws the NPC rider off at once, away from the attacker;
// a hurt without one does not; once the rider is back in the pool the seat is no longer heard.
TEST_F(KindsTest, AnyHitWithAnAttackerThrowsTheRiderOff) {
    GameObject* attacker = GameObject::Create("Attacker");
    // Ten metres ahead along +z, so a push away from the attacker must have a negative z.
    attacker->GetTransform()->SetPosition(Vector3(0, 0.8f, 10));
    auto* shooter = attacker->AddComponent<RecordingSeat>();

    auto* bike = Take<DrivableMotorcycle>("Prefab/Test/Motorbike");
    FallingRider* rider = SeatRider(bike);
    // Frozen by hand beforehand, so that finding no constraints afterwards shows the throw
    // released the roll.
    bike->MainRigidbody()->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
    DriverStatus* seat = rider->DriverStatus.Get();
    // The event is raised directly on the seat, which tests the bike's listener without going
    // through the seat's own damage handling.
    seat->DamageEvent.Invoke(50, nullptr);
    EXPECT_EQ(rider->drops, 0) << "no attacker";
    seat->DamageEvent.Invoke(50, shooter);
    ASSERT_EQ(rider->drops, 1);
    EXPECT_EQ(rider->disturber, shooter);
    EXPECT_TRUE(rider->canWakeUp);
    EXPECT_LT(rider->direction.z, 0) << "away from the attacker";
    // The push grows with the damage: its length is the 50 points of the hit times the multiplier,
    // whatever the distance to the attacker.
    EXPECT_NEAR(rider->direction.Magnitude(), 50 * DrivableMotorcycle::DamageForDropMultipler, 1e-4f);
    EXPECT_EQ(bike->MainRigidbody()->Constraints(), RigidbodyConstraints::None);
    EXPECT_EQ(rider->drops, 1);

    // A rider gone back to the pool is no longer heard.
    engine::Templates::Register("Prefab/Test/KindRider", [](GameObject& root) {
        auto* r = root.AddComponent<FallingRider>();
        r->initedDriverModel = Child(root, "Model");
        r->DriverStatus = Child(root, "Seat")->AddComponent<DriverStatus>();
    });
    // A second bike is needed because the first has already thrown its rider.
    auto* other = Take<DrivableMotorcycle>("Prefab/Test/Motorbike", Vector3(10, 0, 0));
    // This rider comes from a template through the pool, unlike the one SeatRider builds by hand,
    // because the case depends on returning it there.
    auto* pooled = pool->GetFromPool<FallingRider>(engine::Templates::Get("Prefab/Test/KindRider").Get());
    other->SetDummyDriver(pooled);
    // Fetched before the return, so the same seat can still raise its event once the rider is back
    // in the pool.
    DriverStatus* pooledSeat = pooled->DriverStatus.Get();
    pool->ReturnToPool(pooled);
    pooledSeat->DamageEvent.Invoke(50, shooter);
    EXPECT_EQ(pooled->drops, 0);
    // This name is not in the fixture's list, so TearDown would not remove it. No fatal assertion
    // stands between the registration and this line, so it is reached even when an expectation
    // fails.
    engine::Templates::Unregister("Prefab/Test/KindRider");
}

// A crash harder than 5 throws the NPC rider along the contact's normal, blamed on the driver
// of the vehicle it hit.
TEST_F(KindsTest, ACrashAboveFiveThrowsTheRider) {
    struct Case {
        const char* name;
        float impact;
        bool thrown;
    };
    // The limit is exclusive: an impact of exactly 5 keeps the rider on, 5.1 throws it.
    const Case cases[] = {{"at 5", 5, false}, {"at 5.1", 5.1f, true}, {"at 12", 12, true}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* bike = Take<DrivableMotorcycle>("Prefab/Test/Motorbike", Vector3(x += 20, 0, 0));
        FallingRider* rider = SeatRider(bike);
        DrivableCar* car = TakeCar(Vector3(x, 0, 5));
        auto* carDriver = Child(*car->GetGameObject(), "CarSeat")->AddComponent<RecordingSeat>();
        // The car needs a driver here because that driver, not the car, is expected as the one
        // blamed for the fall.
        car->CurrentDriver = carDriver;
        engine::Collider* carBody = car->GetVehicleStatus()->GetComponent<engine::Collider>();
        // The contact is handed over directly, so the impact is exactly the table's value and no
        // simulated collision is needed.
        bike->OnCollisionEnter(Contact(carBody, Vector3(x, 0.5f, 1), Vector3(0, 0, -1), c.impact));
        EXPECT_EQ(rider->drops, c.thrown ? 1 : 0);
        if (c.thrown) {
            EXPECT_EQ(rider->disturber, carDriver);
            // The direction is the bare unit normal, the same at 5.1 and at 12: the impact decides
            // whether the rider falls, not how long this vector is.
            EXPECT_NEAR((rider->direction - Vector3(0, 0, -1)).Magnitude(), 0, 1e-5f);
        }
    }
}

// --- bicycle -----------------------------------------------------------------------------

TEST_F(KindsTest, ABicyclesCollisionsNeverHurtNorSound) {
    CountedSounds sounds;
    auto* bike = Take<DrivableBike>("Prefab/Test/Bicycle");
    DrivableCar* car = TakeCar(Vector3(0, 0, 6));
    GameObject* wall = Wall(Vector3(-3, 1, 0));
    const float bikeHealth = bike->GetVehicleStatus()->Health.Current;
    const float carHealth = car->GetVehicleStatus()->Health.Current;
    // Both strengths are above the 5 that throws a motorbike's rider, and each is tried on a wall
    // and on a car, giving four contacts in which neither health nor sound may change.
    for (float impact : {8.0f, 40.0f}) {
        bike->OnCollisionEnter(Contact(wall->GetComponent<engine::Collider>(), Vector3(-2.9f, 1, 0), Vector3(1, 0, 0), impact));
        bike->OnCollisionEnter(Contact(car->GetVehicleStatus()->GetComponent<engine::Collider>(), Vector3(0, 0.5f, 4),
                                       Vector3(0, 0, -1), impact));
    }
    EXPECT_EQ(sounds.PlayedAll(), 0);
    EXPECT_FLOAT_EQ(bike->GetVehicleStatus()->Health.Current, bikeHealth);
    EXPECT_FLOAT_EQ(car->GetVehicleStatus()->Health.Current, carHealth);
}

// --- tank --------------------------------------------------------------------------------

TEST_F(KindsTest, ATankHitsAnNpcFor100PerContact) {
    auto* tank = Take<DrivableTank>("Prefab/Test/Tank");
    auto* seat = Child(*tank->GetGameObject(), "Seat")->AddComponent<RecordingSeat>();
    // The seat must be the current driver, as the NPC's hit is expected to name it as the owner.
    tank->CurrentDriver = seat;
    GameObject* npcObject = GameObject::Create("Npc");
    npcObject->SetLayer(GameLayers::Character);
    npcObject->GetTransform()->SetPosition(Vector3(0, 0.9f, 2));
    auto* capsule = npcObject->AddComponent<engine::CapsuleCollider>();
    auto* npc = npcObject->AddComponent<RunOverNpc>();
    // Three identical contacts with no time between them: each must count in full, 3 x 100 = 300,
    // with no pause or once-only rule per NPC.
    for (int i = 0; i < 3; ++i)
        tank->OnCollisionEnter(Contact(capsule, Vector3(0, 0.9f, 1.1f), Vector3(0, 0, -1), 9));
    EXPECT_EQ(npc->hits, 3);
    EXPECT_FLOAT_EQ(npc->damage, 300);
    EXPECT_EQ(npc->type, DamageType::Collision);
    EXPECT_EQ(npc->owner, seat);
    // Something without an NPC status is not run over.
    tank->OnCollisionEnter(Contact(Wall(Vector3(-3, 1, 0))->GetComponent<engine::Collider>(), Vector3(-2.9f, 1, 0),
                                   Vector3(1, 0, 0), 9));
    EXPECT_EQ(npc->hits, 3);
}

// --- gun controllers and the held body ----------------------------------------------------

// The armed kinds take their gun controller from the pool when driven and give it back when
// left; the motorbike holds its roll until it goes back to the pool, the mech its pitch and
// roll while driven.
TEST_F(KindsTest, DrivingArmsTheArmedKindsAndHoldsTheBody) {
    struct Case {
        const char* name;
        bool armed;
        RigidbodyConstraints driven, left;
    };
    // The constraint values are flags that add up: 64 holds the roll, and the mech's 80 is that 64
    // plus 16 for the pitch.
    const Case cases[] = {
        {"Prefab/Test/Tank", true, RigidbodyConstraints::None, RigidbodyConstraints::None},
        {"Prefab/Test/Copter", true, RigidbodyConstraints::None, RigidbodyConstraints::None},
        {"Prefab/Test/Mech", true, RigidbodyConstraints(80), RigidbodyConstraints::None},
        {"Prefab/Test/Motorbike", false, RigidbodyConstraints(64), RigidbodyConstraints(64)},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivableVehicle* v = TakeAny(c.name, Vector3(x += 10, 0, 0));
        Game::Character::Player* player = Driver();
        v->Drive(player);
        EXPECT_EQ(v->MainRigidbody()->Constraints(), c.driven);
        // The search includes inactive children, so a gun left switched off under an unarmed
        // vehicle would be caught too.
        std::vector<TestGun*> guns = v->GetComponentsInChildren<TestGun>(true);
        ASSERT_EQ(guns.size(), c.armed ? 1u : 0u);
        TestGun* gun = c.armed ? guns[0] : nullptr;
        // The pooled copy serves each armed kind in turn.
        const int inits = gun ? gun->inits : 0, deInits = gun ? gun->deInits : 0;
        if (gun) {
            EXPECT_EQ(gun->vehicle, v);
            EXPECT_EQ(gun->driver, player);
            // The counts run on across cases. If one copy is reused, the tank sees 1 set-up and 0
            // clean-ups, the helicopter 2 and 1, the mech 3 and 2; the difference is 1 each time.
            EXPECT_EQ(inits, deInits + 1) << "one set-up per take";
            EXPECT_EQ(gun->GetTransform()->Parent(), v->GetTransform());
        }
        v->GetOut();
        // Runs what the test controller still has pending after GetOut, so the checks below see
        // the finished exit. The cast gives null, and the step is skipped, when there is no such
        // controller.
        if (HeldController* held = dynamic_cast<HeldController*>(v->Controller())) held->RunPending();
        EXPECT_EQ(v->MainRigidbody()->Constraints(), c.left);
        if (gun) {
            EXPECT_EQ(gun->inits, inits);
            EXPECT_EQ(gun->deInits, deInits + 1);
            EXPECT_FALSE(gun->GetGameObject()->ActiveSelf()) << "back in the pool";
        }
        pool->ReturnToPool(v);
        // This matters for the motorbike, which still holds 64 after the driver has left and must
        // not carry it into its next use.
        EXPECT_EQ(v->MainRigidbody()->Constraints(), RigidbodyConstraints::None) << "free again in the pool";
    }
}

TEST_F(KindsTest, TheTwoWheelersCrashSensorIsOnOnlyWhileRidden) {
    for (const char* name : {"Prefab/Test/Motorbike", "Prefab/Test/Bicycle"}) {
        SCOPED_TRACE(name);
        DrivableVehicle* v = TakeAny(name, Vector3::Zero());
        // The flag widens the search to inactive objects; the sensor itself is disabled until
        // someone rides.
        auto* trigger = v->GetComponentInChildren<TestBikeTrigger>(true);
        ASSERT_NE(trigger, nullptr);
        v->Drive(Driver());
        EXPECT_TRUE(trigger->Enabled());
        EXPECT_EQ(trigger->inits, 1);
        v->GetOut();
        EXPECT_FALSE(trigger->Enabled());
        // Returned before the next pass, because both two-wheelers are placed at the origin.
        pool->ReturnToPool(v);
    }
}

// --- helicopter --------------------------------------------------------------------------

// Unflown, the rotor loses 1 a second until it stands; the sound's pitch and the drag follow,
// and a controller without a full rotor speed leaves them finite.
TEST_F(KindsTest, AnUnflownRotorSpinsDownWithItsPitchAndDrag) {
    for (float full : {10.0f, 0.0f}) {
        SCOPED_TRACE(full > 0 ? "with a full speed" : "without a full speed");
        auto* copter = Take<DrivableHelicopter>("Prefab/Test/Copter", Vector3(full, 0, 0));
        copter->maxBladeRotateSpeed = full;
        copter->RigidbodyMaxDrag = 2;
        // Without gravity the helicopter stays where it was put during the second or more of steps
        // below.
        copter->MainRigidbody()->SetUseGravity(false);
        copter->SetCurrentBladesRotateSpeed(1);
        FixedSteps(10);
        const float dt = engine::Time::FixedDeltaTime();
        EXPECT_NEAR(copter->CurrentBladesRotateSpeed(), 1 - 10 * dt, 1e-4f);
        engine::AudioSource* sound = copter->BladesAudioSource();
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->IsPlaying());
        // With a step of 0.02 s, for example, ten steps take the speed from 1 to 0.8, so a full
        // speed of 10 gives a share of 0.08 and a drag of 0.16. With a full speed of 0 the share
        // is taken as 1 while the rotor still turns.
        const float share = full > 0 ? (1 - 10 * dt) / full : 1;
        EXPECT_NEAR(sound->Pitch(), share, 1e-4f);
        EXPECT_NEAR(copter->MainRigidbody()->Drag(), share * 2, 1e-4f);
        // About one more second on top of the ten steps already done, so the speed of 1 is used up
        // even if the cast to int rounds a step away.
        FixedSteps(int(1 / dt));
        EXPECT_FLOAT_EQ(copter->CurrentBladesRotateSpeed(), 0);
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_FLOAT_EQ(copter->MainRigidbody()->Drag(), 0);
        // With a full speed of 0, dividing a stopped rotor's speed by it would be 0 / 0, which is
        // not a finite number.
        EXPECT_TRUE(std::isfinite(sound->Pitch()));
    }
}

// Flown, it is never checked for deep water; left, the check runs again.
TEST_F(KindsTest, FlyingStopsTheWaterCheckAndLeavingStartsItAgain) {
    auto* copter = Take<DrivableHelicopter>("Prefab/Test/Copter");
    copter->MainRigidbody()->SetUseGravity(false);
    copter->Drive(Driver());
    // Set by hand on dry ground, so any water check that runs will clear it.
    copter->DeepInWater = true;
    Advance(1.2f);
    EXPECT_TRUE(copter->DeepInWater) << "no check while flown";
    copter->GetOut();
    // The same 1.2 s as in flight. The flag clearing now shows that this is long enough for a
    // check, which gives the first wait its meaning.
    Advance(1.2f);
    EXPECT_FALSE(copter->DeepInWater) << "dry ground checked again";
}

// --- the robot's car form ----------------------------------------------------------------

TEST_F(KindsTest, TheRobotsCarFormDrownsThePlayerBelowFourteen) {
    struct Case {
        const char* name;
        // Height of the car's origin; the deciding middle is 1 higher, so -15.5 gives -14.5, below
        // the limit of -14, and -14.5 gives -13.5, above it.
        float y;
        bool player;
        bool drowns;
    };
    // The model's height is 2: the middle is 1 above the origin.
    const Case cases[] = {
        {"the player, middle at -14.5", -15.5f, true, true},
        {"the player, middle at -13.5", -14.5f, true, false},
        {"an NPC, middle at -14.5", -15.5f, false, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* car = Take<DrivableCarForTransformer>("Prefab/Test/RobotCar", Vector3(x += 10, c.y, 0));
        EXPECT_TRUE(car->IsAbleToEnter());
        // Kinematic, so the car does not fall during the steps and its depth stays at the table's
        // value.
        car->MainRigidbody()->SetIsKinematic(true);
        auto* seat = Child(*car->GetGameObject(), "Seat")->AddComponent<RecordingSeat>();
        // A seat counts as the player's only if it has a player script; the NPC case leaves it
        // empty and must take no damage at the same depth.
        if (c.player) seat->playerScript = GameObject::Create("Hero")->AddComponent<RecordingSeat>();
        car->CurrentDriver = seat;
        FixedSteps(5);
        const float dt = engine::Time::FixedDeltaTime();
        // Damage is per second: at a step of 0.02 s, for example, five steps add up to a tenth of
        // DamagePerDrow.
        EXPECT_NEAR(seat->damage, c.drowns ? 5 * dt * DrivableCarForTransformer::DamagePerDrow : 0, 1e-4f);
        // In the cases that do not drown the list is expected to be empty, and the loop then
        // checks nothing; the damage check above covers them.
        for (DamageType t : seat->types) EXPECT_EQ(t, DamageType::Water);
    }
}

// The car form keeps the paint it has when it is taken again.
TEST_F(KindsTest, TheRobotsCarFormKeepsItsPaint) {
    auto* car = Take<DrivableCarForTransformer>("Prefab/Test/RobotCar");
    car->BodyMaterials = {Paint("Red"), Paint("Blue"), Paint("Green")};
    car->bodyMaterialIndex = 2;
    // Repeated because a paint picked at random could match by luck: with three paints, five even
    // draws would all give index 2 once in 243 runs.
    for (int i = 0; i < 5; ++i) {
        car->Init();
        EXPECT_EQ(car->bodyMaterialIndex, 2);
    }
}

}  // namespace
}  // namespace cartest

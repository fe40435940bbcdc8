// The shared test car hurt to a wreck: smoke by damage level, the fire and its burn, the death
// of the driver with the car, the blast into a pooled wreck whose wheels come back before it
// returns, the player killed inside, the revival on the pool return, repair, and the car that
// the player drives near destruction.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "game/camera/IgnoreCollision.h"
#include "game/combat/Explosion.h"
#include "game/economy/ProtectManager.h"
#include "game/npc/FactionsManager.h"
#include "game/player/Player.h"
#include "game/vehicles/DestroyedCar.h"
#include "game/vehicles/VehicleCollisionReciever.h"
#include "tests/game/vehicles/VehicleTestKit.h"

namespace cartest {
namespace {

using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::GlobalComponent::Faction;
using Game::Vehicle::DestroyedCar;
using SmokeState = VehicleStatus::SmokeState;

// The order is Low, Medium, Critical. SmokingCar() and the step tables pick effects by these
// indices.
constexpr const char* kSmoke[3] = {"Prefab/Test/SmokeLow", "Prefab/Test/SmokeMedium", "Prefab/Test/Flames"};
constexpr const char* kWreck = "Prefab/Test/Wreck";
constexpr const char* kBlast = "Prefab/Test/CarBlast";

// The tests hurt a car through VehicleStatus::OnHit() and follow the results: health decides the
// smoke level, Critical lights the fire, and death either leaves the car standing or swaps it for
// a pooled wreck. Effects, wrecks and cars all come from one pool, so the tests use its counts,
// its before-return events and the source template of an object to see what was taken and what
// went back.
class VehicleDamageTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        // The journal is shared between tests, so entries from an earlier one have to go before
        // its order is compared.
        Journal().clear();
        engine::Templates::Register(kHeldController, [](GameObject& root) { root.AddComponent<HeldController>(); });
        for (const char* name : kSmoke)
            engine::Templates::Register(name, [](GameObject& root) {
                // Two particle systems, one on the root and one on a child, so a test can tell
                // that both are found and started.
                root.AddComponent<engine::ParticleSystem>();
                Child(root, "Sparks")->AddComponent<engine::ParticleSystem>();
            });
        engine::Templates::Register(kWreck, [](GameObject& root) {
            root.AddComponent<engine::Rigidbody>()->SetMass(800);
            auto* wreck = root.AddComponent<DestroyedCar>();
            // Each wheel has its own body so that it can fly off alone. Side 0 is the left at
            // negative x, and the axles stand at 1.3 and -1.3 along z.
            for (int side = 0; side < 2; ++side)
                for (int axle = 0; axle < 2; ++axle) {
                    const float x = side == 0 ? -CarSpec::TrackHalf : CarSpec::TrackHalf;
                    GameObject* wheel = Child(root, "Wheel", Vector3(x, CarSpec::WheelTop, axle ? 1.3f : -1.3f));
                    auto* body = wheel->AddComponent<engine::Rigidbody>();
                    body->SetMass(20);
                    (side == 0 ? wreck->LeftWheels : wreck->RightWheels).emplace_back(body);
                }
        });
        engine::Templates::Register(kBlast, [](GameObject& root) {
            auto* blast = root.AddComponent<Game::Effects::Explosion>();
            // The blast itself does no damage, so deaths and lost health in these tests come from
            // the car's own code.
            blast->MaxDamage = 0;
        });
    }
    void TearDown() override {
        // These are removed before the base tear-down, the reverse of the order in which they were
        // set up.
        for (const char* name : kSmoke) engine::Templates::Unregister(name);
        for (const char* name : {kWreck, kBlast, kHeldController}) engine::Templates::Unregister(name);
        CarTest::TearDown();
    }

    // This returns the template, not a copy taken from the pool. It is what PrefabOf() results are
    // compared with.
    static GameObject* Template(const char* name) { return engine::Templates::Get(name).Get(); }

    // A street car with smoke for each level on its smoke point; wreck and blast when asked.
    DrivableCar* SmokingCar(const Vector3& at, bool wreck = false, bool blast = false) {
        // The car may be one that was used before, so the smoke point, the effects and both death
        // templates are all set again.
        DrivableCar* car = TakeCar(at);
        VehicleStatus* status = car->GetVehicleStatus();
        status->SmokePoint = Child(*car->GetGameObject(), "SmokePoint", Vector3(0, 1, 1.8f));
        status->CarSmokes = {{SmokeState::Low, Template(kSmoke[0])},
                             {SmokeState::Medium, Template(kSmoke[1])},
                             {SmokeState::Critical, Template(kSmoke[2])}};
        // Null is written on purpose when no wreck or blast is wanted. A reused car would
        // otherwise keep the one from its last use.
        status->DestroyReplace = wreck ? Template(kWreck) : nullptr;
        status->Explosion = blast ? Template(kBlast) : nullptr;
        return car;
    }
    static void Hit(VehicleStatus* status, float damage, HitEntity* owner = nullptr) {
        // On the test car the damage comes off the health one for one: 30 on a car at 100 leaves
        // 70. A null owner means nobody is to blame.
        status->OnHit(DamageType::Bullet, owner, damage, status->GetTransform()->Position(), Vector3(0, 0, 1));
    }
    // The player's body, switched off: the tests move it.
    static Game::Character::Player* PlayerBody() {
        auto* player = GameObject::Create("Player")->AddComponent<Game::Character::Player>();
        // Switched off, the component does not move the body, so the positions the tests compare
        // stay as they were set.
        player->SetEnabled(false);
        player->Faction = Faction::Player;
        return player;
    }
    Game::Character::PlayerInteractionsManager* Interactions(HitEntity* player) {
        SetPlayer(player);
        return Game::Character::PlayerInteractionsManager::Instance();
    }
    Game::GlobalComponent::FactionsManager* Factions() {
        GameObject* go = GameObject::Create("FactionsManager");
        // The relations list has to be filled before the manager wakes up, so the object is
        // inactive until then.
        go->SetActive(false);
        auto* f = go->AddComponent<Game::GlobalComponent::FactionsManager>();
        f->NpcRelationsList = {{Faction::Civilian, Faction::Police, Game::GlobalComponent::Relations::Friendly}};
        go->SetActive(true);
        return f;
    }
    int32_t InUse(const char* name) const {
        // A template the pool has no entry for counts as none in use, which lets tests ask about
        // an effect that was never shown.
        const auto* config = pool->FindPoolConfig(Template(name)->Name());
        return config ? config->ItemsInUse() : 0;
    }
    static const GameObject* SmokeTemplateOf(const VehicleStatus* status, PoolManager* pool) {
        GameObject* smoke = status->currentSmoke.Get();
        // Null stands for no smoke at all, so one comparison covers both the right effect and its
        // absence.
        return smoke ? pool->PrefabOf(smoke) : nullptr;
    }
    // The result is null if the car has no controller or one of another type, so callers check it
    // before use.
    static HeldController* Held(DrivableVehicle* car) { return dynamic_cast<HeldController*>(car->Controller()); }
};

// --- smoke and fire ----------------------------------------------------------------------

TEST_F(VehicleDamageTest, SmokeFollowsTheRoundedHealthFraction) {
    // The first half calls the calculation directly, the second goes through real hits and checks
    // the effect that is shown.
    DrivableCar* car = SmokingCar(Vector3::Zero());
    VehicleStatus* status = car->GetVehicleStatus();
    // The thresholds are strict; a fraction of 0 keeps the level it had.
    struct Case {
        float fraction;
        // The level before the call matters only for a fraction of 0, where it is kept: Medium
        // stays Medium and None stays None.
        SmokeState before, expected;
    };
    for (const Case& c : std::vector<Case>{{0.8f, SmokeState::Critical, SmokeState::None},
                                           {0.7f, SmokeState::None, SmokeState::Low},
                                           {0.5f, SmokeState::None, SmokeState::Medium},
                                           {0.2f, SmokeState::None, SmokeState::Critical},
                                           {0.1f, SmokeState::None, SmokeState::Critical},
                                           {0.0f, SmokeState::Medium, SmokeState::Medium},
                                           {0.0f, SmokeState::None, SmokeState::None}}) {
        SCOPED_TRACE(c.fraction);
        status->currentSmokeState = c.before;
        EXPECT_EQ(status->CalculateSmokeState(c.fraction), c.expected);
    }
    // The table above ends by writing the level by hand. It is set back so that the hits start
    // from a car without smoke.
    status->currentSmokeState = SmokeState::None;

    // Hits on a car nobody drives, with the effect under the smoke point; 25 % rounds to 0.2.
    status->canIgniteCar = false;
    // Ignition is off for these steps. With it on, the fire would take 10 as soon as Critical is
    // reached and 25 would read 15.
    struct Step {
        float health;
        SmokeState expected;
        const char* effect;
    };
    for (const Step& s : std::vector<Step>{{80, SmokeState::None, nullptr},
                                           {70, SmokeState::Low, kSmoke[0]},
                                           {50, SmokeState::Medium, kSmoke[1]},
                                           {25, SmokeState::Critical, kSmoke[2]},
                                           {10, SmokeState::Critical, kSmoke[2]}}) {
        SCOPED_TRACE(s.health);
        // The steps run on one car, so each hit is the difference to the next health: 20, then 10,
        // 20, 25 and 15.
        Hit(status, status->Health.Current - s.health);
        EXPECT_FLOAT_EQ(status->Health.Current, s.health);
        EXPECT_EQ(status->currentSmokeState, s.expected);
        EXPECT_EQ(SmokeTemplateOf(status, pool), s.effect ? Template(s.effect) : nullptr);
        if (GameObject* smoke = status->currentSmoke.Get()) {
            EXPECT_EQ(smoke->GetTransform()->Parent(), status->SmokePoint.Get()->GetTransform());
            // The effect sits exactly on the smoke point, with no offset of its own.
            EXPECT_NEAR(smoke->GetTransform()->LocalPosition().Magnitude(), 0, 1e-5f);
            ASSERT_EQ(status->currentSmokeParticleSystems.size(), 2u);
            for (const auto& system : status->currentSmokeParticleSystems) EXPECT_TRUE(system.Get()->IsPlaying());
        }
        // One effect at a time: the last level's went back.
        EXPECT_EQ(InUse(kSmoke[0]) + InUse(kSmoke[1]) + InUse(kSmoke[2]), s.effect ? 1 : 0);
        // Even Critical does not burn here, because the car may not ignite.
        EXPECT_FALSE(status->burned);
    }
}

// Smoke can be missing for two reasons that look different inside. Without a smoke point the level
// stays None. Without an effect for the level, the level still moves on but nothing is shown.
TEST_F(VehicleDamageTest, ACarWithoutASmokePointOrAnEffectShowsNoSmoke) {
    DrivableCar* bare = TakeCar(Vector3::Zero());
    VehicleStatus* status = bare->GetVehicleStatus();
    status->canIgniteCar = false;
    // 40 left would be enough for smoke on a car that has a smoke point.
    Hit(status, 60);
    EXPECT_EQ(status->currentSmokeState, SmokeState::None);
    EXPECT_EQ(status->currentSmoke.Get(), nullptr);

    DrivableCar* car = SmokingCar(Vector3(10, 0, 0));
    // The first entry is the one for Low, and 65 left falls in that level.
    car->GetVehicleStatus()->CarSmokes.erase(car->GetVehicleStatus()->CarSmokes.begin());
    Hit(car->GetVehicleStatus(), 35);
    EXPECT_EQ(car->GetVehicleStatus()->currentSmokeState, SmokeState::Low);
    EXPECT_EQ(car->GetVehicleStatus()->currentSmoke.Get(), nullptr);
}

// Critical sets the car on fire: 10 at once and every second, so 20 left dies at the second.
TEST_F(VehicleDamageTest, ACarAtCriticalBurnsDownAtTenASecond) {
    DrivableCar* car = SmokingCar(Vector3::Zero());
    VehicleStatus* status = car->GetVehicleStatus();
    // 30 of 100 is left, which is still Medium.
    Hit(status, 70);
    EXPECT_FALSE(status->burned) << "Medium does not burn";
    // This takes the car to 20 and so to Critical. The fire's first 10 follows within the same
    // hit, hence 10 below.
    Hit(status, 10);
    EXPECT_TRUE(status->burned);
    EXPECT_FLOAT_EQ(status->Health.Current, 10) << "the first burn comes at once";
    // The next burn is due a full second after the first, so at 0.9 nothing has changed. The 0.2
    // that follows passes it and takes the last 10.
    Advance(0.9f);
    EXPECT_FLOAT_EQ(status->Health.Current, 10);
    EXPECT_FALSE(status->IsDead());
    Advance(0.2f);
    EXPECT_TRUE(status->IsDead());
    // Without templates it stays where it is, dead, burning no further.
    EXPECT_TRUE(car->GetGameObject()->ActiveSelf());
    Advance(2);
    // Health stops at 0. A fire still running would have had two more chances to change it.
    EXPECT_FLOAT_EQ(status->Health.Current, 0);

    // A car that may not ignite only smokes.
    DrivableCar* other = SmokingCar(Vector3(10, 0, 0));
    other->GetVehicleStatus()->canIgniteCar = false;
    Hit(other->GetVehicleStatus(), 80);
    EXPECT_FALSE(other->GetVehicleStatus()->burned);
    Advance(1.5f);
    // 1.5 seconds cover the burn at once and the one after a second, and neither took anything
    // from the 20 left.
    EXPECT_FLOAT_EQ(other->GetVehicleStatus()->Health.Current, 20);
}

TEST_F(VehicleDamageTest, RepairEndsTheFireAndClearsTheSmoke) {
    DrivableCar* car = SmokingCar(Vector3::Zero());
    VehicleStatus* status = car->GetVehicleStatus();
    // 20 left sets the fire going, and its first burn makes that 10.
    Hit(status, 80);
    ASSERT_TRUE(status->burned);
    status->Repair(100);
    EXPECT_FALSE(status->burned);
    // 10 repaired by 100 ends at 100, not at 110.
    EXPECT_FLOAT_EQ(status->Health.Current, 100);
    EXPECT_EQ(status->currentSmokeState, SmokeState::None);
    EXPECT_EQ(status->currentSmoke.Get(), nullptr);
    // Three seconds would mean three more burns if the fire had only been hidden and not stopped.
    Advance(3);
    EXPECT_FLOAT_EQ(status->Health.Current, 100) << "no burn after the repair";
}

// --- death and the wreck -----------------------------------------------------------------

TEST_F(VehicleDamageTest, TheNpcDriverDiesWithTheCarsKillerAndThePlayersKillIsACrime) {
    // Two rounds kill a car with a driver in it, first by a gangster and then by the player. The
    // driver has to die with the car and carry the car's killer as his last attacker. Only the
    // player's kill may move the time of the last crime.
    Game::GlobalComponent::FactionsManager* factions = Factions();
    Game::Character::Player* player = PlayerBody();
    // The clock is moved on first, so that a crime stamped now stands apart from the start of the
    // test.
    Frames(3);
    for (bool byPlayer : {false, true}) {
        SCOPED_TRACE(byPlayer ? "the player's shot" : "someone else's");
        const float crimeBefore = factions->LastCrimeTime();
        DrivableCar* car = SmokingCar(Vector3(byPlayer ? 10.0f : 0.0f, 0, 0));
        VehicleStatus* status = car->GetVehicleStatus();
        // Without fire, the shot is the only thing that can have killed the car and its driver.
        status->canIgniteCar = false;
        auto* driver = Seat(nullptr);
        car->CurrentDriver = driver;
        HitEntity* shooter = byPlayer ? static_cast<HitEntity*>(player) : Make("Gangster", Faction::Gang);
        // 200 is twice the car's health, so one hit is enough.
        Hit(status, 200, shooter);
        EXPECT_TRUE(status->IsDead());
        EXPECT_TRUE(driver->IsDead());
        EXPECT_EQ(driver->LastHitOwner.Get(), shooter);
        if (byPlayer) EXPECT_FLOAT_EQ(factions->LastCrimeTime(), engine::Time::GetTime());
        else EXPECT_FLOAT_EQ(factions->LastCrimeTime(), crimeBefore);
        // A frame passes between the rounds so that they do not share the same time.
        Frame();
    }
}

// A shot at a car is an attack on whoever drives it: a crime when the player fires at a
// civilian's car, none from anyone else, none at the player's own seat.
TEST_F(VehicleDamageTest, ThePlayersShotAtACarAttacksItsDriver) {
    Game::GlobalComponent::FactionsManager* factions = Factions();
    Game::Character::Player* player = PlayerBody();
    HitEntity* gangster = Make("Gangster", Faction::Gang);
    struct Case {
        const char* name;
        HitEntity* shooter;
        bool playersSeat, crime;
    };
    float x = 0;
    for (const Case& c : std::vector<Case>{{"a gangster's shot", gangster, false, false},
                                           {"the player's shot", player, false, true},
                                           {"the player's own seat", player, true, false}}) {
        SCOPED_TRACE(c.name);
        // The clock moves on before each case. A crime in this one then has a time different from
        // the stamp read before it.
        Frames(2);
        const float before = factions->LastCrimeTime();
        DrivableCar* car = SmokingCar(Vector3(x += 10, 0, 0));
        auto* driver = Seat(c.playersSeat ? player : nullptr);
        // The faction is Civilian even on the player's own seat, so that case can only differ
        // because the seat is his.
        driver->Faction = Faction::Civilian;
        car->CurrentDriver = driver;
        // 10 damage leaves the car at 90 and the driver alive, so it is the attack that counts as
        // the crime and not a death.
        Hit(car->GetVehicleStatus(), 10, c.shooter);
        EXPECT_FALSE(driver->IsDead());
        EXPECT_FLOAT_EQ(factions->LastCrimeTime(), c.crime ? engine::Time::GetTime() : before);
    }
}

// All four combinations are killed in the same way. One template alone is not enough: the car then
// stays where it died and no wreck is taken from the pool.
TEST_F(VehicleDamageTest, OnlyACarWithBothAWreckAndABlastExplodes) {
    struct Case {
        bool wreck, blast;
    };
    float x = 0;
    for (const Case& c : std::vector<Case>{{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::string(c.wreck ? "wreck" : "-") + (c.blast ? " blast" : " -"));
        DrivableCar* car = SmokingCar(Vector3(x += 20, 0, 0), c.wreck, c.blast);
        VehicleStatus* status = car->GetVehicleStatus();
        status->DestroyOffset = Vector3(0, 0.5f, 0);
        // The first hit brings the car to Critical, so smoke is already showing when the second
        // one kills it.
        Hit(status, 80);
        Hit(status, 200);
        const bool explodes = c.wreck && c.blast;
        // An exploded car is back in the pool, alive again.
        EXPECT_EQ(status->IsDead(), !explodes);
        EXPECT_EQ(car->GetGameObject()->ActiveSelf(), !explodes);
        // A car with a wreck but no blast must not take the wreck either.
        EXPECT_EQ(InUse(kWreck), explodes ? 1 : 0);
        if (explodes) {
            GameObject* wreck = status->destroyedObject.Get();
            ASSERT_NE(wreck, nullptr);
            // The wreck stands where the car was, raised by the offset of 0.5.
            EXPECT_NEAR((wreck->GetTransform()->Position() - Vector3(x, 0.5f, 0)).Magnitude(), 0, 1e-4f);
            EXPECT_EQ(pool->PrefabOf(wreck), Template(kWreck));
        } else {
            EXPECT_EQ(status->currentSmokeState, SmokeState::Critical) << "the dead car keeps its smoke";
            EXPECT_NE(status->currentSmoke.Get(), nullptr);
        }
    }
}

// The wheels are loosened when the wreck appears and must be gathered again before it goes back,
// or the next user of the pooled wreck would get one without wheels in place.
TEST_F(VehicleDamageTest, TheWrecksWheelsFlyOffSidewaysAndAreBackBeforeItReturns) {
    DrivableCar* car = SmokingCar(Vector3::Zero(), true, true);
    Hit(car->GetVehicleStatus(), 200);
    GameObject* wreckObject = car->GetVehicleStatus()->destroyedObject.Get();
    ASSERT_NE(wreckObject, nullptr);
    auto* wreck = wreckObject->GetComponent<DestroyedCar>();
    // One entry for each of the four wheels holds the place under the wreck that it has to return
    // to.
    ASSERT_EQ(wreck->startedTranforms.size(), 4u);
    std::vector<Vector3> places;
    // The places are copied now and compared at the return, when the wheels have long since moved.
    for (const auto& started : wreck->startedTranforms) places.push_back(started.LocalPosition);
    // Loose wheels have no parent, so they move on their own and not with the wreck.
    for (const auto& wheel : wreck->LeftWheels) EXPECT_EQ(wheel.Get()->GetTransform()->Parent(), nullptr);
    FixedSteps(10);
    for (const auto& wheel : wreck->LeftWheels) EXPECT_LT(wheel.Get()->Velocity().x, 0) << "left goes left";
    for (const auto& wheel : wreck->RightWheels) EXPECT_GT(wheel.Get()->Velocity().x, 0) << "right goes right";

    // Every wheel is under the wreck at its place the moment it goes back to the pool.
    std::vector<bool> backInPlace;
    // The check runs inside the event because the order is the point: looking after the return
    // could not show that the wheels were back before it. The lambda refers to locals of this
    // test, so the return has to happen before the test ends, as it does below.
    pool->AddBeforeReturnEvent(wreckObject, [&](GameObject*) {
        for (size_t i = 0; i < wreck->startedTranforms.size(); ++i) {
            const engine::Transform* t = wreck->startedTranforms[i].Object.Get()->GetTransform();
            backInPlace.push_back(t->Parent() == wreckObject->GetTransform() &&
                                  (t->LocalPosition() - places[i]).Magnitude() < 1e-4f);
        }
    });
    // The wreck is still out after 4.5 seconds and back after 5.5, so its return falls between the
    // two.
    Advance(4.5f);
    EXPECT_EQ(InUse(kWreck), 1);
    Advance(1);
    EXPECT_EQ(InUse(kWreck), 0);
    // Exactly four entries also prove that the event ran once and not twice.
    EXPECT_EQ(backInPlace, std::vector<bool>(4, true));

    // The next wreck of the pool records nothing twice and throws its wheels again.
    DrivableCar* next = SmokingCar(Vector3(30, 0, 0), true, true);
    Hit(next->GetVehicleStatus(), 200);
    // The rest only means something if the pool gave out the same wreck. Its list must still hold
    // 4 entries and not 8.
    ASSERT_EQ(next->GetVehicleStatus()->destroyedObject.Get(), wreckObject);
    EXPECT_EQ(wreck->startedTranforms.size(), 4u);
    for (const auto& wheel : wreck->RightWheels) EXPECT_EQ(wheel.Get()->GetTransform()->Parent(), nullptr);
}

// The car goes out of the world in order; the player inside lands one unit to its left, dead,
// with the in-vehicle buttons reset. In god mode he lives and has no ragdoll to push.
TEST_F(VehicleDamageTest, AnExplodingCarLeavesInOrderAndPutsThePlayerOutLeftDead) {
    // The player sits in a driven car that is blown up, once mortal and once in god mode. Events
    // on the pooled objects write a journal, which shows the order in which the car is taken
    // apart.
    auto* protect = Protect();
    for (bool god : {false, true}) {
        SCOPED_TRACE(god ? "god mode" : "mortal");
        Journal().clear();
        protect->GodMode = god;
        Game::Character::Player* player = PlayerBody();
        auto* interactions = Interactions(player);
        const Vector3 at(god ? 40.0f : 0.0f, 0, 0);
        // Turned a quarter: its left is +z.
        DrivableCar* car = SmokingCar(at, true, true);
        // A turned car tells its own left from the world's: one unit to the left is +z here, not
        // -x.
        car->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
        car->VehicleControllerPrefab = engine::Templates::Get(kHeldController);
        car->Drive(player);
        car->CurrentDriver = Seat(player);
        // Driving and seating may have written entries too, so the journal starts empty for the
        // explosion.
        Journal().clear();
        // Model data is hung under the car so that the explosion has some to send back.
        auto* data = pool->GetFromPool<CarSpecific>(engine::Templates::Get(kCarSpecific).Get());
        data->GetTransform()->SetParent(car->GetTransform(), false);
        player->GetTransform()->SetParent(car->GetTransform(), false);
        player->GetTransform()->SetLocalPosition(Vector3(-0.4f, 0.55f, -0.1f));
        // The world position is read after the car was turned and the player attached. It is the
        // point from which he is moved.
        const Vector3 seat = player->GetTransform()->Position();
        // In a vehicle, but not this one as far as the near-destruction rule goes.
        interactions->inVehicle = true;
        // If this were the present car, the hit that should destroy it would be refused and the
        // car made immortal instead.
        interactions->LastDrivableVehicle = nullptr;
        VehicleStatus* status = car->GetVehicleStatus();
        // 40 left gives Medium smoke without a fire, so there is an effect to hang an event on and
        // no burn gets in between.
        Hit(status, 60);
        ASSERT_NE(status->currentSmoke.Get(), nullptr);
        pool->AddBeforeReturnEvent(data, [](GameObject*) { Journal().push_back("model data back"); });
        pool->AddBeforeReturnEvent(status->currentSmoke.Get(), [](GameObject*) { Journal().push_back("smoke back"); });
        pool->AddBeforeReturnEvent(car, [](GameObject*) { Journal().push_back("car back"); });

        Hit(status, 200);
        // The controller cleans up while the car is still whole, then the model data and the smoke
        // hanging under it go back, and the car itself comes last.
        EXPECT_EQ(Journal(), (std::vector<std::string>{"controller clean-up", "model data back", "smoke back", "car back"}));
        EXPECT_EQ(player->GetTransform()->Parent(), nullptr);
        // The car is already switched off in the pool, but its transform still has the rotation it
        // died with.
        const Vector3 left = -car->GetTransform()->Right();
        EXPECT_NEAR((player->GetTransform()->Position() - (seat + left)).Magnitude(), 0, 1e-4f);
        EXPECT_EQ(player->IsDead(), !god);
        EXPECT_FALSE(interactions->inVehicle) << "buttons reset";
        EXPECT_EQ(player->GetCurrentRagdoll(), nullptr);
        EXPECT_FALSE(car->GetGameObject()->ActiveSelf());
        // The manager is destroyed and a frame passes, so that the next round starts with a new
        // one.
        engine::Destroy(interactions->GetGameObject());
        Frame();
    }
}

// A car is destroyed while burning and has to come back with nothing left of it: no death, no
// fire, no smoke and full health. It must then be able to burn and die a second time.
TEST_F(VehicleDamageTest, ACarBackFromThePoolIsWholeAgain) {
    DrivableCar* car = SmokingCar(Vector3::Zero(), true, true);
    VehicleStatus* status = car->GetVehicleStatus();
    Hit(status, 80);
    ASSERT_TRUE(status->burned);
    Hit(status, 200);
    ASSERT_FALSE(car->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(status->IsDead());
    EXPECT_FALSE(status->burned);
    EXPECT_FLOAT_EQ(status->Health.Current, status->Health.Max);
    EXPECT_EQ(status->currentSmokeState, SmokeState::None);

    DrivableCar* again = TakeCar(Vector3(5, 0, 0));
    ASSERT_EQ(again, car);
    // A fire that had survived the pool would take 10 each second, so two seconds would show it.
    Advance(2);
    EXPECT_FLOAT_EQ(status->Health.Current, status->Health.Max) << "the old fire is out";
    // It burns and dies again like a new one.
    Hit(status, 80);
    EXPECT_TRUE(status->burned);
    // The hit left 20 and the first burn 10. The second burn, after one second, kills the car,
    // which still has its wreck and blast and so leaves the world.
    Advance(1.1f);
    EXPECT_FALSE(car->GetGameObject()->ActiveSelf()) << "burnt out and blown up";
}

// While the car is driven, its body and each additional collider carry a marker that makes the
// camera ignore them. The car is first left and then returned to the pool, in that order because
// the second round still needs it.
TEST_F(VehicleDamageTest, TheCameraIgnoresTheDrivenBodyAndItsFurtherCollidersUntilTheCarIsLeft) {
    DrivableCar* car = TakeCar(Vector3::Zero());
    car->VehicleControllerPrefab = engine::Templates::Get(kHeldController);
    VehicleStatus* status = car->GetVehicleStatus();
    GameObject* spoiler = Child(*car->GetGameObject(), "Spoiler");
    status->AdditionalColliders = {BoxOn(spoiler, Vector3::Zero(), Vector3(1, 0.1f, 0.3f), GameLayers::BigDynamic)};
    for (bool byPool : {false, true}) {
        SCOPED_TRACE(byPool ? "returned while driven" : "left");
        car->Drive(PlayerBody());
        // One marker is for the car's body and one for the spoiler, with the body first.
        ASSERT_EQ(status->CameraIgnoreMarkers().size(), 2u);
        EXPECT_EQ(status->CameraIgnoreMarkers()[0].Get()->GetGameObject(), status->GetGameObject());
        EXPECT_EQ(status->CameraIgnoreMarkers()[1].Get()->GetGameObject(), spoiler);
        HeldController* controller = Held(car);
        ASSERT_NE(controller, nullptr);
        if (byPool) pool->ReturnToPool(car);
        else {
            car->GetOut();
            // The held controller's pending steps are run here, so the get-out is finished before
            // the markers are checked.
            controller->RunPending();
        }
        EXPECT_TRUE(status->CameraIgnoreMarkers().empty());
        // The list is empty at once, but the marker component is looked for only after a frame,
        // when its destruction has taken effect.
        Frame();
        EXPECT_EQ(spoiler->GetComponent<Game::Character::Camera::IgnoreCollision>(), nullptr);
    }
}

// --- the player's car near destruction ---------------------------------------------------

// A hit that would take the player's car to Critical leaves it unhurt, until he leaves it or
// it goes back to the pool.
TEST_F(VehicleDamageTest, ThePlayersCarNearDestructionIsSparedUntilHeLeavesIt) {
    // Both ways of losing the protection are tried, since a car that stayed immortal in the pool
    // would pass it on to its next user.
    Game::Character::Player* player = PlayerBody();
    auto* interactions = Interactions(player);
    for (bool byPool : {false, true}) {
        SCOPED_TRACE(byPool ? "back to the pool" : "the player gets out");
        DrivableCar* car = SmokingCar(Vector3(byPool ? 20.0f : 0.0f, 0, 0));
        car->VehicleControllerPrefab = engine::Templates::Get(kHeldController);
        VehicleStatus* status = car->GetVehicleStatus();
        car->Drive(player);
        interactions->inVehicle = true;
        // The rule needs both: the player is in a vehicle, and this car is that vehicle.
        interactions->LastDrivableVehicle = car;
        Hit(status, 50);
        EXPECT_FLOAT_EQ(status->Health.Current, 50) << "Medium still hurts";
        EXPECT_FALSE(status->Immortal);
        // 50 less 30 would be 20, which is Critical. The whole hit is refused, so the health stays
        // at 50 and is not cut off at some limit.
        Hit(status, 30);
        EXPECT_TRUE(status->Immortal);
        EXPECT_FLOAT_EQ(status->Health.Current, 50);
        Hit(status, 500);
        EXPECT_FALSE(status->IsDead());
        // He counts as outside before the car is left or returned, so the rule cannot protect it
        // again during the hits below.
        interactions->inVehicle = false;
        if (byPool) {
            pool->ReturnToPool(car);
            // The same car has to come out of the pool again, or the checks below would look at
            // another one.
            ASSERT_EQ(TakeCar(Vector3(20, 0, 0)), car);
        } else {
            car->GetOut();
        }
        EXPECT_FALSE(status->Immortal);
        // As anyone's car it burns and dies.
        Hit(status, status->Health.Current - 20);
        // The hit leaves 20 in both rounds, 30 off the car that was left at 50 or 80 off the one
        // made whole by the pool, and that is enough for a fire.
        EXPECT_TRUE(status->burned);
        Hit(status, 100);
        // The car has neither wreck nor blast, so it stays in place and can still be asked whether
        // it is dead.
        EXPECT_TRUE(status->IsDead());
    }
}

// --- the collision relay -----------------------------------------------------------------

TEST_F(VehicleDamageTest, ASeparateColliderHandsItsCollisionsToItsVehicle) {
    // The bumper is an object of its own, not a child of the car, and reaches it only through the
    // relay's Reciever.
    DrivableCar* car = TakeCar(Vector3::Zero());
    DrivableCar* other = TakeCar(Vector3(10, 0, 0));
    GameObject* bumper = GameObject::Create("Bumper");
    auto* relay = bumper->AddComponent<Game::Vehicle::VehicleCollisionReciever>();
    // The first contact arrives before a vehicle is set. It must be dropped quietly and leave the
    // other car unhurt.
    relay->OnCollisionEnter(Contact(other->GetVehicleStatus()->MainCollider.Get(), Vector3(0, 0.5f, 2),
                                    Vector3(0, 0, -1), 40, other->MainRigidbody()));
    EXPECT_FLOAT_EQ(other->GetVehicleStatus()->Health.Current, 100) << "no vehicle, no handler";
    relay->Reciever = car;
    FixedSteps(60);
    relay->OnCollisionEnter(Contact(other->GetVehicleStatus()->MainCollider.Get(), Vector3(0, 0.5f, 2),
                                    Vector3(0, 0, -1), 40, other->MainRigidbody()));
    // The same contact now passes through the relay, and the damage lands on the car that was
    // touched, not on the one the relay belongs to.
    EXPECT_LT(other->GetVehicleStatus()->Health.Current, 100) << "the vehicle's collision damage";
}

}  // namespace
}  // namespace cartest

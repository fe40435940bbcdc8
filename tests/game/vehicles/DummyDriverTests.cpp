// The NPC at the wheel of the code-built car: seated, slumped dead, thrown out as a ragdoll, and
// walked, pulled or dropped out through the car's exit points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/HumanoidNPC.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/vehicles/DummyDriver.h"
#include "tests/game/vehicles/CarFixture.h"
#include "tests/game/vehicles/DriverFixture.h"

namespace cartest {
namespace {

using Game::Character::HitEntity;
using Game::GlobalComponent::Faction;
using Game::GlobalComponent::FactionsManager;
using Game::GlobalComponent::Relations;
using Game::NPC::NPCControllerType;
using Game::Vehicle::DummyDriver;
using namespace drivertest;

// Tests drive a pooled DummyDriver through three exits from the seated state: killed in place,
// thrown out by DropRagdoll(), or taken out by InitOutOfVehicle(). The last two turn the seated
// model into a separate HumanoidNPC, so the tests check both sides: the seat is empty and exactly
// one more NPC is in play. The police relation held by the factions manager serves as the probe
// for whether the player was blamed.
class DummyDriverTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        // This flag is static and outlives a test. The drop test ends with it switched off, so
        // each set-up has to turn it on again.
        FallingStatus::makeRagdoll = true;
        GameObject* f = GameObject::Create("FactionsManager");
        // The object stays inactive while the component is added, so the relations list is filled
        // before the manager wakes up.
        f->SetActive(false);
        factions = f->AddComponent<FactionsManager>();
        factions->NpcRelationsList = {{Faction::Civilian, Faction::Police, Relations::Friendly}};
        f->SetActive(true);

        // The car's data gains the slumped pose and the seat's placement.
        auto* data = engine::Templates::Get(kCarSpecific).Get()->GetComponent<CarSpecific>();
        // This edits the registered template itself, so it must come before a test takes a car.
        data->Skeleton.Get()->GetTransform()->Find("metarig/Bip001")->SetLocalPosition(kSeatedHips);
        data->SkeletonDead = Rig(*data->GetGameObject(), "SkeletonDead", kDeadHips);
        data->DriverStatusPosition = kSeatStatusAt;
        data->DriverStatusRotation = kSeatStatusTurn;
        // The pulled-out cases of the get-out test wait for exactly this length, their wait of 3.
        data->forceGetOutAnimationLength = 3;

        drivertest::RegisterDriverTemplates();
    }
    void TearDown() override {
        // Tear-down goes in the reverse order of SetUp(): the driver templates first, then what
        // the base fixture set up.
        drivertest::UnregisterDriverTemplates();
        CarTest::TearDown();
    }

    // A pooled driver seated in a car standing at the point.
    DummyDriver* Seated(DrivableCar*& car, const Vector3& at) {
        // The car is handed back through the reference because the tests need both objects. Its
        // faction is set before the driver sits down; Civilian is the one the relations list ties
        // to the police.
        car = TakeCar(at);
        car->GetVehicleStatus()->Faction = Faction::Civilian;
        return SeatDriver(car);
    }
    // The driver NPCs in play.
    std::vector<Game::NPC::HumanoidNPC*> Npcs() const {
        std::vector<Game::NPC::HumanoidNPC*> out;
        // NPCs that are switched off, such as those sent back to the pool, are left out. The tests
        // return each case's NPC, so the one left in play is the new one and back() finds it.
        for (auto* n : engine::FindObjectsOfType<Game::NPC::HumanoidNPC>())
            if (n->GetGameObject()->ActiveInHierarchy()) out.push_back(n);
        return out;
    }
    // Tests read this before and after an action and compare the difference, so the starting value
    // does not matter.
    float Police() { return factions->FindPlayerRelations(Faction::Police).RelationValue; }

    FactionsManager* factions = nullptr;
};

// Each round seats a driver, checks the links between car, driver, model and seat in both
// directions, then sends the driver back and checks that the links are cut.
TEST_F(DummyDriverTest, SeatingPosesTheModelAndPutsTheSeatsHitEntityOnItsHips) {
    struct Case {
        const char* name;
        bool armored;
    };
    for (const Case c : {Case{"a plain car", false}, Case{"an armoured car", true}}) {
        SCOPED_TRACE(c.name);
        DrivableCar* car = TakeCar(Vector3(c.armored ? 20.0f : 0.0f, 0, 0));
        // Armour is set before the driver sits down, because the seat's hit entity is expected to
        // report it afterwards.
        car->GetVehicleStatus()->IsArmored = c.armored;
        DummyDriver* d = SeatDriver(car);
        ASSERT_TRUE(d->HaveDriver());
        EXPECT_TRUE(d->driverOnVehicle);
        EXPECT_FALSE(d->DriverDead);
        engine::Transform* model = d->initedDriverModel.Get()->GetTransform();
        EXPECT_EQ(model->Parent(), d->GetTransform());
        // The model must be a pooled copy of the driver template, otherwise it could not be sent
        // back later.
        EXPECT_EQ(pool->PrefabOf(model->GetGameObject()), engine::Templates::Get(kDriverModel).Get());
        // The seated pose is the model data's, matched by name down to the hips.
        const auto* data = car->VehicleSpecificPrefab.Get();
        EXPECT_NEAR((model->LocalPosition() - data->Skeleton.Get()->GetTransform()->LocalPosition()).Magnitude(), 0,
                    1e-5f);
        EXPECT_NEAR((model->Find("metarig/Bip001")->LocalPosition() - kSeatedHips).Magnitude(), 0, 1e-5f);
        Game::NPC::DriverStatus* seat = d->DriverStatus.Get();
        ASSERT_NE(seat, nullptr);
        // Being a child of the hips bone, the hit entity follows the pose, and its position and
        // angles are relative to that bone.
        EXPECT_EQ(seat->GetTransform()->Parent(), model->Find("metarig/Bip001"));
        EXPECT_NEAR((seat->GetTransform()->LocalPosition() - kSeatStatusAt).Magnitude(), 0, 1e-5f);
        EXPECT_NEAR(seat->GetTransform()->LocalEulerAngles().y, 90, 1e-3f);
        EXPECT_EQ(seat->InArmoredVehicle(), c.armored);
        EXPECT_EQ(seat->dummyDriver.Get(), d);
        EXPECT_EQ(car->CurrentDriver.Get(), seat);
        EXPECT_EQ(car->DummyDriver.Get(), d);
        // Sent back with its car: the seat's hit entity goes with it and the seat is empty.
        GameObject* seatGo = seat->GetGameObject();
        pool->ReturnToPool(d);
        EXPECT_FALSE(seatGo->ActiveSelf());
        EXPECT_EQ(d->driverStatusGO.Get(), nullptr);
        EXPECT_EQ(car->DummyDriver.Get(), nullptr);
        pool->ReturnToPool(car);
    }

    // Without a model template nobody sits down.
    DrivableCar* car = TakeCar(Vector3(40, 0, 0));
    auto* empty = GameObject::Create("Empty")->AddComponent<DummyDriver>();
    empty->InitDriver(car);
    EXPECT_FALSE(empty->HaveDriver());
    EXPECT_FALSE(empty->driverOnVehicle);
    // A failed seating must not leave the car pointing at a driver who is not there.
    EXPECT_EQ(car->DummyDriver.Get(), nullptr);
}

TEST_F(DummyDriverTest, KilledInTheSeatHeSlumpsAndStaysSeated) {
    DrivableCar* car = nullptr;
    DummyDriver* d = Seated(car, Vector3::Zero());
    Game::NPC::DriverStatus* seat = d->DriverStatus.Get();
    // The damage is far above his health and goes to the seat's hit entity, not to the car. The
    // model stays and only its pose changes, from kSeatedHips to kDeadHips.
    seat->OnHit(Game::Character::DamageType::Bullet, nullptr, 1000, Vector3::Zero(), Vector3::Forward());
    EXPECT_TRUE(d->DriverDead);
    ASSERT_TRUE(d->HaveDriver());
    EXPECT_TRUE(d->driverOnVehicle);
    EXPECT_NEAR((d->initedDriverModel.Get()->GetTransform()->Find("metarig/Bip001")->LocalPosition() - kDeadHips)
                    .Magnitude(),
                0, 1e-5f);
    EXPECT_EQ(car->DummyDriver.Get(), d);
}

// Each case seats a new driver, drops him and follows what is carried over to the NPC: health,
// water height, the right to get up, and the blame.
TEST_F(DummyDriverTest, DropRagdollThrowsTheDriverOutOfTheSeat) {
    HitEntity* player = Make("Player", Faction::Player);
    HitEntity* thug = Make("Thug", Faction::Gang);
    struct Case {
        const char* name;
        HitEntity* disturber;
        bool canWakeUp, onWater, ragdoll;
        // The height passed in is stored 1.6 lower: 2 becomes 0.4 and -3 becomes -4.6.
        float water;
        float policeLoss;
    };
    const Case cases[] = {
        {"deep water, nobody to blame", nullptr, true, true, true, 2, 0},
        {"the player's kick, he can get up", player, true, false, true, 0, 1},
        {"the player's kick, he cannot", player, false, false, true, 0, 1},
        {"a gangster's doing", thug, true, false, true, 0, 0},
        {"no ragdoll to be made", player, true, true, false, -3, 1},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FallingStatus::makeRagdoll = c.ragdoll;
        DrivableCar* car = nullptr;
        DummyDriver* d = Seated(car, Vector3(x += 30, 0, 0));
        // An odd value rather than full health, so that finding 40 on the NPC proves it was copied
        // from the seat.
        d->DriverStatus->Health.Current = 40;
        const float police = Police();
        const size_t before = Npcs().size();
        d->DropRagdoll(c.disturber, Vector3::Right(), c.canWakeUp, c.onWater, c.water);
        // The push needs one physics step before it shows in the hips' velocity.
        FixedSteps(1);
        EXPECT_FALSE(d->HaveDriver());
        EXPECT_FALSE(d->driverOnVehicle);
        EXPECT_EQ(car->CurrentDriver.Get(), nullptr);
        EXPECT_EQ(car->DummyDriver.Get(), nullptr);
        ASSERT_EQ(Npcs().size(), before + 1);
        Game::NPC::HumanoidNPC* npc = Npcs().back();
        auto* status = npc->GetComponent<FallingStatus>();
        EXPECT_FLOAT_EQ(status->Health.Current, 40);
        EXPECT_FLOAT_EQ(status->LastWaterHeight, c.water - 1.6f);
        EXPECT_EQ(status->IsInWater, c.onWater);
        ASSERT_EQ(status->falls.size(), 1u);
        EXPECT_EQ(status->falls[0], c.canWakeUp);
        EXPECT_EQ(npc->QuietControllerType, NPCControllerType::Pedestrian);
        // Someone to blame gives the NPC the smart controller with that one as its single target.
        // With nobody to blame it has no controller yet, only the pedestrian one to fall back on.
        EXPECT_EQ(npc->CurrentControllerType(), c.disturber ? NPCControllerType::Smart : NPCControllerType::None);
        if (c.disturber) {
            auto* smart = dynamic_cast<Game::NPC::SmartHumanoidController*>(npc->CurrentController());
            ASSERT_NE(smart, nullptr);
            ASSERT_EQ(smart->PersonalTargets().size(), 1u);
            EXPECT_EQ(smart->PersonalTargets()[0].Get(), c.disturber);
        }
        // Only the player's doing costs 1, whether or not the driver can get up and even when no
        // ragdoll is made. The gangster's costs nothing.
        EXPECT_FLOAT_EQ(police - Police(), c.policeLoss);
        if (c.ragdoll) {
            ASSERT_NE(status->hips.Get(), nullptr);
            // The expected speed is 20000 / 100 = 200 along x, the direction given to
            // DropRagdoll().
            EXPECT_NEAR(status->hips->Velocity().x, 20000.0f / 100, 1);
        }
        pool->ReturnToPool(npc);
        pool->ReturnToPool(car);
    }

    // Nobody seated: nothing happens.
    auto* empty = GameObject::Create("Empty")->AddComponent<DummyDriver>();
    const size_t before = Npcs().size();
    empty->DropRagdoll(player, Vector3::Right(), true, false, 0);
    EXPECT_EQ(Npcs().size(), before);
}

// Getting out runs in stages: an optional wait in the seat, an NPC that rides along as a child of
// the car, then the release, which runs the exit event once. Time is advanced to just before and
// just after each switch.
TEST_F(DummyDriverTest, GettingOutWaitsThenLeavesByTheRightExitPoint) {
    HitEntity* player = Make("Player", Faction::Player);
    struct Case {
        const char* name;
        bool force, forceOut, dead, ragdoll;
        // The car's list of points is cut to this many, and exitPoint is the index he is expected
        // to use. Pulled out he uses 2, walking 0, as a body 4. If the list is too short for that
        // index, as with 2 points for index 2 or 3 points for index 4, he uses 0 and one error is
        // logged.
        size_t points;
        size_t exitPoint;
        float start, wait;
        float policeLoss;
        bool error;
    };
    const Case cases[] = {
        {"pulled out by the player", true, true, false, false, 5, 2, 1.15f, 3, 1, false},
        {"pulled out at once", true, false, false, false, 5, 2, 0, 3, 1, false},
        {"pulled out of a car with two exits", true, false, false, false, 2, 0, 0, 3, 1, true},
        {"walks out", false, false, false, false, 5, 0, 0, 2.8f, 0, false},
        {"walks out and falls", false, false, false, true, 5, 0, 0, 2.8f, 0, false},
        {"a body pulled out", false, true, true, false, 5, 4, 1.15f, 1.7f, 0, false},
        {"a body pulled out of a car with three exits", false, true, true, false, 3, 0, 1.15f, 1.7f, 0, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivableCar* car = nullptr;
        DummyDriver* d = Seated(car, Vector3(x += 30, 0, 0));
        auto& points = car->VehiclePoints.EnterFromPositions;
        // The list belongs to a pooled car, so a copy is kept and put back at the end. Otherwise
        // the shortened list would reach the next case.
        const std::vector<engine::Handle<engine::Transform>> kept = points;
        points.resize(c.points);
        if (c.dead) d->DriverStatus->OnHit(Game::Character::DamageType::Bullet, nullptr, 1000, {}, Vector3::Forward());
        int exits = 0;
        d->DummyExitEvent = [&exits] { ++exits; };
        const float police = Police();
        const size_t before = Npcs().size();
        engine::LogCapture log;
        d->InitOutOfVehicle(c.force, player, c.ragdoll, c.forceOut, false);

        if (c.start > 0) {
            // With a start of 1.15 he must still be seated at 1.05. The remaining 0.1 and two
            // frames bring him out.
            Advance(c.start - 0.1f);
            EXPECT_TRUE(d->driverOnVehicle) << "still waiting to start";
            EXPECT_EQ(Npcs().size(), before);
            Advance(0.1f);
        }
        Frames(2);
        EXPECT_FALSE(d->driverOnVehicle);
        ASSERT_EQ(Npcs().size(), before + 1);
        Game::NPC::HumanoidNPC* npc = Npcs().back();
        EXPECT_EQ(npc->GetTransform()->Parent(), car->GetTransform()) << "rides along while getting out";
        // Kinematic and with a trigger for a collider, he is not pushed about by physics while he
        // is inside the car's own shape.
        EXPECT_TRUE(npc->NPCRigidbody->IsKinematic());
        EXPECT_TRUE(npc->RootModel->GetComponent<engine::CapsuleCollider>()->IsTrigger());
        EXPECT_NEAR((npc->GetTransform()->Position() - kept[c.exitPoint]->Position()).Magnitude(), 0, 1e-4f);
        EXPECT_FALSE(d->HaveDriver()) << "the seated model went back";
        EXPECT_EQ(log.Count(engine::LogType::Error, "EnterFromPositions没有坐标为"), c.error ? 1 : 0);

        // For a wait of 2.8 the checks fall at about 2.7, still attached, and 2.9, released.
        Advance(c.wait - 0.1f);
        EXPECT_EQ(npc->GetTransform()->Parent(), car->GetTransform()) << "the get-out still plays";
        EXPECT_EQ(exits, 0);
        Advance(0.2f);
        EXPECT_EQ(npc->GetTransform()->Parent(), nullptr);
        EXPECT_FALSE(npc->NPCRigidbody->IsKinematic());
        EXPECT_FALSE(npc->RootModel->GetComponent<engine::CapsuleCollider>()->IsTrigger());
        auto* status = npc->GetComponent<FallingStatus>();
        if (c.dead) {
            // A body falls without the right to get up, while a living driver who falls may rise
            // again.
            EXPECT_EQ(status->falls, std::vector<bool>{false});
        } else if (c.ragdoll) {
            EXPECT_EQ(status->falls, std::vector<bool>{true});
            ASSERT_NE(status->hips.Get(), nullptr);
            // The car is not turned, so backwards is -z. One physics step turns the push into
            // velocity.
            FixedSteps(1);
            EXPECT_LT(status->hips->Velocity().z, -100) << "pushed backwards out of the car";
        } else {
            EXPECT_TRUE(status->falls.empty());
            EXPECT_EQ(npc->QuietControllerType, NPCControllerType::Pedestrian);
            auto* smart = dynamic_cast<Game::NPC::SmartHumanoidController*>(npc->CurrentController());
            ASSERT_NE(smart, nullptr);
            ASSERT_EQ(smart->PersonalTargets().size(), 1u);
            EXPECT_EQ(smart->PersonalTargets()[0].Get(), player) << "he flees from the one who pulled him out";
        }
        // The player is passed in every case, but only the forced ones with a living driver cost
        // anything.
        EXPECT_FLOAT_EQ(police - Police(), c.policeLoss);
        EXPECT_EQ(exits, 1);
        EXPECT_FALSE(d->DummyExitEvent) << "cleared once run";
        EXPECT_EQ(car->CurrentDriver.Get(), nullptr);
        // Another second shows that the event does not run again.
        Advance(1);
        EXPECT_EQ(exits, 1);
        points = kept;
        pool->ReturnToPool(npc);
        pool->ReturnToPool(car);
    }

    // A second call while he is already getting out starts nothing.
    DrivableCar* car = nullptr;
    DummyDriver* d = Seated(car, Vector3(x += 30, 0, 0));
    const size_t before = Npcs().size();
    d->InitOutOfVehicle(false, nullptr, false, false, false);
    Frames(2);
    d->InitOutOfVehicle(false, nullptr, false, false, false);
    // 3.5 seconds is longer than the 2.8 of a walk out, so a second NPC would have appeared by
    // now.
    Advance(3.5f);
    EXPECT_EQ(Npcs().size(), before + 1);
}

}  // namespace
}  // namespace cartest

// The player and the car: which car the get-in button means, when getting in is refused, how he
// leaves by the car's speed, the button delay after leaving, the teleport that waits for the
// car, the get-in/get-out animation state, the control panel and the radio, death at the wheel,
// and the seat the instant entry takes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "game/npc/DriverStatus.h"
#include "game/player/CharacterSensor.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/SuperKick.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSpecific.h"
#include "tests/game/player/VehicleEntryFixture.h"
#include "tests/game/vehicles/DriverFixture.h"

namespace entrytest {
namespace {

using Game::Vehicle::VehicleSize;
using Game::Vehicle::VehicleType;
using playertest::InputType;
using engine::Vector2;

// The choice depends on list order as well as distance. The last listed car wins if it is within
// reach and no farther than the first; otherwise the search falls back towards the first.
TEST_F(VehicleEntryTest, TheButtonMeansTheLastListedCarWithinReachNotFartherThanTheFirst) {
    struct Case {
        const char* what;
        std::vector<float> distances;  // in the order the sensor listed them
        int chosen;                     // index into distances; -1: none
    };
    // In 4.5, 5.5, 3 the last car is nearer than the first, so index 2 wins. In 3, 4.5 the last is
    // farther than the first, so index 0 stays. The lengths 6.5 and 7 stand for cars out of reach.
    const Case cases[] = {
        {"one car within reach", {4}, 0},
        {"one car out of reach is dropped", {6.5f}, -1},
        {"the nearer listed first", {3, 4.5f}, 0},
        {"the nearer listed last", {4.5f, 3}, 1},
        {"a farther one between them is passed over", {4.5f, 5.5f, 3}, 2},
        {"one out of reach leaves the list", {3, 7}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Spawn();
        // The list is the test's own: the body's sensor stays out of it.
        player->CharacterSensor.Get()->GetGameObject()->SetActive(false);
        std::vector<DrivableCar*> cars;
        for (size_t i = 0; i < c.distances.size(); ++i) {
            // Around the player, one car per direction, their sides toward him.
            const float angle = float(i) * 2.1f;
            // Steps of 2.1 radians, about 120 degrees, keep up to three cars apart. For the first,
            // dir is (1, 0, 0) and its cross product with up is (0, 0, 1), so the car points along
            // z and turns its side to the player.
            const Vector3 dir(std::cos(angle), 0, std::sin(angle));
            cars.push_back(Car(dir * c.distances[i], Quaternion::LookRotation(Vector3::Cross(dir, Vector3::Up()))));
        }
        Frames(2);
        // The calls follow the order of distances, since that order is what decides the choice.
        // The frames after them give the manager time to choose and to update the button.
        for (DrivableCar* car : cars) pim->NewNearestVehicle(car);
        Frames(6);
        if (c.chosen < 0) {
            EXPECT_EQ(pim->LastDrivableVehicle.Get(), nullptr);
            EXPECT_FALSE(getIn->ActiveSelf());
        } else {
            EXPECT_EQ(pim->LastDrivableVehicle.Get(), cars[size_t(c.chosen)]);
            EXPECT_TRUE(getIn->ActiveSelf());
        }
        // A second look finds the same list minus what was out of reach.
        for (DrivableCar* car : cars) pim->NewNearestVehicle(car);
        Frames(6);
        if (c.chosen >= 0) {
            EXPECT_EQ(pim->LastDrivableVehicle.Get(), cars[size_t(c.chosen)]);
        }
    }
}

// Entry is checked at two points. GetIntoVehicle decides whether he sets off, and
// InteractionWithVehicle decides at the door whether he takes the seat. Reloading, the massacre
// task and the driver in review mode let him walk but stop him at the door; the kick, the fall and
// the rolling car stop him before he starts.
TEST_F(VehicleEntryTest, GettingInIsRefusedUnlessEverythingAllowsIt) {
    using Arrange = std::function<void(DrivableCar*)>;
    struct Case {
        const char* what;
        Arrange arrange;
        bool walks;        // the request sends him to the door
        bool enters;       // at the door he takes the seat
        const char* feed;  // the line the feed shows, or none
    };
    // The lambdas capture the fixture, not the player or the quest manager, so each reads the
    // objects of the scene built for its own case.
    const Case cases[] = {
        {"allowed", [](DrivableCar*) {}, true, true, nullptr},
        {"reloading",
         [this](DrivableCar*) {
             auto* w = player->WeaponController();
             for (size_t i = 0; i < w->WeaponSet.Slots.size(); ++i)
                 if (auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(w->WeaponSet.Slots[i].WeaponInstance.Get())) {
                     // The gun must be the one in hand, so its slot is chosen before it is marked
                     // as recharging. The search ends at the first ranged weapon.
                     w->ChooseSlot(int32_t(i));
                     gun->IsRecharging = true;
                     return;
                 }
             FAIL() << "the body holds no gun";
         },
         true, false, nullptr},
        {"a massacre task runs", [this](DrivableCar*) { quests->MassacreTaskActive = true; }, true,
         false, "当前任务不能上车"},
        {"review mode, a driver at the wheel",
         [](DrivableCar* car) {
             // The driver is put together by hand, with a model and the on-vehicle flag set, so
             // the seat counts as taken. Without review mode a seated driver is no obstacle: the
             // last test pulls one out.
             GameObject::Create("GameManager")->AddComponent<Game::GlobalComponent::GameManager>()->ToExamineVersion = true;
             GameObject* driver = GameObject::Create("Driver");
             driver->GetTransform()->SetParent(car->GetTransform(), false);
             auto* dummy = driver->AddComponent<Game::Vehicle::DummyDriver>();
             dummy->initedDriverModel = GameObject::Create("DriverModel");
             dummy->driverOnVehicle = true;
             car->DummyDriver = dummy;
         },
         true, false, nullptr},
        {"a super kick runs", [](DrivableCar*) { Game::Character::SuperKick::isInKickState = true; },
         false, false, nullptr},
        {"off the ground",
         [this](DrivableCar*) {
             player->GetTransform()->SetPosition(Vector3(0, 4, 0));
             // A few frames let the player notice that he has left the ground, while he is still
             // far too high to have landed.
             Frames(3);
         },
         false, false, nullptr},
        {"the car rolls at 20", [](DrivableCar* car) { SetSpeed(car, 20); }, false, false, nullptr},
        {"the car rolls at 19.9", [](DrivableCar* car) { SetSpeed(car, 19.9f); }, true, true,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        DrivableCar* car = CarBeside();
        c.arrange(car);
        pim->GetIntoVehicle();
        EXPECT_EQ(player->MoveToCar, c.walks);
        // The kick flag is static and not part of the scene, so it is cleared here, before the
        // early continue, or it would refuse the cases that follow.
        Game::Character::SuperKick::isInKickState = false;
        if (!c.walks) continue;
        // At the door.
        SetSpeed(car, 0);
        pim->InteractionWithVehicle();
        EXPECT_EQ(pim->inVehicle, c.enters);
        // Parent and controller are compared with the expected result, so a refusal must also
        // leave him outside the car and the car without a controller.
        EXPECT_EQ(player->GetTransform()->Parent() == car->GetTransform(), c.enters);
        EXPECT_EQ(car->Controller() != nullptr, c.enters);
        if (c.feed) {
            EXPECT_EQ(LastFeedLine(), c.feed);
        }
    }
}

// Three ends of one walk. Reaching the door starts the animated entry, moving the stick cancels
// the walk, and running out of time seats him without a clip. In each case the walk flag and the
// car's navigation obstacle, which exists while he walks, must be gone afterwards.
TEST_F(VehicleEntryTest, HeWalksToTheDoorAndGetsInTheStickCallsTheWalkOffATimeOutSeatsHimAtOnce) {
    enum class Walk { ToTheDoor, StickPressed, TimedOut };
    for (const Walk walk : {Walk::ToTheDoor, Walk::StickPressed, Walk::TimedOut}) {
        SCOPED_TRACE(int(walk));
        TearDown();
        SetUp();
        Spawn();
        // Four metres from the left door, facing it.
        DrivableCar* car = Car(Vector3(5.4f, 0, 0));
        Frames(2);
        // The time limit is cut before the walk begins. After the 0.2 s below he is still walking;
        // the 0.3 s run out during the wait that follows, long before he could cover four metres.
        if (walk == Walk::TimedOut) player->moveToCarOutTime = 0.3f;
        pim->LastDrivableVehicle = car;
        pim->GetIntoVehicle();
        ASSERT_TRUE(player->MoveToCar);
        EXPECT_NE(car->GetComponent<engine::NavMeshObstacle>(), nullptr);
        Seconds(0.2f);
        if (walk == Walk::StickPressed) Slot(InputType::Move, Vector2(0, -1));
        // For the cancelled walk this wait runs to its end, which shows that he does not get in
        // later either.
        const bool entered = Until([&] { return pim->inVehicle; }, 300);
        EXPECT_EQ(entered, walk != Walk::StickPressed);
        EXPECT_FALSE(player->MoveToCar);
        EXPECT_EQ(car->GetComponent<engine::NavMeshObstacle>(), nullptr);
        if (walk == Walk::ToTheDoor) {
            // At the door, by the get-in clip.
            EXPECT_LT((player->GetTransform()->Position() - car->VehiclePoints.EnterFromPositions[0]->Position()).Magnitude(),
                      0.8f);
            EXPECT_FALSE(pim->sitInVehicle);
            EXPECT_TRUE(car->AnimateGetInOut);
        }
        if (walk == Walk::TimedOut) {
            // Seated in the same step, no clip.
            EXPECT_TRUE(pim->sitInVehicle);
            EXPECT_FALSE(car->AnimateGetInOut);
            EXPECT_FALSE(Controller()->MainAnimator.Get()->Enabled());
        }
        // The stick is let go before the next pass, so that its input cannot cancel the next walk.
        ReleaseAll();
    }
}

// The limit of 15 belongs to the jump. At 15 he leaves as a ragdoll, while at 14.9 the car is
// halted and he climbs out by the clip.
TEST_F(VehicleEntryTest, LeavingAtFifteenJumpsOutAsARagdollBelowItTheCarStopsAndHeStepsOut) {
    for (const float speed : {15.f, 14.9f}) {
        SCOPED_TRACE(speed);
        DrivableCar* car = AfreshAtTheWheel(speed);
        pim->GetOutFromVehicle(false);
        EXPECT_FALSE(pim->inVehicle);
        if (speed >= 15) {
            EXPECT_TRUE(player->IsJumpingOut());
            ASSERT_TRUE(Until([&] { return player->CurrentRagdoll() != nullptr; }, 100));
            EXPECT_FALSE(player->GetGameObject()->ActiveSelf());
            // He jumped: the ragdoll gets up again.
            EXPECT_NE(player->CurrentRagdoll()->GetComponentInChildren<Game::NPC::RagdollWakeUper>(true), nullptr);
        } else {
            // No frame runs between the request and this check, so the car must be stopped by the
            // call itself and not by braking over time.
            EXPECT_LT(car->MainRigidbody()->Velocity().Magnitude(), 0.01f);
            EXPECT_FALSE(player->IsJumpingOut());
            EXPECT_TRUE(Controller()->IsGettingInOrOut());
            ASSERT_TRUE(Until([&] { return !Controller()->IsGettingInOrOut(); }, 200));
            EXPECT_EQ(player->CurrentRagdoll(), nullptr);
            // Once out he must be an ordinary walker again: free of the car's transform, enabled,
            // and moved by physics.
            EXPECT_EQ(player->GetTransform()->Parent(), nullptr);
            EXPECT_TRUE(player->IsActiveAndEnabled());
            EXPECT_FALSE(player->GetComponent<engine::Rigidbody>()->IsKinematic());
        }
    }
}

// The delay is bracketed: after 2.8 s the button is still hidden, and 0.4 s later, at 3.2 s, it
// shows. The distance check between them rules out that it is hidden because he strayed from the
// car.
TEST_F(VehicleEntryTest, AfterLeavingTheGetInButtonShowsOnlyThreeSecondsLater) {
    DrivableCar* car = CarBeside();
    SitIn(car);
    EXPECT_FALSE(getIn->ActiveSelf());
    Seconds(3.1f);
    EXPECT_TRUE(getOut->ActiveSelf());
    pim->GetOutFromVehicle(false);
    Seconds(2.8f);
    // He stands next to the car all the while.
    EXPECT_LT((player->GetTransform()->Position() - car->GetTransform()->Position()).Magnitude(), 3.f);
    EXPECT_FALSE(getIn->ActiveSelf());
    Seconds(0.4f);
    EXPECT_TRUE(getIn->ActiveSelf());
    EXPECT_FALSE(getOut->ActiveSelf());
}

// The request is accepted while he drives but held back. One second in the seat, and then the
// whole climb out, must pass without him being moved.
TEST_F(VehicleEntryTest, ATeleportAskedForWhileDrivingLandsAQuarterSecondAfterLeaving) {
    DrivableCar* car = CarBeside();
    SitIn(car);
    const Vector3 target(20, 0.05f, 20);
    auto landed = [&] { return (player->GetTransform()->Position() - target).Magnitude() < 0.1f; };
    ASSERT_TRUE(pim->TeleportPlayerToPosition(target));
    Seconds(1);
    EXPECT_FALSE(landed());
    pim->GetOutFromVehicle(false);
    // Not while he climbs out.
    while (Controller()->IsGettingInOrOut()) {
        ASSERT_FALSE(landed());
        Frames(1);
    }
    // A quarter second is 12.5 frames at fifty a second, so 13 is the tightest whole limit.
    EXPECT_TRUE(Until(landed, 13));
}

// Nine tenths of the 2 s clip is 1.8 s. The mark must still be there after 1.76 s, which is 88
// frames, and be gone 4 frames later at 1.84 s.
TEST_F(VehicleEntryTest, GettingOutMarksNineTenthsOfTheClipGettingInNothing) {
    Spawn();
    AnimationController* c = Controller();
    engine::Animator* an = c->MainAnimator.Get();
    // Seated: the base layer plays the 2 s sitting clip.
    an->Play("SitCar", 0, 0);
    Frames(2);
    c->GetInOutVehicle(VehicleType::Car, VehicleSize::Normal, true, false, true, false, false);
    EXPECT_FALSE(c->IsGettingInOrOut());
    // The clip is started again from zero so that the second call measures a full clip, not what
    // the first half of the test left of it.
    an->Play("SitCar", 0, 0);
    Frames(2);
    c->GetInOutVehicle(VehicleType::Car, VehicleSize::Normal, false, false, true, false, false);
    EXPECT_TRUE(c->IsGettingInOrOut());
    Seconds(1.76f);
    EXPECT_TRUE(c->IsGettingInOrOut());
    Seconds(0.08f);
    EXPECT_FALSE(c->IsGettingInOrOut());
}

// The clip's events can arrive twice or out of turn. An end without a start changes nothing, a
// second start does not raise the disable event again, and the end that follows a start enables
// the player.
TEST_F(VehicleEntryTest, TheExitClipsFirstFrameStopsThePlayerOnceAndOnlyTheStateHandsHimBack) {
    Spawn();
    AnimationController* c = Controller();
    int disabled = 0;
    const auto counting = player->PlayerDisableEvent += [&] { ++disabled; };
    c->ExitAnimEnd();
    EXPECT_TRUE(player->IsActiveAndEnabled());
    c->ExitAnimStart();
    c->ExitAnimStart();
    EXPECT_EQ(disabled, 1);
    EXPECT_TRUE(c->IsGettingInOrOut());
    EXPECT_FALSE(player->IsActiveAndEnabled());
    c->ExitAnimEnd();
    EXPECT_FALSE(c->IsGettingInOrOut());
    EXPECT_TRUE(player->IsActiveAndEnabled());
    // The handler refers to a local counter, so it must be removed before the test returns; an
    // event raised during TearDown would otherwise write to a dead variable.
    player->PlayerDisableEvent.Remove(counting);
}

TEST_F(VehicleEntryTest, TheCarPanelAndTheRadioGoWithTheSeat) {
    for (const bool hasRadio : {true, false}) {
        SCOPED_TRACE(hasRadio);
        TearDown();
        SetUp();
        // The flag is set on the shared template before the car is taken from the pool, so the new
        // car is made with it. It is set back to true at the end of the pass because other cars
        // use the same template.
        CarParts::CarTemplate()->VehicleSpecificPrefab.Get()->HasRadio = hasRadio;
        DrivableCar* car = CarBeside();
        Frames(2);
        EXPECT_EQ(OpenPanel(), Input::ControlsType::Character);
        SitIn(car);
        EXPECT_EQ(OpenPanel(), Input::ControlsType::Car);
        EXPECT_EQ(radioPanel->ActiveSelf(), hasRadio);
        pim->GetOutFromVehicle(false);
        EXPECT_EQ(OpenPanel(), Input::ControlsType::Character);
        EXPECT_FALSE(radioPanel->ActiveSelf());
        CarParts::CarTemplate()->VehicleSpecificPrefab.Get()->HasRadio = true;
    }
}

// Death must override the rule for leaving by speed. At 16 a living driver would jump and his
// ragdoll would get up again; here both speeds must give a ragdoll without the component that
// wakes it.
TEST_F(VehicleEntryTest, DyingAtTheWheelLeavesOnceAsARagdollThatStaysDownUnderTheDeadCamera) {
    // Standing, and fast enough that a living driver would jump out.
    for (const float speed : {0.f, 16.f}) {
        SCOPED_TRACE(speed);
        DrivableCar* car = AfreshAtTheWheel(speed);
        ASSERT_NE(car->CurrentDriver.Get(), nullptr);
        // A crash through the seat's proxy, as the car's damage model hands it on.
        car->CurrentDriver.Get()->OnHit(Game::Character::DamageType::Collision, nullptr, 100000, Vector3::Zero(),
                                        Vector3::Zero(), 0);
        ASSERT_TRUE(player->Dead);
        EXPECT_FALSE(pim->inVehicle);
        EXPECT_EQ(car->Controller(), nullptr);
        EXPECT_EQ(cameras->GetCurrentCameraMode(), dead);
        ASSERT_TRUE(Until([&] { return player->CurrentRagdoll() != nullptr; }, 100));
        EXPECT_EQ(player->CurrentRagdoll()->GetComponentInChildren<Game::NPC::RagdollWakeUper>(true), nullptr);
        // The second look two seconds later catches a late change: a wake-up component added
        // afterwards, or a camera switched back from the dead mode.
        Seconds(2);
        EXPECT_EQ(cameras->GetCurrentCameraMode(), dead);
        EXPECT_EQ(player->CurrentRagdoll()->GetComponentInChildren<Game::NPC::RagdollWakeUper>(true), nullptr);
    }
}

// Both ways in are measured against the same mark, the hip bone of the car's own player skeleton.
// The hips must hang under the same parent as that bone and lie within 0.05 of it.
TEST_F(VehicleEntryTest, TheInstantEntryTakesTheSameSeatAsTheAnimatedOne) {
    for (const bool instant : {false, true}) {
        SCOPED_TRACE(instant);
        TearDown();
        SetUp();
        DrivableCar* car = CarBeside();
        if (instant) pim->InstantEnterVehicle(car, false);
        else SitIn(car);
        // Being seated is not enough: the hips may still be on their way while tweakStart is set,
        // so the position is read after it clears.
        ASSERT_TRUE(Until([&] { return pim->sitInVehicle && !Controller()->tweakStart; }, 300));
        const auto* data = car->Controller() ? car->Controller()->VehicleSpecific.Get() : nullptr;
        ASSERT_NE(data, nullptr);
        const engine::Transform* seat = data->PlayerSkeleton()->GetTransform()->Find("metarig/Bip001");
        ASSERT_NE(seat, nullptr);
        const engine::Transform* hips = pim->CharacterHips();
        ASSERT_NE(hips, nullptr);
        EXPECT_EQ(hips->Parent(), seat->Parent());
        EXPECT_LT((hips->Position() - seat->Position()).Magnitude(), 0.05f);
    }
}

// The theft runs in stages: the player holds the car at once, the driver is pulled out after a
// moment, and when he is free of the car the crime is counted and he turns on his heels. The waits
// follow that order.
TEST_F(VehicleEntryTest, TakingACarFromItsDriverPullsHimOutAsACrimeAndHeFleesFromThePlayer) {
    using Game::GlobalComponent::Faction;
    drivertest::RegisterDriverTemplates();
    GameObject* f = GameObject::Create("FactionsManager");
    // The manager is kept inactive until its relations are filled in, so it wakes with the
    // complete list.
    f->SetActive(false);
    auto* factions = f->AddComponent<Game::GlobalComponent::FactionsManager>();
    // Police are friendly to civilians, and the car is marked civilian below. That link is why
    // harming its driver costs the player standing with the police.
    factions->NpcRelationsList = {{Faction::Civilian, Faction::Police, Game::GlobalComponent::Relations::Friendly}};
    f->SetActive(true);
    DrivableCar* car = CarBeside();
    car->GetVehicleStatus()->Faction = Faction::Civilian;
    Game::Vehicle::DummyDriver* driver = drivertest::SeatDriver(car);
    // The standing is read before the theft, since the check further down is on the drop, exactly
    // 1, and not on an absolute value.
    const float police = factions->FindPlayerRelations(Faction::Police).RelationValue;
    const auto npcs = [] {
        std::vector<Game::NPC::HumanoidNPC*> out;
        // Inactive characters are left out, so the list stays empty until the driver really
        // appears in the street.
        for (auto* n : engine::FindObjectsOfType<Game::NPC::HumanoidNPC>())
            if (n->GetGameObject()->ActiveInHierarchy()) out.push_back(n);
        return out;
    };

    pim->InteractionWithVehicle();
    ASSERT_TRUE(pim->inVehicle);
    EXPECT_TRUE(pim->forceEnter);
    Seconds(1);
    EXPECT_TRUE(driver->driverOnVehicle) << "the pull starts after a moment";
    EXPECT_TRUE(npcs().empty());
    ASSERT_TRUE(Until([&] { return !npcs().empty(); }, 100));
    Game::NPC::HumanoidNPC* npc = npcs().front();
    // Point 2 is the driver's way out, while the walk test above measures the player's door at
    // point 0.
    const engine::Transform* exit = car->VehiclePoints.EnterFromPositions[2].Get();
    EXPECT_LT((npc->GetTransform()->Position() - exit->Position()).Magnitude(), 0.1f) << "pulled out on his side";
    // While he is being pulled he still hangs under a parent; losing it marks the end of the pull,
    // and the crime and his new behaviour are checked after that.
    ASSERT_TRUE(Until([&] { return npc->GetTransform()->Parent() == nullptr; }, 400));
    EXPECT_FLOAT_EQ(police - factions->FindPlayerRelations(Faction::Police).RelationValue, 1) << "a crime";
    auto* smart = dynamic_cast<Game::NPC::SmartHumanoidController*>(npc->CurrentController());
    ASSERT_NE(smart, nullptr);
    EXPECT_EQ(smart->NPCActionType, Game::NPC::ActionType::Coward);
    ASSERT_EQ(smart->PersonalTargets().size(), 1u);
    EXPECT_EQ(smart->PersonalTargets()[0].Get(), static_cast<Game::Character::HitEntity*>(player));
    EXPECT_FALSE(driver->HaveDriver());
    EXPECT_TRUE(pim->inVehicle) << "he keeps the car";
    // The driver templates were registered by this test alone, and the fixture's TearDown
    // unregisters just the three car names, so they are removed here.
    drivertest::UnregisterDriverTemplates();
}

}  // namespace
}  // namespace entrytest

// The super kick on the player's own model: when its button shows, the cool-down, what it
// takes as a target, the push that gives every mass the same change of speed, and what a kick
// does to a person, an NPC, a ragdoll, a car, a motorbike and a loose prop.
#include <string>

#include <gtest/gtest.h>

#include "content/character/HumanoidBody.h"

#include "engine/input/VirtualInput.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "game/core/EntityManager.h"
#include "game/core/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/input/Controls.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/RagdollDamageReciever.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/player/AnimationController.h"
#include "game/player/NotKick.h"
#include "game/player/PlayerSetuperHelper.h"
#include "game/player/SuperKick.h"
#include "game/player/SuperKickTag.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableMotorcycle.h"
#include "game/vehicles/DummyDriver.h"
#include "game/world/PseudoDynamicObject.h"
#include "tests/game/npc/SmartBrainLink.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using Game::GameLayers;
using Game::Character::SuperKick;

// Runs the kick carried by the spawned player through stepped frames and judges it by what it
// leaves behind: the button's active flag, stamina, body velocities, health and deaths. SetUp
// spawns the player, finds the kick among its children and hands it a fresh button object. Tests
// put targets ahead along +z and step a few frames so the kick can sense them, then KickNow
// presses and waits until the delayed hit has landed. Where normal frames would overwrite a state
// under test, the kick's fields are set or its steps are called by hand.
class SuperKickTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Game::Character::Input::Controls::RegisterButton(SuperKick::SuperKickAxisName);
        Spawn();
        kick = player->GetComponentInChildren<SuperKick>(true);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null kick.
        ASSERT_NE(kick, nullptr);
        button = GameObject::Create("KickButton");
        // The kick switches this plain object on and off, and Shown reads its active flag, so no
        // real screen button is needed.
        kick->SuperKickButton = button;
        // Past the cool-down the kick starts with.
        Frames(5);
    }
    // Makes a collider without a rigidbody. Callers that need something that moves by itself add
    // the body, or parent the box under one as Vehicle does.
    static GameObject* Box(const char* name, const Vector3& centre, const Vector3& size, int32_t layer) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(centre);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    // A floating thing on a child collider of its own body (as vehicles are built).
    static Rigidbody* Vehicle(const char* name, const Vector3& at, float mass, GameObject** collider = nullptr) {
        // The body sits on the root and the collider on a child, so a kick that starts from the
        // collider has to climb to the parent to find what to push.
        GameObject* root = GameObject::Create(name);
        root->GetTransform()->SetPosition(at);
        auto* body = root->AddComponent<Rigidbody>();
        body->SetMass(mass);
        // Without gravity the thing hangs at the height it was given, and speed seen later comes
        // from the kick and not from a fall.
        body->SetUseGravity(false);
        // The layer is Vehicle even when a test calls the thing a crate. What makes it a car or a
        // motorbike is the component a test adds to the root.
        GameObject* shell = Box("Body", at, Vector3(1.6f, 1.0f, 1.6f), GameLayers::Vehicle);
        // Keeping the world position matters because Box has already placed the shell at the same
        // point as the root; the local offset comes out as zero.
        shell->GetTransform()->SetParent(root->GetTransform(), true);
        if (collider) *collider = shell;
        return body;
    }
    // Holds the button down for a single frame, so one call is one press. The hit itself is still
    // pending when this returns.
    void Press() {
        engine::VirtualInput::SetButtonDown(SuperKick::SuperKickAxisName);
        Frames(1);
        engine::VirtualInput::SetButtonUp(SuperKick::SuperKickAxisName);
    }
    // Press, then wait past the hit.
    void KickNow() {
        Press();
        // The division gives the steps until the hit and int() cuts off the fraction. An offset of
        // 0.5 s with steps of 0.02 s would give 25 + 3 = 28 frames; the three spare ones cover the
        // cut and let the push show up as velocity.
        Frames(int(kick->TimeOffsetForAnimation / engine::Time::FixedDeltaTime()) + 3);
    }
    bool Shown() const { return button->ActiveSelf(); }
    Vector3 PlayerAt() const { return player->GetTransform()->Position(); }

    SuperKick* kick = nullptr;
    GameObject* button = nullptr;
};

TEST_F(SuperKickTest, ThePlayerTemplateCarriesTheKickSwitchedOn) {
    EXPECT_TRUE(kick->IsActiveAndEnabled());
    EXPECT_EQ(kick->GetGameObject()->Name(), "SuperKick");
    EXPECT_TRUE(player->GetComponent<Game::Character::PlayerSetuperHelper>()->SuperKick);
    EXPECT_FALSE(Shown()) << "nothing to kick";
}

TEST_F(SuperKickTest, ASwitchedModelKicksWithTheSameButton) {
    // The crate stays where it is through the switch, so the button shown at the end has to come
    // from the new model finding it by itself.
    Vehicle("Crate", PlayerAt() + Vector3(0, 0.9f, 2.5f), 40);
    Frames(3);
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(manager->SwitchPlayer(engine::Templates::Get(Content::PlayerBody::kSecondLookName).Get()));
    auto* other = dynamic_cast<Game::Character::Player*>(manager->Player.Get());
    ASSERT_NE(other, nullptr);
    // Without this check a switch that handed back the same player would pass the comparisons
    // below.
    ASSERT_NE(other, player);
    const auto* otherKick = other->GetComponentInChildren<SuperKick>();
    ASSERT_NE(otherKick, nullptr);
    // The button is given to the first model's kick only, in SetUp, so the switch has to carry the
    // reference over.
    EXPECT_EQ(otherKick->SuperKickButton.Get(), button);
    EXPECT_FALSE(kick->isAbleToKick) << "the put-away model holds no target";
    Frames(5);
    EXPECT_EQ(otherKick->player.Get(), other) << "the new model's own stamina and ground";
    EXPECT_TRUE(Shown()) << "the crate is before the new model too";
}

TEST_F(SuperKickTest, TheButtonShowsWithinFiveUnitsOnTheGroundWithStaminaAfterTheCoolDown) {
    // The box reaches 0.25 from its centre. When it is moved to 5.1 its near face is still 4.85
    // from the player's position, yet the target is expected to drop, so the range goes by the
    // object's position and not by its nearest face. At 4.9 the 0.9 of height makes the straight
    // distance about 4.98, still below 5.
    GameObject* target = Box("Crate", PlayerAt() + Vector3(0, 0.9f, 4.9f), Vector3(0.5f, 0.5f, 0.5f),
                             GameLayers::SmallDynamic);
    Frames(3);
    EXPECT_TRUE(kick->isAbleToKick);
    EXPECT_TRUE(kick->isGrounded);
    EXPECT_TRUE(kick->isEnoughStamina);
    EXPECT_TRUE(Shown()) << "4.9 away";

    target->GetTransform()->SetPosition(PlayerAt() + Vector3(0, 0.9f, 5.1f));
    Frames(1);
    // One more fixed step by hand, so the fields read next reflect the new position wherever in
    // the frame the last sensing took place.
    kick->FixedUpdate();
    EXPECT_FALSE(kick->isEnoughClose);
    EXPECT_EQ(kick->lastTarget.Get(), nullptr) << "dropped beyond 5";
    Frames(2);
    EXPECT_FALSE(Shown()) << "5.1 away";

    target->GetTransform()->SetPosition(PlayerAt() + Vector3(0, 0.9f, 2));
    Frames(3);
    ASSERT_TRUE(Shown());
    // One point under the cost. What stamina comes back during the two frames has to stay below
    // that point for the check to hold.
    Stamina().Set(float(kick->staminaForKick) - 1);
    Frames(2);
    EXPECT_FALSE(Shown()) << "short of stamina";
    Stamina().Set(Stamina().Max);
    Frames(2);
    EXPECT_TRUE(Shown());

    // The body's own steps renew these each step: the kick's steps are run by hand here.
    auto stepKick = [&] {
        // The fixed step goes before the frame step, as in a normal frame, so the button is judged
        // on the state just sensed.
        kick->FixedUpdate();
        kick->Update();
    };
    // From here one condition at a time is broken and then restored before the next, so a hidden
    // button points to a single cause.
    player->IsSwiming = true;
    stepKick();
    EXPECT_FALSE(Shown()) << "swimming";
    player->IsSwiming = false;
    player->GetComponent<Game::Character::AnimationController>()->AnimOnGround = false;
    stepKick();
    EXPECT_FALSE(Shown()) << "in the air";
    player->GetComponent<Game::Character::AnimationController>()->AnimOnGround = true;
    player->MoveToCar = true;
    stepKick();
    EXPECT_FALSE(Shown()) << "walking to a car";
    player->MoveToCar = false;
    // With the conditions restored, one step is enough to bring the button back: none of the
    // blocks above may leave a lasting mark.
    stepKick();
    EXPECT_TRUE(Shown());
}

TEST_F(SuperKickTest, ASecondPressWithinThreeSecondsDoesNothing) {
    Rigidbody* crate = Vehicle("Crate", PlayerAt() + Vector3(0, 0.9f, 2.5f), 40);
    Frames(3);
    ASSERT_TRUE(Shown());
    const float before = Stamina().Current;
    KickNow();
    // An exact comparison: the cost is taken once, and no stamina may come back during the frames
    // KickNow runs.
    EXPECT_EQ(Stamina().Current, before - float(kick->staminaForKick));
    EXPECT_GT(crate->Velocity().z, 1);
    EXPECT_FALSE(SuperKick::isInKickState);
    EXPECT_FALSE(Shown()) << "cooling down";

    // Clears the spin and the speed as well as the pose. A crate that kept its speed from the
    // first kick would look as if the second press had worked.
    auto putBack = [&] {
        crate->SetVelocity(Vector3::Zero());
        crate->SetAngularVelocity(Vector3::Zero());
        crate->SetPosition(PlayerAt() + Vector3(0, 0.9f, 2.5f));
        crate->SetRotation(engine::Quaternion::Identity());
    };
    putBack();
    Frames(10);
    const float mid = Stamina().Current;
    KickNow();
    EXPECT_LT(crate->Velocity().z, 2) << "the second press within 3 s";
    // Stamina may have grown meanwhile, hence "at least". A second kick would have lowered it by
    // the full cost.
    EXPECT_GE(Stamina().Current, mid);

    // 3 s after the first press the kick is back.
    Frames(int(SuperKick::KickCooldown / engine::Time::FixedDeltaTime()));
    // Put back after the wait and not before it, so the crate is sure to be in reach when the
    // button is checked.
    putBack();
    Frames(3);
    EXPECT_TRUE(Shown());
}

TEST_F(SuperKickTest, TheTargetComesFromTheKickableLayersOrTheTag) {
    struct Case {
        const char* name;
        int32_t layer;
        // The first three flags set up a row and the last is the expected outcome. A tag lets in a
        // layer that is otherwise refused, while the unkickable mark and review mode each shut out
        // a vehicle that is otherwise taken.
        bool tag, notKick, review, taken;
    } cases[] = {
        {"a character", GameLayers::Character, false, false, false, true},
        {"a small dynamic thing", GameLayers::SmallDynamic, false, false, false, true},
        {"a big dynamic thing", GameLayers::BigDynamic, false, false, false, true},
        {"a vehicle", GameLayers::Vehicle, false, false, false, true},
        {"scenery", GameLayers::SimpleStaticObject, false, false, false, false},
        {"a wall", GameLayers::Walls, false, false, false, false},
        {"tagged scenery", GameLayers::SimpleStaticObject, true, false, false, true},
        {"a vehicle marked unkickable", GameLayers::Vehicle, false, true, false, false},
        {"a vehicle in review mode", GameLayers::Vehicle, false, false, true, false},
    };
    auto* game = GameObject::Create("GameManager")->AddComponent<Game::GlobalComponent::GameManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager serves the whole table, so the flag is written for each row; otherwise a row
        // would inherit the mode of the one before.
        game->ToExamineVersion = c.review;
        GameObject* thing = Box("Thing", PlayerAt() + Vector3(0, 0.9f, 2), Vector3(0.6f, 0.6f, 0.6f), c.layer);
        if (c.tag) thing->AddComponent<Game::Character::SuperKickTag>();
        if (c.notKick) thing->AddComponent<Game::Character::NotKick>();
        Frames(3);
        EXPECT_EQ(kick->isAbleToKick, c.taken);
        EXPECT_EQ(Shown(), c.taken);
        engine::DestroyImmediate(thing);
        Frames(2);
        // Also guards the next row: a target still held from this one could make it pass or fail
        // for the wrong reason.
        EXPECT_FALSE(kick->isAbleToKick) << "gone with the thing";
    }
}

TEST_F(SuperKickTest, ThePushGivesEveryMassTheSameChangeOfSpeed) {
    const float step = engine::Time::FixedDeltaTime();
    for (float mass : {1.0f, 80.0f, 1500.0f}) {
        SCOPED_TRACE(mass);
        // At 30 units the thing is far beyond the reach of 5, so the kick does not pick it as a
        // target and the direct call to Push is what moves it.
        Rigidbody* body = Vehicle("Thing", PlayerAt() + Vector3(0, 0.9f, 30), mass);
        kick->Push(body, 2);
        Frames(1);
        // Force x mass over one step: 700 forward and 250 up per unit of multiplier.
        EXPECT_NEAR(body->Velocity().z, kick->HorizontalPushForce * 2 * step, 0.5f);
        EXPECT_NEAR(body->Velocity().y, kick->VerticalPushForce * 2 * step, 0.5f);
        // The next mass is placed on the same spot, and two overlapping bodies would push each
        // other apart and spoil the speeds.
        engine::DestroyImmediate(body->GetGameObject());
    }
    // Now the force is no longer scaled by the mass, so the same push is divided by it. With a
    // step of 0.02 s, 700 x 2 x 0.02 = 28 becomes 0.028 for a mass of 1000; the tolerance of 0.01
    // still tells that from no push at all.
    kick->IgnoreMass = false;
    Rigidbody* heavy = Vehicle("Heavy", PlayerAt() + Vector3(0, 0.9f, 30), 1000);
    kick->Push(heavy, 2);
    Frames(1);
    EXPECT_NEAR(heavy->Velocity().z, kick->HorizontalPushForce * 2 * step / 1000, 0.01f) << "mass counts";
}

TEST_F(SuperKickTest, AKickKillsAPersonOfAHundredHealthAsASuperKickKillAndThrowsItsRagdoll) {
    Game::Character::Human* walker = Place(PlayerAt() + Vector3(0, 0, 2));
    // Placing a body names it the scene's player: the kill report goes by that name.
    Game::Character::PlayerInteractionsManager::Instance()->Player = player;
    int kills = 0;
    Game::Shop::WeaponNameList killedBy = Game::Shop::WeaponNameList::None;
    // The handler copies the ability at the moment of the event, which shows that it was already
    // set when the kill was reported and not filled in afterwards.
    Game::GlobalComponent::EntityManager::Instance().PlayerKillEvent +=
        [&](Game::Character::HitEntity* e) {
            ++kills;
            killedBy = e->KilledByAbillity;
        };
    // Waits up to 20 frames for the button instead of a fixed count, since the person has to be
    // sensed first.
    ASSERT_TRUE(Until([&] { return Shown(); }, 20));
    KickNow();
    EXPECT_TRUE(walker->Dead);
    EXPECT_EQ(walker->KilledByAbillity, Game::Shop::WeaponNameList::SuperKick);
    EXPECT_EQ(walker->LastHitOwner.Get(), player);
    // One death gives one report; the ragdoll that replaces the person must not add a second.
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(killedBy, Game::Shop::WeaponNameList::SuperKick);
    GameObject* ragdoll = walker->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    float fastest = 0;
    // Takes the fastest part because the push need not reach the parts of the ragdoll equally.
    // Starting from zero leaves out parts that move back towards the player.
    for (Rigidbody* b : ragdoll->GetComponentsInChildren<Rigidbody>()) fastest = std::max(fastest, b->Velocity().z);
    EXPECT_GT(fastest, 10) << "thrown away from the player";
    EXPECT_FALSE(Shown()) << "the person is gone";
}

// The branches on fixtures carrying the classes the later NPCs, ragdolls and vehicles fill in.
TEST_F(SuperKickTest, NpcsRagdollsVehiclesAndPropsEachTakeTheirOwnKick) {
    // Aims the kick by hand: the cool-down is ended, stamina refilled for the next cost, and the
    // target set directly, so the fixtures can follow each other without three-second waits.
    auto kickAt = [&](GameObject* target) {
        kick->kickTimer = -1;
        Stamina().Set(Stamina().Max);
        kick->lastTarget = target;
        kick->isAbleToKick = true;
        Frames(2);
        // A failed ASSERT inside a lambda leaves just the lambda; the test body carries on with
        // the checks after the call.
        ASSERT_TRUE(Shown()) << target->Name();
        KickNow();
    };
    // Worked out once, so the fixtures share one spot even if the player moves a little. From the
    // lying ragdoll to the crate each is destroyed before the next is placed there.
    const Vector3 ahead = PlayerAt() + Vector3(0, 0.9f, 2.5f);

    // An NPC's body part: its combat brain takes the player on; its ragdoll's hips are thrown.
    engine::Templates::Register("Prefab/Test/KickRagdoll", [](GameObject& root) {
        GameObject* rig = GameObject::Create("metarig");
        rig->GetTransform()->SetParent(root.GetTransform(), false);
        GameObject* hips = GameObject::Create("Bip001");
        hips->GetTransform()->SetParent(rig->GetTransform(), false);
        hips->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.4f, 0.6f, 0.3f));
        // The one body in this ragdoll, so the first rigidbody found in the check after the kick
        // is the hips.
        auto* body = hips->AddComponent<Rigidbody>();
        body->SetMass(40);
        body->SetUseGravity(false);
    });
    GameObject* npcGo = GameObject::Create("Npc");
    npcGo->GetTransform()->SetPosition(ahead);
    auto* root = npcGo->AddComponent<Game::NPC::BaseNPC>();
    npctest::LinkSmartBrain(root, "Prefab/Test/KickSmart");
    Game::NPC::BaseControllerNPC* current = nullptr;
    // The controller is handed back through the second argument, which is why current starts as
    // null and is read after the call.
    root->ChangeController(Game::NPC::NPCControllerType::Smart, current);
    auto* smart = dynamic_cast<Game::NPC::SmartHumanoidController*>(current);
    ASSERT_NE(smart, nullptr);
    auto* status = npcGo->AddComponent<Game::NPC::HumanoidStatusNPC>();
    status->BaseNPC = root;
    status->Health.Setup(300, 300);
    status->Ragdoll = engine::Templates::Get("Prefab/Test/KickRagdoll");
    status->RagdollWakeUper = engine::Templates::Get(Content::HumanoidBody::kWakeUperName);
    GameObject* chest = Box("Chest", ahead, Vector3(0.5f, 0.6f, 0.3f), GameLayers::Character);
    chest->GetTransform()->SetParent(npcGo->GetTransform(), true);
    // Damage to the chest is passed on to the status on the root, so the health to watch is the
    // root's.
    chest->AddComponent<Game::NPC::BodyPartDamageReciever>()->RerouteEntity = status;
    kickAt(chest);
    ASSERT_EQ(smart->Targets().size(), 1u);
    EXPECT_EQ(smart->Targets()[0].Get(), player);
    EXPECT_TRUE(smart->BackToDummyArmed());
    // 300 - 100 = 200: the NPC survives the kick and still gets a ragdoll, unlike the person of a
    // hundred health, who dies of it.
    EXPECT_FLOAT_EQ(status->Health.Current, 200);
    ASSERT_NE(status->CurrentRagdoll(), nullptr);
    EXPECT_GT(status->CurrentRagdoll()->GetComponentInChildren<Rigidbody>()->Velocity().z, 10);
    // The ragdoll that can get up lies with the kick's damage taken, so getting up undoes none of it.
    ASSERT_NE(status->CurrentWakeUper(), nullptr);
    ASSERT_NE(status->CurrentWakeUper()->Status(), nullptr);
    EXPECT_FLOAT_EQ(status->CurrentWakeUper()->Status()->Health.Current, 200);

    // A ragdoll bone: finished where it lies, not pushed.
    GameObject* lying = GameObject::Create("Lying");
    auto* rdStatus = lying->AddComponent<Game::NPC::RagdollStatus>();
    // Half of the 1000 damage, so one kick has to finish it with plenty to spare.
    rdStatus->Health.Setup(500, 500);
    GameObject* bone = Box("Bip001 Spine", ahead, Vector3(0.4f, 0.3f, 0.6f), GameLayers::SmallDynamic);
    bone->GetTransform()->SetParent(lying->GetTransform(), true);
    Rigidbody* boneBody = bone->AddComponent<Rigidbody>();
    boneBody->SetUseGravity(false);
    auto* reciever = bone->AddComponent<Game::NPC::RagdollDamageReciever>();
    reciever->RdStatus = rdStatus;
    kickAt(bone);
    EXPECT_TRUE(rdStatus->Dead) << "1000 damage";
    // The margin allows a slight nudge but is far below the speeds above 10 expected of things
    // that are thrown.
    EXPECT_NEAR(boneBody->Velocity().z, 0, 1.5f);
    engine::DestroyImmediate(lying);
    Frames(1);

    // A bone under a "Bip001": the pull goes to the root bone.
    GameObject* loose = GameObject::Create("Loose");
    GameObject* bip = Box("Bip001", ahead, Vector3(0.4f, 0.3f, 0.6f), GameLayers::SmallDynamic);
    bip->GetTransform()->SetParent(loose->GetTransform(), true);
    Rigidbody* bipBody = bip->AddComponent<Rigidbody>();
    bipBody->SetUseGravity(false);
    // A separate body with no joint to the root bone. The root's box ends at 0.2 and the arm's
    // begins at 0.35, so they do not touch either, and speed on the root bone cannot have come
    // through the arm.
    GameObject* arm = Box("Forearm", ahead + Vector3(0.5f, 0, 0), Vector3(0.3f, 0.15f, 0.15f), GameLayers::SmallDynamic);
    arm->GetTransform()->SetParent(bip->GetTransform(), true);
    arm->AddComponent<Rigidbody>()->SetUseGravity(false);
    kickAt(arm);
    EXPECT_GT(bipBody->Velocity().z, 10);
    engine::DestroyImmediate(loose);
    Frames(1);

    // A parked car rolls free.
    GameObject* carShell = nullptr;
    Rigidbody* car = Vehicle("Car", ahead, 1200, &carShell);
    car->GetGameObject()->AddComponent<Game::Vehicle::DrivableCar>();
    GameObject* wheelGo = GameObject::Create("Wheel");
    wheelGo->GetTransform()->SetParent(car->GetTransform(), false);
    auto* wheel = wheelGo->AddComponent<engine::WheelCollider>();
    // A brake that is firmly on at the start, so the zero after the kick shows that it was
    // released.
    wheel->SetBrakeTorque(3000);
    kickAt(carShell);
    EXPECT_EQ(wheel->BrakeTorque(), 0);
    EXPECT_FLOAT_EQ(kick->currentMultipler, kick->multipliers.car);
    EXPECT_GT(car->Velocity().z, 10);
    engine::DestroyImmediate(car->GetGameObject());
    Frames(1);

    // A motorbike ridden by an NPC throws its rider and loses its upright lock.
    GameObject* bikeShell = nullptr;
    Rigidbody* bike = Vehicle("Bike", ahead, 200, &bikeShell);
    // The lock is set here by hand so that its removal can be seen after the kick.
    bike->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
    auto* moto = bike->GetGameObject()->AddComponent<Game::Vehicle::DrivableMotorcycle>();
    GameObject* seat = GameObject::Create("Seat");
    seat->GetTransform()->SetParent(bike->GetTransform(), false);
    auto* driver = seat->AddComponent<Game::Vehicle::DummyDriver>();
    GameObject* rider = GameObject::Create("Rider");
    rider->GetTransform()->SetParent(seat->GetTransform(), false);
    // The seat is filled by setting the driver's fields directly, without the steps of a real
    // mount.
    driver->initedDriverModel = rider;
    driver->driverOnVehicle = true;
    moto->DummyDriver = driver;
    kickAt(bikeShell);
    EXPECT_FALSE(driver->HaveDriver());
    // The rider's model has to be switched off too; emptying the seat alone would leave it visible
    // on the bike.
    EXPECT_FALSE(rider->ActiveSelf());
    EXPECT_EQ(bike->Constraints(), engine::RigidbodyConstraints::None);
    EXPECT_FLOAT_EQ(kick->currentMultipler, kick->multipliers.motorcycle);
    engine::DestroyImmediate(bike->GetGameObject());
    Frames(1);

    // A body of no vehicle gets the neutral factor, not the motorbike's of the last kick.
    GameObject* crateShell = nullptr;
    Vehicle("Crate", ahead, 50, &crateShell);
    kickAt(crateShell);
    EXPECT_FLOAT_EQ(kick->currentMultipler, kick->multipliers.none);
    // The body returned by Vehicle was not kept, so the root is reached through the shell's
    // parent. Destroying the shell alone would leave the root behind.
    engine::DestroyImmediate(crateShell->GetTransform()->Parent()->GetGameObject());
    Frames(1);

    // A bench that stood as scenery turns physical and flies.
    GameObject* bench = Box("Bench", ahead, Vector3(1.5f, 0.8f, 0.5f), GameLayers::SmallDynamic);
    auto* prop = bench->AddComponent<Game::World::PseudoDynamicObject>();
    kickAt(bench);
    EXPECT_TRUE(prop->IsDynamic());
    // Box adds no rigidbody, so one found here was added when the bench turned physical. The check
    // is fatal because the next line reads its velocity.
    ASSERT_NE(bench->GetComponent<Rigidbody>(), nullptr);
    EXPECT_GT(bench->GetComponent<Rigidbody>()->Velocity().z, 5);
}

TEST_F(SuperKickTest, ATargetGoneBeforeTheHitEndsTheKickWithoutEffect) {
    Rigidbody* crate = Vehicle("Crate", PlayerAt() + Vector3(0, 0.9f, 2.5f), 40);
    Frames(3);
    ASSERT_TRUE(Shown());
    // Press and not KickNow: the target has to vanish between the press and the delayed hit.
    Press();
    EXPECT_TRUE(SuperKick::isInKickState);
    // Switched off, not destroyed, so the kick's reference still points to an existing object and
    // the kick has to notice that it is inactive.
    crate->GetGameObject()->SetActive(false);
    Frames(int(kick->TimeOffsetForAnimation / engine::Time::FixedDeltaTime()) + 3);
    // The flag is static and so outlives this kick; if the lost target left it set, it would still
    // be set for the next one.
    EXPECT_FALSE(SuperKick::isInKickState);
    EXPECT_EQ(kick->lastTarget.Get(), nullptr);
    EXPECT_FALSE(Shown());
}

}  // namespace

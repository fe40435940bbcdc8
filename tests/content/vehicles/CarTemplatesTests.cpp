// The city car's templates: what the car, its model data, controller, sound set and seat proxy
// carry; the doors swinging on the door controller's triggers; the parked car resting on its
// tyres and the driven one settling on its springs at the same height.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/animation/CarDoorClips.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/character/PlayerBody.h"
#include "content/vehicles/CarModel.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameLayers.h"
#include "game/npc/DriverStatus.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/WaterSensor.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/SimpleWheelController.h"
#include "game/vehicles/SteeringWheels.h"
#include "game/vehicles/VehicleSound.h"
#include "game/vehicles/VehicleSource.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace {

using Content::BipedBone;
using Content::CarDoorClips;
using Content::CarModel;
using Content::CarTemplates;
using Content::HumanoidSkeleton;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::GameLayers;
using Game::Vehicle::CarSpecific;
using Game::Vehicle::DrivableCar;

// A null material counts as unpainted, so callers can pass empty slots. The name is lower-cased
// before the search, so "Paint" and "paint" read alike, provided the mark itself is lower case.
// The unsigned char parameter keeps tolower defined for bytes above 127.
bool Painted(const engine::Material* m) {
    if (!m) return false;
    std::string name = m->Name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name.find(CarModel::kPaintMark) != std::string::npos;
}

// Counts slots, not distinct materials: a renderer wearing the same paint in two slots gives 2,
// which the callers' "exactly one" checks then reject.
int PaintSlots(const engine::RendererComponent& r) {
    int n = 0;
    for (const auto& m : r.SharedMaterials()) n += Painted(m.get());
    return n;
}

// Goes through the world position, so it works however deep the transform hangs under the root. In
// the result negative x is the car's left, positive z its front and y the height above the root's
// origin.
Vector3 Local(const GameObject& root, const engine::Transform* t) {
    return root.GetTransform()->InverseTransformPoint(t->Position());
}

// Counts the door clips' events on the animated object.
struct DoorEvents : engine::Behaviour {
    // Both counters start at zero with each new component, so a test that adds one to a fresh copy
    // can expect exact counts.
    int opened = 0, closed = 0;
    void OpenDoor() { ++opened; }
    void CloseDoor() { ++closed; }
    // Ties the event names sent by the clips to the handlers. A name that differed from the clip's
    // event would leave its counter at zero and fail the door test.
    static void RegisterMessages(engine::MessageTable& t) {
        t.Add("OpenDoor", &DoorEvents::OpenDoor);
        t.Add("CloseDoor", &DoorEvents::CloseDoor);
    }
};

class CarTemplatesTest : public bodytest::HumanBodyTest {
protected:
    // The tests look templates up by name, so registration has to be done before a test body
    // starts.
    void SetUp() override {
        HumanBodyTest::SetUp();
        CarTemplates::RegisterTemplates();
    }
    // A parked car, settled, then driven as the hero's current vehicle.
    void TakeTheWheel(DrivableCar*& car, Game::Vehicle::CarController*& controller) {
        // The results come back through reference parameters because a fatal gtest assertion needs
        // a function returning void. Such a failure leaves just this helper, which is why callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        car = CarTemplates::Park({Vector3(0, 0, 0), 0, Content::ParkingKind::Kerbside});
        ASSERT_NE(car, nullptr);
        auto* interactions =
            GameObject::Create("PlayerInteractionsManager")->AddComponent<Game::Character::PlayerInteractionsManager>();
        // At 50 frames a second this is one second of rest, so the drive starts from a car already
        // standing on its tyres.
        Frames(50);
        interactions->LastDrivableVehicle = car;
        car->Drive(nullptr);
        // The cast gives null for a controller of another kind as well as for a missing one, so
        // the assertion below covers both.
        controller = dynamic_cast<Game::Vehicle::CarController*>(car->Controller());
        ASSERT_NE(controller, nullptr);
    }
    // A missing template is recorded as a failure and null is returned. The non-fatal check is
    // needed because the function returns a value; stopping the test is left to the caller's own
    // assertion.
    static GameObject* Template(std::string_view name) {
        GameObject* go = engine::Templates::Get(name).Get();
        EXPECT_NE(go, nullptr) << name;
        return go;
    }
};

TEST_F(CarTemplatesTest, TheCarCarriesItsBodyWheelsPointsDamageModelAndTheTemplatesItHandsOver) {
    GameObject* root = Template(CarTemplates::kCar);
    ASSERT_NE(root, nullptr);
    auto* car = root->GetComponent<DrivableCar>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(root->Layer(), GameLayers::BigDynamic);
    auto* body = root->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Mass(), CarTemplates::kMass);
    EXPECT_EQ(car->carSize, Game::Vehicle::VehicleSize::Normal);

    // Parked: the simple body on, the wheels off.
    ASSERT_NE(car->VehicleSubstrateColider.Get(), nullptr);
    EXPECT_TRUE(car->VehicleSubstrateColider->ActiveSelf());
    EXPECT_NE(car->VehicleSubstrateColider->GetComponent<engine::BoxCollider>(), nullptr);
    ASSERT_NE(car->Wheels.Get(), nullptr);
    EXPECT_FALSE(car->Wheels->ActiveSelf());
    // Passing true takes in inactive children. The wheels are switched off on the template, so
    // without it the list would be empty.
    const auto wheels = car->Wheels->GetComponentsInChildren<engine::WheelCollider>(true);
    ASSERT_EQ(wheels.size(), 4u);
    for (const engine::WheelCollider* w : wheels) {
        SCOPED_TRACE(w->GetGameObject()->Name());
        EXPECT_FLOAT_EQ(w->Radius(), CarModel::kWheelRadius);
        EXPECT_GT(w->SuspensionSpring().spring, 0);
        EXPECT_GT(w->SuspensionSpring().damper, 0);
        EXPECT_EQ(w->GetGameObject()->Layer(), GameLayers::BigDynamic);
        const auto* turning = w->GetGameObject()->GetComponent<Game::Vehicle::SimpleWheelController>();
        ASSERT_NE(turning, nullptr);
        // Each turning component must point at the collider on its own object; a crossed reference
        // would turn one drawn wheel by another's motion.
        EXPECT_EQ(turning->Wheel.Get(), w);
        ASSERT_NE(turning->WheelModel.Get(), nullptr);
        EXPECT_NE(turning->WheelModel->GetComponent<engine::MeshRenderer>(), nullptr);
    }
    const auto* steering = root->GetComponent<Game::Vehicle::SteeringWheels>();
    ASSERT_NE(steering, nullptr);
    ASSERT_EQ(steering->Wheels.size(), 2u);
    // The count alone would accept a rear pair, so the sign of z settles which axle steers.
    for (const auto& w : steering->Wheels) EXPECT_GT(Local(*root, w->GetTransform()).z, 0) << "the front pair steers";

    // Paint: every body renderer has its one paint slot, and every choice keeps the mark.
    ASSERT_FALSE(car->BodyRenderers.empty());
    // One slot per renderer is what lets a paint change replace the body colour and leave the
    // other materials as they are.
    for (const auto& r : car->BodyRenderers) EXPECT_EQ(PaintSlots(*r.Get()), 1);
    ASSERT_GE(car->BodyMaterials.size(), 4u);
    // The mark is how the paint slot is recognised, so a choice without it could no longer be
    // found once the car wore it.
    for (const auto& m : car->BodyMaterials) EXPECT_TRUE(Painted(m.get())) << m->Name();
    EXPECT_TRUE(car->Tuning);
    ASSERT_NE(car->SimpleModel.Get(), nullptr);
    EXPECT_TRUE(car->SimpleModel->ActiveSelf());

    // Points: the centre of mass low and in the middle; doors either side, the other exits left.
    const auto& p = car->VehiclePoints;
    ASSERT_NE(p.CenterOfMass.Get(), nullptr);
    const Vector3 com = Local(*root, p.CenterOfMass.Get());
    EXPECT_LT(std::fabs(com.x), 0.05f);
    EXPECT_LT(std::fabs(com.z), 0.3f);
    // The band for the height runs from the wheel's radius to 0.6: higher invites leaning in
    // turns, while x and z are held close to the middle so that the load is shared evenly.
    EXPECT_GT(com.y, CarModel::kWheelRadius);
    EXPECT_LT(com.y, 0.6f);
    ASSERT_NE(p.DriverPosition.Get(), nullptr);
    ASSERT_NE(p.TrafficDriverPosition.Get(), nullptr);
    EXPECT_LT(Local(*root, p.DriverPosition.Get()).x, 0) << "the wheel is on the left";
    ASSERT_EQ(p.EnterFromPositions.size(), 5u);
    const float side = CarModel::kWidth * 0.5f;
    for (size_t i = 0; i < p.EnterFromPositions.size(); ++i) {
        ASSERT_NE(p.EnterFromPositions[i].Get(), nullptr) << i;
        const Vector3 at = Local(*root, p.EnterFromPositions[i].Get());
        EXPECT_GT(std::fabs(at.x), side + 0.3f) << i << ": clear of the body";
        EXPECT_NEAR(at.y, 0, 1e-4f) << i << ": on the ground";
        // Both sides of the comparison are booleans. At index 1 the point has positive x, so false
        // meets false; at 0, 2, 3 and 4 it has negative x, and true meets true.
        EXPECT_EQ(at.x < 0, i != 1) << i << ": only the right door is on the right";
    }
    for (size_t i : {0u, 1u}) {
        // Standing in the opening, facing the seat.
        const engine::Transform* t = p.EnterFromPositions[i].Get();
        // The negated local position points from the door point back to the car's origin, and a
        // dot product above 0.9 allows about 26 degrees of error. Forward is a world direction, so
        // the comparison relies on the root being unrotated.
        EXPECT_GT(Vector3::Dot(t->Forward(), -Local(*root, t).Normalized()), 0.9f) << i;
        // With the next check this puts the point between the door's front and rear edges, so the
        // figure stands in the opening and not by a wing.
        EXPECT_LT(Local(*root, t).z, CarModel::kDoorFrontZ);
        EXPECT_GT(Local(*root, t).z, CarModel::kDoorRearZ);
    }
    ASSERT_NE(p.JumpOutPosition.Get(), nullptr);
    EXPECT_LT(Local(*root, p.JumpOutPosition.Get()).x, -side);
    // The distances are measured from the car's middle, so half the width is used up before the
    // figure leaves the body; the remaining 0.8 is room to stand.
    EXPECT_GE(car->ExitLeftMinDistance, side + 0.8f);
    EXPECT_GE(car->ExitRightMinDistance, side + 0.8f);
    EXPECT_GT(car->ExitUpMinDistance, CarModel::kHeight);

    // The damage model and the box the car is known by, on the car's layer.
    auto* status = root->GetComponentInChildren<Game::Vehicle::VehicleStatus>(true);
    ASSERT_NE(status, nullptr);
    // The damage part sits on a child object, so it needs this link back to reach the car it
    // belongs to.
    EXPECT_EQ(status->rootDrivableVehicle.Get(), car);
    ASSERT_NE(status->MainCollider.Get(), nullptr);
    EXPECT_FLOAT_EQ(status->Health.Max, CarTemplates::kHealth);
    EXPECT_EQ(status->GetGameObject()->Layer(), GameLayers::BigDynamic);
    auto* source = root->GetComponentInChildren<Game::Vehicle::VehicleSource>(true);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->SourceCollider(), nullptr);
    EXPECT_EQ(source->RootVehicle(), car);
    ASSERT_NE(car->WaterSensor.Get(), nullptr);
    EXPECT_NE(car->OpenSource.Get(), nullptr);
    EXPECT_NE(car->CloseSource.Get(), nullptr);

    // What Drive takes from the pool.
    ASSERT_NE(car->VehicleControllerPrefab.Get(), nullptr);
    // The prefab is checked through its component, because Drive gives a controller that the other
    // tests cast to this same type.
    auto* controller = car->VehicleControllerPrefab->GetComponent<Game::Vehicle::CarController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(controller->EngineAudioSource.Get(), nullptr);
    EXPECT_NE(controller->BrakeAudioSource.Get(), nullptr);
    EXPECT_NE(controller->ScratchParticles.Get(), nullptr);
    EXPECT_NE(controller->standartFrictionMaterial, nullptr);
    ASSERT_NE(car->SoundsPrefab.Get(), nullptr);
    EXPECT_FALSE(car->SoundsPrefab->EngineSounds.empty());
    EXPECT_NE(car->SoundsPrefab->GearShiftSound, nullptr);
    EXPECT_NE(car->OpenSource->Clip(), nullptr);
    EXPECT_NE(car->CloseSource->Clip(), nullptr);
    // Two non-null clips could still be one sound used twice, so they are compared with each other
    // too.
    EXPECT_NE(car->OpenSource->Clip(), car->CloseSource->Clip());
    auto* data = dynamic_cast<CarSpecific*>(car->VehicleSpecificPrefab.Get());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->HasRadio);
    ASSERT_NE(data->CarAnimator.Get(), nullptr);
    EXPECT_TRUE(data->CarAnimator->HasController());
    // The car is parked again once this time has run out. A value shorter than the clip would put
    // the model away with the door still moving.
    EXPECT_GE(data->GetOutAnimationTime, CarDoorClips::kGetOutLength);
    ASSERT_FALSE(data->Taillights.empty());
    for (const auto& lamp : data->Taillights) EXPECT_FALSE(lamp->ActiveSelf()) << "the brake lamps start off";
    ASSERT_FALSE(data->BodyRenderers.empty());
    // The detailed model follows the same one-slot rule as the parked body, so one paint can be
    // put on both.
    for (const auto& r : data->BodyRenderers) EXPECT_EQ(PaintSlots(*r.Get()), 1);
    EXPECT_FLOAT_EQ(data->MaxHeight, CarModel::kHeight);
    // The engine climbs through its loops; a clunk at each change, a squeal under the brakes.
    EXPECT_GE(data->EngineSounds.size(), 3u);
    for (const auto& clip : data->EngineSounds) EXPECT_NE(clip, nullptr);
    EXPECT_NE(data->GearShiftSound, nullptr);
    EXPECT_NE(data->BrakeSound, nullptr);

    auto* proxy = Template(CarTemplates::kDriverStatus);
    ASSERT_NE(proxy, nullptr);
    EXPECT_NE(proxy->GetComponent<Game::NPC::DriverStatus>(), nullptr);
    // The hero takes it to the wheel.
    Content::PlayerBody::RegisterTemplates();
    auto* hero = Template(Content::PlayerBody::kTemplateName)->GetComponent<Game::Character::Player>();
    ASSERT_NE(hero, nullptr);
    // Compares pointers, not contents: the hero must hold this very template, and a second proxy
    // with equal settings would fail.
    EXPECT_EQ(hero->DriverStatusPrefab.Get(), proxy);
    // The hero's mask and the car's door probes must agree, or the two would judge the same wall
    // differently.
    EXPECT_EQ(hero->BlockedLayerMask, CarTemplates::DoorBlockingLayers());
}

TEST_F(CarTemplatesTest, TheDriversSitInTheSeatPosedToDriveOrSlumpedDead) {
    auto* data = Template(CarTemplates::kCarSpecific)->GetComponent<CarSpecific>();
    ASSERT_NE(data, nullptr);
    const GameObject& root = *data->GetGameObject();
    struct Seat {
        const char* what;
        GameObject* skeleton;
    };
    // The order matters: the dead figure comes last because its head is compared with the height
    // left by a living one.
    const Seat seats[] = {{"player", data->PlayerSkeleton()}, {"npc", data->Skeleton.Get()}, {"dead", data->SkeletonDead.Get()}};
    // Overwritten by each living figure, so the dead one is measured against the npc, the last of
    // them.
    float aliveHead = 0;
    for (const Seat& s : seats) {
        SCOPED_TRACE(s.what);
        ASSERT_NE(s.skeleton, nullptr);
        const engine::Transform* t = s.skeleton->GetTransform();
        ASSERT_NE(t->Find("metarig/Bip001"), nullptr) << "a humanoid skeleton";
        // Bones are looked up from the skeleton but expressed in the model data's space, so the
        // three figures share one frame and their heights can be compared.
        auto bone = [&](BipedBone b) { return Local(root, t->Find(HumanoidSkeleton::Path(b))); };
        const Vector3 hips = bone(BipedBone::Pelvis), head = bone(BipedBone::Head);
        // On the driver's cushion, left of the middle, inside the cabin and under its roof.
        EXPECT_LT(hips.x, -0.2f);
        EXPECT_GT(hips.y, 0.45f);
        EXPECT_LT(hips.y, 0.8f);
        // The head bone lies below the crown, so 0.15 is added for the rest of the skull before
        // comparing with the roof.
        EXPECT_LT(head.y + 0.15f, CarModel::kHeight);
        EXPECT_LT(std::fabs(head.x - hips.x), 0.3f);
        if (std::string_view(s.what) == "dead") {
            // The head must be at least 5 cm lower than the living driver's, enough to tell a
            // slump from a small difference in pose.
            EXPECT_LT(head.y, aliveHead - 0.05f) << "slumped";
            // The reaching limbs checked below belong to a living driver. Skipping them here also
            // leaves the stored head height alone.
            continue;
        }
        aliveHead = head.y;
        // At the wheel: the knees and feet reach forward under the dashboard, the hands up front.
        EXPECT_GT(bone(BipedBone::LCalf).z, hips.z + 0.3f);
        EXPECT_GT(bone(BipedBone::RFoot).z, hips.z + 0.3f);
        EXPECT_GT(bone(BipedBone::LHand).z, hips.z + 0.25f);
    }
}

TEST_F(CarTemplatesTest, TheDoorsSwingOpenOnTheirTriggersAndShutInTime) {
    // One trigger serves both directions on each side, and the bool picks between the short
    // getting-in swing and the longer getting-out one, hence four cases.
    struct Case {
        const char* trigger;
        bool enterInCar;
        bool left;
        float stillOpenAt;  // seconds after the trigger
        float shutBy;
    };
    const Case cases[] = {
        {CarDoorClips::kLeftOpen, true, true, 0.9f, CarDoorClips::kGetInLength},
        {CarDoorClips::kLeftOpen, false, true, 1.6f, CarDoorClips::kGetOutLength},
        {CarDoorClips::kRightOpen, true, false, 0.9f, CarDoorClips::kGetInLength},
        {CarDoorClips::kRightOpen, false, false, 1.6f, CarDoorClips::kGetOutLength},
    };
    GameObject* original = Template(CarTemplates::kCarSpecific);
    ASSERT_NE(original, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + (c.enterInCar ? " getting in" : " getting out"));
        // A fresh copy for each case keeps the animator state, the bool and the event counts of
        // one swing out of the next.
        GameObject* copy = engine::Instantiate(original);
        auto* data = copy->GetComponent<CarSpecific>();
        auto* events = copy->AddComponent<DoorEvents>();
        engine::Transform* door = copy->GetTransform()->Find(c.left ? CarDoorClips::kLeftDoorPath : CarDoorClips::kRightDoorPath);
        engine::Transform* other = copy->GetTransform()->Find(c.left ? CarDoorClips::kRightDoorPath : CarDoorClips::kLeftDoorPath);
        ASSERT_TRUE(door && other);
        Frames(3);
        engine::Animator* animator = data->CarAnimator.Get();
        // The bool is set before the trigger, so that the direction is already known when the
        // animator next evaluates its transitions.
        animator->SetBool(CarSpecific::EnterInCarAnimatorBool, c.enterInCar);
        animator->SetTrigger(c.trigger);
        // The door's rear edge, out from the body's side when open.
        auto outward = [&] {
            // The door's own origin is taken as its front edge. The rear edge then lies at the
            // rear z minus the front z, a negative offset along the door.
            const Vector3 rear = door->TransformPoint(Vector3(0, 0.6f, CarModel::kDoorRearZ - CarModel::kDoorFrontZ));
            // The sign makes outward positive on either side, and taking off half the width leaves
            // about zero for a shut door. If half the width were 0.9, a left edge at x = -2 would
            // give 2 - 0.9 = 1.1.
            return (c.left ? -1.0f : 1.0f) * copy->GetTransform()->InverseTransformPoint(rear).x - CarModel::kWidth * 0.5f;
        };
        Frames(25);  // half a second
        EXPECT_GT(outward(), 0.8f) << "swung open";
        EXPECT_EQ(events->opened, 1);
        EXPECT_EQ(events->closed, 0);
        // Checks that the trigger moves its own side's door and leaves the opposite one within
        // half a degree of shut.
        EXPECT_LT(Quaternion::Angle(other->LocalRotation(), Quaternion::Identity()), 0.5f) << "the other stays shut";
        // Half a second has already passed, so it is taken off. For 1.6 the result is 1.1 * 50 =
        // 55 more frames, 80 in all, or 1.6 seconds. The cast drops fractions, so other values may
        // stop one frame early.
        Frames(int((c.stillOpenAt - 0.5f) * 50));
        EXPECT_GT(outward(), 0.5f) << "still open";
        // The three spare frames cover what the casts cut off and let the last transition finish.
        Frames(int((c.shutBy - c.stillOpenAt) * 50) + 3);
        EXPECT_LT(Quaternion::Angle(door->LocalRotation(), Quaternion::Identity()), 0.5f) << "shut";
        EXPECT_EQ(events->closed, 1);
        // A shut door is not enough: the controller must also be back in its resting state, or a
        // later trigger would not start from there.
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
        engine::Destroy(copy);
    }
}

TEST_F(CarTemplatesTest, AParkedCarRestsOnItsTyresAndTheDrivenOneSettlesOnItsSpringsAtTheSameHeight) {
    // Taken from the pool as the street parks it: the centre of mass and the paint put on.
    DrivableCar* car = CarTemplates::Park({Vector3(0, 0, 0), 0, Content::ParkingKind::Kerbside});
    ASSERT_NE(car, nullptr);
    GameObject* copy = car->GetGameObject();
    auto* body = copy->GetComponent<engine::Rigidbody>();
    // The point set on the template has no effect by itself; the body must have received it by the
    // time the car is parked.
    EXPECT_LT(Vector3::Distance(body->CenterOfMass(), car->VehiclePoints.CenterOfMass->LocalPosition()), 1e-3f);
    Frames(100);
    // The car's origin lies at the level where the tyres touch, so a car resting properly on flat
    // ground has y near zero.
    EXPECT_NEAR(copy->GetTransform()->Position().y, 0, 0.02f) << "the tyres on the street";
    EXPECT_LT(Quaternion::Angle(copy->GetTransform()->Rotation(), Quaternion::Identity()), 1.0f);
    // Position alone could be right for an instant in a bounce; the low speed shows the car has
    // come to rest.
    EXPECT_LT(body->Velocity().Magnitude(), 0.05f);

    // Driven: the wheels hold it instead.
    car->ChangeSubstrate(false);
    ASSERT_TRUE(car->Wheels->ActiveSelf());
    ASSERT_FALSE(car->VehicleSubstrateColider->ActiveSelf());
    // Three seconds for the springs to take over the weight from the box and for the bouncing to
    // die down.
    Frames(150);
    for (const engine::WheelCollider* w : car->Wheels->GetComponentsInChildren<engine::WheelCollider>(false)) {
        SCOPED_TRACE(w->GetGameObject()->Name());
        EXPECT_TRUE(w->IsGrounded());
        Vector3 centre;
        Quaternion spin;
        // Gives the wheel's simulated centre, which moves with the suspension, unlike the
        // collider's own transform.
        w->GetWorldPose(centre, spin);
        EXPECT_NEAR(centre.y - w->Radius(), 0, 0.02f) << "the tyre touches the street";
        // Resting within its travel, with room to compress and to droop.
        const float extension = (w->GetTransform()->TransformPoint(w->Center()) - centre).Magnitude();
        EXPECT_GT(extension, 0.25f * w->SuspensionDistance());
        EXPECT_LT(extension, 0.75f * w->SuspensionDistance());
        // The tyre drawn where the wheel is.
        const auto* model = w->GetGameObject()->GetComponent<Game::Vehicle::SimpleWheelController>()->WheelModel.Get();
        // The drawn tyre is a separate object that has to be moved to the simulated pose; a gap
        // would show it sunk in or floating above the street.
        EXPECT_LT(Vector3::Distance(model->GetTransform()->Position(), centre), 0.01f);
    }
    EXPECT_NEAR(copy->GetTransform()->Position().y, 0, 0.03f) << "as high as parked";
    EXPECT_LT(body->Velocity().Magnitude(), 0.05f) << "settled";
    EXPECT_LT(Quaternion::Angle(copy->GetTransform()->Rotation(), Quaternion::Identity()), 1.0f) << "level";
}

// Circling at town speed on full lock, the car stays level on all four wheels and keeps going.
TEST_F(CarTemplatesTest, TheDrivenCarHoldsAFullLockTurnAtTownSpeedOnAllFourWheels) {
    DrivableCar* car = nullptr;
    Game::Vehicle::CarController* controller = nullptr;
    ASSERT_NO_FATAL_FAILURE(TakeTheWheel(car, controller));
    using Game::Vehicle::CarController;
    // The axes are registered before the first value is set on them, as the throttle helper below
    // writes to one straight away.
    for (const char* axis : {CarController::ThrottleAxeName, CarController::SteerAxeName})
        engine::VirtualInput::RegisterVirtualAxis(axis);
    const auto wheels = car->Wheels->GetComponentsInChildren<engine::WheelCollider>(false);
    ASSERT_EQ(wheels.size(), 4u);
    const engine::Transform* t = car->GetTransform();
    const float target = 20;
    // Throttle held around the target speed.
    auto hold = [&] {
        // Two fixed levels are enough to hover around the target: at 18 km/h the throttle is 1, at
        // 21 it drops to 0.2.
        engine::VirtualInput::SetAxis(CarController::ThrottleAxeName, controller->CalcSpeedKmh() < target ? 1.0f : 0.2f);
    };
    // The throttle is refreshed inside the condition, so it follows the speed during the run-up.
    // Steering is added after this, so the turn begins at full speed.
    ASSERT_TRUE(Until([&] { hold(); return controller->CalcSpeedKmh() >= target; }, 500)) << "up to speed";
    engine::VirtualInput::SetAxis(CarController::SteerAxeName, 1);
    const int frames = 12 * 50;
    int allDown = 0;
    float maxLean = 0, minSpeed = 1e9f;
    for (int i = 0; i < frames; ++i) {
        hold();
        Frames(1);
        // The result of all_of adds 1 for a frame with every wheel grounded and 0 for one with any
        // wheel lifted.
        allDown += std::all_of(wheels.begin(), wheels.end(), [](const engine::WheelCollider* w) { return w->IsGrounded(); });
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp. The factor turns radians into degrees: a dot of 0.9976 is a lean of
        // about 4.
        const float lean = std::acos(std::clamp(Vector3::Dot(t->Up(), Vector3::Up()), -1.0f, 1.0f)) * 57.2958f;
        maxLean = std::max(maxLean, lean);
        // The first 101 frames, about two seconds, are left out so that the speed lost on entering
        // the turn does not count as the lowest.
        if (i > 100) minSpeed = std::min(minSpeed, controller->CalcSpeedKmh());
    }
    for (const engine::WheelCollider* w : wheels) EXPECT_TRUE(w->IsGrounded()) << w->GetGameObject()->Name();
    // Multiplying before dividing keeps the integer arithmetic exact: 600 * 9 / 10 = 540, so at
    // least 541 frames need all four wheels down. Brief lifts are tolerated.
    EXPECT_GT(allDown, frames * 9 / 10) << "four wheels down most of the time";
    EXPECT_LT(maxLean, 4.0f) << "level";
    EXPECT_GT(minSpeed, 15.0f) << "keeps moving";
    EXPECT_GT(controller->CalcSpeedKmh(), 15.0f);
}

TEST_F(CarTemplatesTest, EachParkedCarWearsAPaintOfTheChoicesOnItsPaintSlot) {
    // Holds material pointers, so two cars sharing a paint add one entry and the size is the
    // number of different paints seen.
    std::set<const engine::Material*> worn;
    for (int i = 0; i < 12; ++i) {
        // The cars stand 4 apart along x, from 0 to 44, so that no two are parked on the same
        // spot.
        DrivableCar* car = CarTemplates::Park({Vector3(float(i) * 4.0f, 0, 20), 90, Content::ParkingKind::Lot});
        ASSERT_NE(car, nullptr);
        const auto paint = car->GetBodyMaterial();
        ASSERT_NE(paint, nullptr);
        EXPECT_NE(std::find(car->BodyMaterials.begin(), car->BodyMaterials.end(), paint), car->BodyMaterials.end());
        for (const auto& r : car->BodyRenderers) {
            int slots = 0;
            for (const auto& m : r->SharedMaterials())
                if (Painted(m.get())) {
                    // Counting beside the comparison matters: without it a renderer with no
                    // painted slot would pass, as there would be nothing to compare.
                    ++slots;
                    EXPECT_EQ(m, paint) << "the paint slot wears the car's paint";
                }
            EXPECT_EQ(slots, 1);
        }
        worn.insert(paint.get());
    }
    // Two is the least that shows variety; the test does not ask for every choice to turn up among
    // twelve cars.
    EXPECT_GE(worn.size(), 2u) << "the street is not one colour";
}

TEST_F(CarTemplatesTest, TakenTheCarShowsItsModelOpensTheDoorLightsTheBrakesAndIsParkedAgainAfterTheDoorShuts) {
    DrivableCar* car = nullptr;
    Game::Vehicle::CarController* controller = nullptr;
    ASSERT_NO_FATAL_FAILURE(TakeTheWheel(car, controller));
    auto* data = dynamic_cast<CarSpecific*>(controller->VehicleSpecific.Get());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->GetTransform()->IsChildOf(car->GetTransform())) << "the model rides the car";
    // The hierarchy state is asked for, not the object's own flag, because a part can be hidden
    // through its parent. The simple model and box give way to the detailed model and wheels
    // together.
    EXPECT_FALSE(car->SimpleModel->ActiveInHierarchy());
    EXPECT_TRUE(car->Wheels->ActiveInHierarchy());
    EXPECT_FALSE(car->VehicleSubstrateColider->ActiveInHierarchy());
    ASSERT_NE(controller->EngineAudioSource.Get(), nullptr);
    EXPECT_NE(controller->EngineAudioSource->Clip(), nullptr) << "the engine sounds";
    // The model the driver sees, doors and all, in the parked body's paint.
    ASSERT_NE(car->GetBodyMaterial(), nullptr);
    // Unmarked slots such as glass or trim may differ from the body's colour, so just the painted
    // ones are held to it.
    for (const auto& r : data->BodyRenderers)
        for (const auto& m : r->SharedMaterials())
            if (Painted(m.get())) {
                EXPECT_EQ(m, car->GetBodyMaterial()) << r->GetGameObject()->Name();
            }

    // The driver gets in by the left door.
    controller->Animate(car);
    engine::Transform* door = data->GetTransform()->Find(CarDoorClips::kLeftDoorPath);
    ASSERT_NE(door, nullptr);
    // Twenty frames are 0.4 seconds, inside the part of the swing where the door stands open.
    Frames(20);
    EXPECT_GT(Quaternion::Angle(door->LocalRotation(), Quaternion::Identity()), 40.0f) << "the door opens";
    // The full clip length is waited on top of the 20 frames already passed, which leaves 0.4
    // seconds in hand for the door to shut.
    Frames(int(CarDoorClips::kGetInLength * 50));
    EXPECT_LT(Quaternion::Angle(door->LocalRotation(), Quaternion::Identity()), 0.5f) << "and shuts";

    // Rolling forward, then braking: the brake lamps come on.
    for (const char* axis : {Game::Vehicle::CarController::ThrottleAxeName, Game::Vehicle::CarController::SteerAxeName})
        engine::VirtualInput::RegisterVirtualAxis(axis);
    engine::VirtualInput::SetAxis(Game::Vehicle::CarController::ThrottleAxeName, 1);
    Frames(60);
    // The car has to be rolling forward first, so that the reversed throttle below meets forward
    // motion and acts as a brake.
    EXPECT_GT(controller->CalcSpeedKmh(), 5);
    // Checked under throttle as well, so that lamps stuck on could not pass the braking check that
    // follows.
    for (const auto& lamp : data->Taillights) EXPECT_FALSE(lamp->ActiveSelf());
    engine::VirtualInput::SetAxis(Game::Vehicle::CarController::ThrottleAxeName, -1);
    Frames(5);
    for (const auto& lamp : data->Taillights) EXPECT_TRUE(lamp->ActiveSelf()) << "braking";
    engine::VirtualInput::SetAxis(Game::Vehicle::CarController::ThrottleAxeName, 0);
    // Two seconds without throttle let the car slow down before the driver gets out.
    Frames(100);

    // Out: the door opens for him, and once it shut the car stands parked again.
    car->GetOut();
    Frames(25);
    EXPECT_GT(Quaternion::Angle(door->LocalRotation(), Quaternion::Identity()), 40.0f);
    EXPECT_TRUE(data->GetGameObject()->ActiveInHierarchy()) << "held while the door is open";
    // The wait is derived from the model's own get-out time plus five frames, so it still fits if
    // that time is changed.
    Frames(int(data->GetOutAnimationTime * 50) + 5);
    // The reverse of the swap checked after taking the wheel: simple body and box on, wheels off,
    // detailed model put away.
    EXPECT_TRUE(car->SimpleModel->ActiveInHierarchy());
    EXPECT_TRUE(car->VehicleSubstrateColider->ActiveInHierarchy());
    EXPECT_FALSE(car->Wheels->ActiveInHierarchy());
    EXPECT_FALSE(data->GetGameObject()->ActiveInHierarchy()) << "the model data back in the pool";
}

TEST_F(CarTemplatesTest, TheExitProbesSeeWallsBesideTheDoorsButNotTheCarItself) {
    DrivableCar* car = CarTemplates::Park({Vector3(0, 0, 0), 0, Content::ParkingKind::Kerbside});
    ASSERT_NE(car, nullptr);
    Frames(20);
    // The static world and walls block a door; the probes start inside the car's own body.
    const engine::LayerMask mask(CarTemplates::DoorBlockingLayers());
    // The box is 2 high and centred at height 1, so it stands on the ground. Being 6 long it runs
    // from z = -3 to 3 and covers the door openings.
    auto wall = [](float x) {
        GameObject* go = GameObject::Create("Wall");
        go->SetLayer(GameLayers::Walls);
        go->GetTransform()->SetPosition(Vector3(x, 1, 0));
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.3f, 2, 6));
        return go;
    };
    // Walls are given by their x positions. The offset is the expected way out, and it is checked
    // in unblocked cases too.
    struct Case {
        const char* what;
        std::vector<float> walls;
        bool blocked;
        Vector3 offset;
    };
    // A wall centred 0.6 from the side and 0.3 thick leaves a gap of 0.45, too narrow to stand in.
    const float d = CarTemplates::kExitSideDistance, beside = CarModel::kWidth * 0.5f + 0.6f;
    // The exits are tried in the order left, right, up. A wall on the left reports blocked
    // although the right is still free, so the flag speaks for the driver's door and the offset
    // for the exit chosen. At d + 1 the near face is at d + 0.85, past the probe's reach.
    const Case cases[] = {
        {"in the open", {}, false, Vector3(-d, 0, 0)},
        {"a wall by the left door", {-beside}, true, Vector3(d, 0, 0)},
        {"walls both sides", {-beside, beside}, true, Vector3(0, car->ExitUpMinDistance, 0)},
        {"a wall out of reach", {-(d + 1)}, false, Vector3(-d, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> made;
        for (float x : c.walls) made.push_back(wall(x));
        // One frame lets physics take in the new walls before the probe runs.
        Frames(1);
        Vector3 offset;
        EXPECT_EQ(car->IsDoorBlockedOffset(mask, nullptr, offset, true), c.blocked);
        EXPECT_LT(Vector3::Distance(offset, c.offset), 1e-3f);
        for (GameObject* go : made) engine::Destroy(go);
        // Gives the destroyed walls a frame to go, or they would still block the doors in the next
        // case.
        Frames(1);
    }
}

}  // namespace

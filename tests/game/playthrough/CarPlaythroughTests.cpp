// The hero and the car parked beside "PlayerStart", by keyboard: the get-in key sends him to the
// door, the door opens and his body settles in the seat; he drives 100 m down the street, turns
// at the junction, brakes and gets out beside the car. Leaving at 20 m/s he jumps out and falls
// as a ragdoll.
#include <cmath>

#include <gtest/gtest.h>

#include "content/city/CityLayout.h"
#include "content/scenes/GameScenes.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSpecific.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Vector3;
using Game::Character::Player;
using Game::Character::PlayerInteractionsManager;
using Game::Vehicle::DrivableCar;

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

// The road piece (a street segment or a junction box) under a point.
const Content::RoadPiece* PieceAt(const Content::CityLayout& layout, const Vector3& at, bool junction) {
    for (const Content::RoadPiece& piece : layout.roadPieces)
        if (piece.junction == junction && piece.rect.Contains(at.x, at.z)) return &piece;
    return nullptr;
}

// A rectangle's extent along a ground axis (x or z).
float Across(const Content::GroundRect& rect, const Vector3& axis) {
    return std::abs(axis.x) > 0.5f ? rect.Width() : rect.Depth();
}

// Signed angle (degrees) from a to b about the up axis, on the ground plane.
float YawBetween(Vector3 a, Vector3 b) {
    a.y = b.y = 0;
    const float angle = std::atan2(Vector3::Cross(a, b).y, Vector3::Dot(a, b));
    return angle * engine::Mathf::Rad2Deg;
}

class CarPlaythrough : public playthroughtest::KeyboardSceneTest {
protected:
    void SetUp() override {
        KeyboardSceneTest::SetUp();
        body = EnterCity();
        ASSERT_NE(body, nullptr);
        player = body->GetComponent<Player>();
        pim = PlayerInteractionsManager::Instance();
        ASSERT_NE(pim, nullptr);
        const GameObject* placer = GameObject::Find("ParkedCars");
        ASSERT_NE(placer, nullptr);
        const auto& spots = placer->GetComponent<Content::ParkedCars>()->Spots();
        ASSERT_FALSE(spots.empty());
        car = spots.front().car.Get();
        ASSERT_NE(car, nullptr) << "a car parked beside the start";
    }
    void TearDown() override {
        for (KeyCode k : {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D, KeyCode::Y}) Input::InjectKey(k, false);
        KeyboardSceneTest::TearDown();
    }
    void Press(KeyCode key) {
        Input::InjectKey(key, true);
        Frames(3);
        Input::InjectKey(key, false);
        Frames(2);
    }
    void Hold(KeyCode key, bool down) { Input::InjectKey(key, down); }
    float Speed() const { return car->MainRigidbody()->Velocity().Magnitude(); }
    // Steering keys toward a heading (degrees of error), a dead band around it.
    void Steer(float error) {
        Hold(KeyCode::D, error > 3);
        Hold(KeyCode::A, error < -3);
    }
    bool Offered() const { return pim->GetInVehicleButton.Get() && pim->GetInVehicleButton.Get()->ActiveSelf(); }
    // Walks up to the car's side, the view turned toward it with the mouse, until the get-in button
    // offers it; then the get-in key, and the walk to the door.
    void GetIn() {
        const engine::Transform* view = engine::Camera::Main()->GetTransform();
        for (int i = 0; i < 60 * 10 && !Offered(); ++i) {
            const float error = YawBetween(view->Forward(), car->GetTransform()->Position() - body->GetTransform()->Position());
            if (std::abs(error) > 8) Input::InjectMouseDelta(error > 0 ? 6.f : -6.f, 0);
            Hold(KeyCode::W, std::abs(error) < 30);
            Frames(1);
        }
        // The stick back at rest first: any stick input calls the walk to the door off.
        Hold(KeyCode::W, false);
        Frames(30);
        ASSERT_TRUE(Until([&] { return Offered(); }, 60))
            << "the get-in button shows beside the car, "
            << Vector3::Distance(body->GetTransform()->Position(), car->GetTransform()->Position()) << " m away";
        EXPECT_EQ(pim->LastDrivableVehicle.Get(), car);
        Press(KeyCode::Y);
        EXPECT_TRUE(player->MoveToCar || pim->inVehicle) << "he walks to the door";
        ASSERT_TRUE(Until([&] { return pim->inVehicle; }, 900)) << "he reaches the door";
    }

    GameObject* body = nullptr;
    Player* player = nullptr;
    PlayerInteractionsManager* pim = nullptr;
    DrivableCar* car = nullptr;
};

TEST_F(CarPlaythrough, InAtTheDoorDownTheStreetRoundTheCornerAndOutBesideIt) {
    GetIn();
    // The door swings open while he climbs in, and his body settles on the seat.
    const auto* data = car->Controller() ? car->Controller()->VehicleSpecific.Get() : nullptr;
    ASSERT_NE(data, nullptr);
    const engine::Transform* door = data->GetTransform()->Find("Model/LeftDoor");
    ASSERT_NE(door, nullptr);
    float widest = 0;
    ASSERT_TRUE(Until(
        [&] {
            widest = std::max(widest, std::abs(door->LocalRotation().EulerAngles().y > 180
                                                   ? 360 - door->LocalRotation().EulerAngles().y
                                                   : door->LocalRotation().EulerAngles().y));
            return pim->sitInVehicle && pim->IsPossibleGetOut();
        },
        400));
    EXPECT_GT(widest, 20.f) << "the left door opened";
    const engine::Transform* seat = data->PlayerSkeleton()->GetTransform()->Find("metarig/Bip001");
    ASSERT_NE(seat, nullptr);
    EXPECT_LT(Vector3::Distance(pim->CharacterHips()->Position(), seat->Position()), 0.1f) << "seated";

    // Out of the kerb into the lane, down the street to the next junction (about 100 m on), and
    // round the corner into the right-hand street's lane.
    const auto layout = Content::CurrentCityLayout();
    ASSERT_TRUE(layout);
    const engine::Transform* t = car->GetTransform();
    const Vector3 heading = Flat(t->Forward());
    const Vector3 right = Vector3::Cross(Vector3::Up(), heading);
    const Content::RoadPiece* street = PieceAt(*layout, t->Position(), false);
    ASSERT_NE(street, nullptr) << "parked on a street";
    const Vector3 streetCentre(street->rect.CenterX(), 0, street->rect.CenterZ());
    const float across = Across(street->rect, right);
    const float side = Vector3::Dot(t->Position() - streetCentre, right) > 0 ? 1.f : -1.f;
    const Vector3 lane = streetCentre + right * (side * across * 0.25f);
    // The first junction ahead.
    const Content::RoadPiece* junction = nullptr;
    float nearest = 1e9f;
    for (const Content::RoadPiece& piece : layout->roadPieces) {
        if (!piece.junction) continue;
        const Vector3 c(piece.rect.CenterX(), 0, piece.rect.CenterZ());
        const float ahead = Vector3::Dot(c - Flat(t->Position()), heading);
        const float aside = std::abs(Vector3::Dot(c - streetCentre, right));
        if (ahead > 5 && aside < 2 && ahead < nearest) {
            nearest = ahead;
            junction = &piece;
        }
    }
    ASSERT_NE(junction, nullptr) << "a junction ahead";
    float driven = 0;
    Vector3 last = t->Position();
    auto follow = [&](const Vector3& origin, const Vector3& dir, float maxSpeed) {
        const Vector3 at = Flat(t->Position());
        const Vector3 aim = origin + dir * (Vector3::Dot(at - origin, dir) + 8);
        Steer(YawBetween(t->Forward(), aim - at));
        Hold(KeyCode::W, Speed() < maxSpeed);
        Frames(1);
        driven += Vector3::Distance(t->Position(), last);
        last = t->Position();
    };
    auto inJunction = [&] { return junction->rect.Contains(t->Position().x, t->Position().z); };
    for (int i = 0; i < 60 * 40 && !inJunction(); ++i) follow(lane, heading, nearest - driven > 25 ? 12.f : 7.f);
    ASSERT_TRUE(inJunction()) << "he reached the junction, " << driven << " m on";
    EXPECT_LT(std::abs(YawBetween(t->Forward(), heading)), 15.f) << "along the street";
    const Vector3 junctionCentre(junction->rect.CenterX(), 0, junction->rect.CenterZ());
    const Vector3 crossRight = Vector3::Cross(Vector3::Up(), right);
    const Vector3 crossLane = junctionCentre + crossRight * (Across(junction->rect, crossRight) * 0.25f);
    // Far enough in that the key-tapping driver has settled in the lane.
    for (int i = 0; i < 60 * 15 && Vector3::Dot(Flat(t->Position()) - junctionCentre, right) < 30; ++i)
        follow(crossLane, right, 6);
    Steer(0);
    EXPECT_LT(std::abs(YawBetween(t->Forward(), right)), 15.f) << "turned into the cross street";
    EXPECT_GE(driven, 100.f) << "he drove 100 m";

    // Brakes to a stop.
    Hold(KeyCode::W, false);
    Hold(KeyCode::S, true);
    const bool stopped = Until([&] { return Speed() < 0.3f; }, 60 * 8);
    Hold(KeyCode::S, false);
    EXPECT_TRUE(stopped) << Speed() << " m/s";
    Frames(30);

    // Out, on his feet beside the car.
    Press(KeyCode::Y);
    EXPECT_FALSE(pim->inVehicle);
    ASSERT_TRUE(Until([&] { return !player->animController.Get()->IsGettingInOrOut(); }, 240));
    Frames(30);
    EXPECT_TRUE(player->IsActiveAndEnabled());
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    EXPECT_EQ(body->GetTransform()->Parent(), nullptr);
    EXPECT_LT(Vector3::Distance(body->GetTransform()->Position(), t->Position()), 4.f) << "beside the car";
    EXPECT_EQ(car->Controller(), nullptr);
}

TEST_F(CarPlaythrough, LeavingAtTwentyMetresASecondHeJumpsOutAsARagdoll) {
    GetIn();
    ASSERT_TRUE(Until([&] { return pim->sitInVehicle && pim->IsPossibleGetOut(); }, 400));
    Frames(200);
    // Up to speed down the street, then the get-out key.
    const engine::Transform* t = car->GetTransform();
    const Vector3 heading = t->Forward();
    Hold(KeyCode::W, true);
    for (int i = 0; i < 60 * 20 && Speed() < 20; ++i) {
        Steer(YawBetween(t->Forward(), heading));
        Frames(1);
    }
    ASSERT_GE(Speed(), 20.f);
    Press(KeyCode::Y);
    Hold(KeyCode::W, false);
    Steer(0);
    EXPECT_FALSE(pim->inVehicle);
    ASSERT_TRUE(Until([&] { return player->CurrentRagdoll() != nullptr; }, 120)) << "he falls as a ragdoll";
    EXPECT_FALSE(body->ActiveSelf());
}

}  // namespace

// The hero ropes onto a building in the city: facing the nearest building front from the
// start, a touch on the on-screen rope button (the desktop mouse standing in for touch 0)
// fires the rope under the crosshair, the rope pulls him across and he ends on the wall,
// facing it, with the rope put away.
#include <cmath>
#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/Rope.h"
#include "game/player/TargetManager.h"
#include "tests/game/player/NearestRopeWall.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using engine::Input;
using engine::Vector3;
using Game::Character::AnimationController;
using Game::Character::AnimState;
using Game::Character::RopeShootState;

class RopePlaythrough : public playthroughtest::PlayerSceneTest {};

TEST_F(RopePlaythrough, TheRopeButtonPullsTheHeroOntoTheNearestBuilding) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(60);
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Game::Character::Player>();
    auto* c = body->GetComponent<AnimationController>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->EnableClimbWalls) << "the rope sticks only to walls the hero can climb";
    ASSERT_FALSE(c->ShootRopeButtons.empty());
    engine::GameObject* button = c->ShootRopeButtons[0].Get();
    ASSERT_NE(button, nullptr);

    // The nearest building front within 40, at head height.
    engine::Transform* t = body->GetTransform();
    const Vector3 from = t->Position() + Vector3(0, 2.5f, 0);
    const std::optional<engine::RaycastHit> wall = ropetest::NearestRopeWall(*c, from, 8, 40);
    ASSERT_TRUE(wall) << "a building near the start";
    Vector3 toWall = wall->point - t->Position();
    toWall.y = 0;
    toWall = toWall.Normalized();
    t->SetRotation(engine::Quaternion::LookRotation(toWall));
    player->MainRigidbody()->SetRotation(t->Rotation());

    // The camera held behind him, the crosshair's ray on the wall.
    auto* cameras = Game::Character::Camera::CameraManager::Instance();
    cameras->SetMode(Game::Character::Camera::Type::Debug, true);
    Frames(60);
    engine::Camera* cam = cameras->NexilCamera();
    cam->GetTransform()->SetPosition(t->Position() - toWall * 3 + Vector3(0, 2.5f, 0));
    cam->GetTransform()->LookAt(wall->point);
    cameras->GetCurrentCameraMode()->OnActivate();
    Frames(2);
    const auto* targets = Game::Character::TargetManager::Instance();
    ASSERT_NE(targets, nullptr);
    const engine::Ray aim = cam->ScreenPointToRay(targets->RopeAimPosition());
    engine::RaycastHit onWall;
    ASSERT_TRUE(engine::Physics::Raycast(aim, onWall, 60, c->WallsLayerMask, engine::QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(c->IsClimbAngle(onWall.normal));

    // A touch on the rope button.
    ASSERT_TRUE(button->ActiveInHierarchy());
    const Vector3 at = button->GetTransform()->Position();
    Input::SetMouseAsTouch(true);
    Input::InjectMouseMove(at.x, at.y);
    Frames(1);
    Input::InjectMouseButton(0, true);
    bool shot = false;
    for (int i = 0; i < 10 && !shot; ++i) {
        Frames(1);
        shot = c->ropeIsActive;
    }
    Input::InjectMouseButton(0, false);
    ASSERT_TRUE(shot) << "the button fired the rope";
    EXPECT_TRUE(c->ropeState == RopeShootState::FlyStarting || c->ropeState == RopeShootState::Flying);
    EXPECT_TRUE(c->rope.Get()->RopeEnabled());

    bool flew = false;
    for (int i = 0; i < 300 && c->CurAnimState() != AnimState::WallClimb; ++i) {
        Frames(1);
        flew = flew || c->ropeState == RopeShootState::Flying;
    }
    EXPECT_TRUE(flew);
    ASSERT_EQ(c->CurAnimState(), AnimState::WallClimb);
    EXPECT_FALSE(c->ropeIsActive);
    EXPECT_FALSE(c->rope.Get()->RopeEnabled());
    // Half a metre off the wall, facing it, below the point the rope held.
    const Vector3 hung = t->Position();
    const float off = Vector3::Dot(hung - onWall.point, onWall.normal);
    EXPECT_NEAR(off, 0.5f, 0.15f);
    EXPECT_LT(Vector3::Dot(t->Forward(), onWall.normal), -0.9f);
    std::printf("roped %.1f m onto the wall, hanging %.2f m off it\n",
                Vector3::Distance(Vector3(hung.x, 0, hung.z), Vector3(from.x, 0, from.z)), off);
}

}  // namespace

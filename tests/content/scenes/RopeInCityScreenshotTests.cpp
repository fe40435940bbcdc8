// The hero's grappling rope in the game scene (offscreen OpenGL): shot at the nearest building
// front, it is drawn as a pale line from his hand to the wall, seen over his shoulder. Skips
// when no OpenGL context can be made; the pictures are left in the shared city-test folder.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/Rope.h"
#include "tests/content/city/GameSceneShotFixture.h"
#include "tests/game/player/NearestRopeWall.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using engine::Vector3;
using testsupport::Picture;
using testsupport::Rgb;

int Sum(const Rgb& c) { return c.r + c.g + c.b; }

class RopeInCityShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterGameScene();
        engine::GameObject* body = engine::GameObject::Find("Player");
        ASSERT_NE(body, nullptr);
        player_ = body->GetComponent<Game::Character::Player>();
        controller_ = body->GetComponent<Game::Character::AnimationController>();
        ASSERT_NE(controller_, nullptr);
        rope_ = controller_->rope.Get();
        ASSERT_NE(rope_, nullptr);
        camera_ = Game::Character::Camera::CameraManager::Instance()->NexilCamera();
        ASSERT_NE(camera_, nullptr);
        HoldCamera();
    }
    Vector3 Screen(const Vector3& world) const { return camera_->WorldToScreenPoint(world); }

    Game::Character::Player* player_ = nullptr;
    Game::Character::AnimationController* controller_ = nullptr;
    Game::Character::Rope* rope_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(RopeInCityShot, TheRopeRunsFromTheHandToABuildingWall) {
    Frames(30);
    engine::Transform* t = player_->GetTransform();
    const Vector3 feet = t->Position();
    const std::optional<engine::RaycastHit> wall = ropetest::NearestRopeWall(*controller_, feet + Vector3(0, 2.5f, 0), 8, 40);
    ASSERT_TRUE(wall) << "a building near the start";
    const Vector3 point = wall->point;
    Vector3 toWall = point - feet;
    toWall.y = 0;
    toWall = toWall.Normalized();
    t->SetRotation(engine::Quaternion::LookRotation(toWall));
    if (engine::Rigidbody* rb = player_->MainRigidbody()) rb->SetRotation(t->Rotation());
    const Vector3 right = Vector3::Cross(Vector3::Up(), toWall).Normalized();
    // Over the right shoulder, looking at the wall point.
    camera_->GetTransform()->SetPosition(feet - toWall * 3.5f + right * 1.4f + Vector3(0, 2.3f, 0));
    camera_->GetTransform()->LookAt(point);
    Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
    Frames(3);
    engine::RaycastHit seen;
    ASSERT_TRUE(engine::Physics::Raycast(camera_->GetTransform()->Position(),
                                         point - camera_->GetTransform()->Position(), seen, 200,
                                         engine::Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore));
    ASSERT_LT(Vector3::Distance(seen.point, point), 0.5f) << "nothing hides the wall point";

    const Picture without = Shoot("rope-none.png", kW, kH);
    // The line itself, held out as a flight holds it: the controller's stages stay out of it.
    controller_->useRope = false;
    rope_->ShootTarget(point, 0.2f, 0.2f, false);
    Frames(40);
    ASSERT_EQ(rope_->state, Game::Character::Rope::State::decreasing);
    const Picture with = Shoot("rope-wall.png", kW, kH);
    ASSERT_EQ(with.w, kW);
    ASSERT_EQ(without.w, kW);

    // Along the segment from the hand to the wall point the pale line covers the picture; a
    // little to the side of it the picture is as without the rope.
    const Vector3 hand = Screen(rope_->HookPlaceholder.Get()->Position());
    const Vector3 end = Screen(point);
    ASSERT_GT(hand.z, 0);
    ASSERT_GT(end.z, 0);
    const Vector3 along = end - hand;
    const Vector3 side = Vector3(-along.y, along.x, 0).Normalized() * 25;
    int covered = 0, samples = 0, sideChanged = 0;
    for (float f = 0.08f; f <= 0.9f; f += 0.02f) {
        const Vector3 s = hand + along * f;
        if (s.x < 2 || s.y < 2 || s.x > kW - 3 || s.y > kH - 3) continue;
        ++samples;
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = std::max(best, std::abs(Sum(without.ScreenAt(s.x + float(dx), s.y + float(dy))) -
                                               Sum(with.ScreenAt(s.x + float(dx), s.y + float(dy)))));
        if (best > 60) ++covered;
        const Vector3 o = s + side;
        if (std::abs(Sum(with.ScreenAround(o, 1)) - Sum(without.ScreenAround(o, 1))) > 30) ++sideChanged;
    }
    ASSERT_GT(samples, 20) << "the segment lies on the picture";
    EXPECT_GT(covered, samples * 8 / 10) << covered << " of " << samples;
    EXPECT_LT(sideChanged, samples / 10) << sideChanged << " of " << samples;
    // The line is long on the screen, not a speck at the hand.
    EXPECT_GT(along.Magnitude(), 150);
}

}  // namespace

// The hero in the game scene (offscreen OpenGL), seen from behind in the street as play sees
// him: his figure in front of the camera, the health and stamina bars at the top left. Skips
// when no OpenGL context can be made; the pictures are left in the shared city-test folder.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/player/Player.h"
#include "tests/content/city/GameSceneShotFixture.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using Content::BipedBone;
using Content::HumanoidSkeleton;
using engine::Vector3;
using testsupport::Picture;
using testsupport::Rgb;

using testsupport::Difference;

class PlayerInCityShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterGameScene();
        engine::GameObject* body = engine::GameObject::Find("Player");
        ASSERT_NE(body, nullptr);
        player_ = body->GetComponent<Game::Character::Player>();
        ASSERT_NE(player_, nullptr);
        camera_ = Game::Character::Camera::CameraManager::Instance()->NexilCamera();
        ASSERT_NE(camera_, nullptr);
    }
    Picture Shoot(const std::string& name) { return GameSceneDrawing::Shoot(name, kW, kH); }
    Vector3 Screen(const Vector3& world) const { return camera_->WorldToScreenPoint(world); }

    Game::Character::Player* player_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(PlayerInCityShot, FromBehindInTheStreetTheHeroStandsUnderHisBars) {
    Frames(60);
    engine::Transform* t = player_->GetTransform();
    const Vector3 feet = t->Position();
    const Vector3 forward = t->Forward();
    // Over the shoulder, as the third-person view holds it: the start mode keeps the camera
    // where it is put.
    camera_->GetTransform()->SetPosition(feet - forward * 3.5f + Vector3(0, 2.0f, 0));
    camera_->GetTransform()->LookAt(feet + forward * 6 + Vector3(0, 1.2f, 0));
    Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
    Frames(2);

    player_->GetGameObject()->SetActive(false);
    const Picture street = Shoot("player-street.png");
    player_->GetGameObject()->SetActive(true);
    Frames(2);
    const Picture behind = Shoot("player-behind.png");
    ASSERT_EQ(behind.w, kW);
    ASSERT_EQ(street.w, kW);

    // His back hides the street at the shoulders, the hips and the legs, centred in the view.
    for (const auto& [bone, local] : {std::pair{BipedBone::Spine1, Vector3(0, 0.13f, -0.1f)},
                                      std::pair{BipedBone::Head, Vector3(0, 0.1f, -0.08f)},
                                      std::pair{BipedBone::LThigh, Vector3(0, -0.2f, -0.06f)}}) {
        const Vector3 s = Screen(t->Find(HumanoidSkeleton::Path(bone))->TransformPoint(local));
        EXPECT_GT(s.x, kW * 0.35f);
        EXPECT_LT(s.x, kW * 0.65f);
        EXPECT_GT(Difference(behind.ScreenAround(s, 1), street.ScreenAround(s, 1)), 60)
            << "the body hides the street at " << HumanoidSkeleton::Name(bone);
    }
    // The blue shirt on his back.
    const Rgb back = behind.ScreenAround(Screen(t->Find(HumanoidSkeleton::Path(BipedBone::Spine1))
                                                    ->TransformPoint(Vector3(0, 0.13f, -0.12f))),
                                         2);
    EXPECT_GT(back.b, back.r + 30);

    // The bars, full, at the bottom left: red health over yellow stamina. Screen pixels from the
    // bottom left; the canvas scales its 1280 x 720 reference to the picture.
    const float k = float(kW) / 1280.0f;
    const Rgb health = behind.ScreenAround(Vector3((20 + 150) * k, (52 + 12) * k, 0), 2);
    const Rgb stamina = behind.ScreenAround(Vector3((20 + 150) * k, (20 + 12) * k, 0), 2);
    EXPECT_GT(health.r, health.g + 80) << "health " << health.r << " " << health.g << " " << health.b;
    EXPECT_GT(stamina.r, stamina.b + 80) << "stamina " << stamina.r << " " << stamina.g << " " << stamina.b;
    EXPECT_GT(stamina.g, stamina.b + 60);
}

}  // namespace

// A rocket fired into the street beside the hero: the fireball and smoke of the blast stand
// in the picture and the hero is thrown as a ragdoll. The picture is left in the shared
// city-test folder.
#include <gtest/gtest.h>

#include "content/weapons/Launchers.h"
#include "engine/object/Objects.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/combat/Projectile.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/player/Human.h"
#include "tests/content/city/GameSceneShotFixture.h"

namespace {

using engine::Vector3;

constexpr int32_t kW = 960, kH = 540;

class BlastShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterGameScene();
    }
};

TEST_F(BlastShot, ARocketsBlastInTheStreetThrowsTheBody) {
    engine::GameObject* playerGo = engine::GameObject::FindWithTag(Game::GameTags::Player);
    ASSERT_NE(playerGo, nullptr);
    auto* body = playerGo->GetComponent<Game::Character::Human>();
    HoldStreetView();
    // The hero stands in the street ahead of the view.
    const engine::Transform* cam = Game::Character::Camera::CameraManager::Instance()->NexilCamera()->GetTransform();
    Vector3 ahead = cam->Forward();
    ahead.y = 0;
    ahead = ahead.Normalized();
    const Vector3 side = Vector3::Cross(Vector3::Up(), ahead);
    Vector3 at = cam->Position() + ahead * 11;
    at.y = playerGo->GetTransform()->Position().y;
    playerGo->GetTransform()->SetPosition(at);
    playerGo->GetTransform()->LookAt(at - ahead);
    Frames(30);
    at = playerGo->GetTransform()->Position();

    // From a rooftop on one side into the street a few strides beside the hero.
    auto* pool = Game::GlobalComponent::PoolManager::Existing();
    ASSERT_NE(pool, nullptr);
    engine::GameObject* templ = engine::Templates::Get(Content::Launchers::kRocketTemplate).Get();
    const Vector3 from = at + side * 12 + Vector3(0, 7, 0);
    const Vector3 to = at + side * 2.5f;
    auto* rocket = pool->GetFromPool<Game::Weapons::BallisticProjectile>(
        templ->GetComponent<Game::Weapons::BallisticProjectile>(), from, engine::Quaternion::LookRotation(to - from));
    ASSERT_NE(rocket, nullptr);
    // A blast the hero lives through: a dead body falls where it stood instead of flying.
    rocket->Init(nullptr, 50, 60, Game::Character::DamageType::Explosion, 0);
    rocket->GetComponent<engine::Rigidbody>()->AddForce((to - from).Normalized() * 40, engine::ForceMode::VelocityChange);
    int frames = 0;
    while (rocket->GetGameObject()->ActiveSelf() && frames < 120) {
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 120) << "the rocket never struck";
    Frames(5);

    // The hero is thrown as a ragdoll, away from the blast.
    ASSERT_NE(body->CurrentRagdoll(), nullptr);
    engine::Transform* hips = body->GetRagdollHips();
    ASSERT_NE(hips, nullptr);
    EXPECT_LT(Vector3::Dot(hips->Position() - at, side), -1.0f);

    testsupport::Picture pic = Shoot("blast.png", kW, kH);
    // Flame around the blast, in the middle of the view (clear of the on-screen controls).
    const auto flame = testsupport::MeasurePart(pic, 0.3f, 0.15f, 0.6f, 0.85f, [&](int x, int y) {
        const uint8_t* p = pic.At(x, y);
        return p[0] > 200 && p[1] > 90 && p[2] < p[1] - 40;
    });
    EXPECT_GT(flame.share, 0.01f);
}

}  // namespace

// The hero firing the pistol in a street (offscreen OpenGL): the frame of a shot shows the
// muzzle flash where the shot left the pistol and the trace streaking away along it; a moment
// later both are gone. Skips when no OpenGL context can be made; the pictures are left in the
// shared city-test folder.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/weapons/RangedWeapons.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/combat/WeaponManager.h"
#include "game/player/Player.h"
#include "tests/content/city/GameSceneShotFixture.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using engine::Vector3;
using testsupport::Picture;
using testsupport::Rgb;

int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

class GunsInCityShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        // The animator controllers as the build writes them, so the hero raises the pistol.
        dataDir_ = citytest::SharedCityFolder() / ("guns-data-" + std::to_string(::getpid()));
        ASSERT_TRUE(Content::ControllerGenerator::WriteAll(dataDir_));
        engine::Platform::SetDataPath(dataDir_.string());
        EnterGameScene();
        engine::GameObject* body = engine::GameObject::Find("Player");
        ASSERT_NE(body, nullptr);
        player_ = body->GetComponent<Game::Character::Player>();
        holder_ = body->GetComponent<Game::Weapons::WeaponController>();
        ASSERT_TRUE(player_ && holder_);
        camera_ = Game::Character::Camera::CameraManager::Instance()->NexilCamera();
        ASSERT_NE(camera_, nullptr);
    }
    void TearDown() override {
        engine::VirtualInput::SetButtonUp("Fire");
        engine::VirtualInput::SetButtonUp("Aim");
        GameSceneDrawing::TearDown();
        engine::Platform::SetDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    Picture Shoot(const std::string& name) { return GameSceneDrawing::Shoot(name, kW, kH); }
    Vector3 Screen(const Vector3& world) const { return camera_->WorldToScreenPoint(world); }
    static bool OnScreen(const Vector3& s) { return s.z > 0 && s.x > 2 && s.y > 2 && s.x < kW - 3 && s.y < kH - 3; }

    std::filesystem::path dataDir_;
    Game::Character::Player* player_ = nullptr;
    Game::Weapons::WeaponController* holder_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(GunsInCityShot, FiringThePistolShowsTheMuzzleFlashAndTheTrace) {
    Frames(30);
    // The shared profile keeps what earlier runs spent: a full reserve first.
    auto* ammo = Game::Weapons::AmmoManager::Instance();
    ASSERT_NE(ammo, nullptr);
    ASSERT_NE(ammo->GetContainer(Game::Weapons::AmmoTypes::手枪子弹), nullptr);
    ammo->GetContainer(Game::Weapons::AmmoTypes::手枪子弹)->SetAmmoCount(100);
    holder_->ChooseSlot(2 + int32_t(Content::RangedWeapons::Gun::Pistol));
    auto* pistol = dynamic_cast<Game::Weapons::RangedWeapon*>(holder_->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    ASSERT_EQ(pistol->RangedWeaponType, Game::Weapons::RangedWeaponType::Pistol);
    ASSERT_GT(pistol->ammoInCartridgeCount, 3);

    // Seen from outside while aiming, not through his eyes.
    player_->UseFPSAim = false;
    // Over the right shoulder, a little to the side, looking down the street.
    engine::Transform* t = player_->GetTransform();
    const Vector3 feet = t->Position();
    HoldCamera();
    camera_->GetTransform()->SetPosition(feet - t->Forward() * 2.2f + t->Right() * 1.6f + Vector3(0, 1.8f, 0));
    camera_->GetTransform()->LookAt(feet + t->Forward() * 10 + Vector3(0, 1.3f, 0));
    Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
    Frames(2);

    // Aim and fire held, as a touch on the look area holds them: the pistol comes up and fires.
    // After two shots every frame is drawn until one holds the next shot, so the picture shows
    // the pose the shot left from.
    engine::VirtualInput::SetButtonDown("Aim");
    engine::VirtualInput::SetButtonDown("Fire");
    int32_t loaded = pistol->ammoInCartridgeCount;
    int shots = 0;
    for (int i = 0; i < 300 && shots < 2; ++i) {
        Frames(1);
        if (pistol->ammoInCartridgeCount < loaded) {
            loaded = pistol->ammoInCartridgeCount;
            ++shots;
        }
    }
    ASSERT_EQ(shots, 2);
    Picture shot;
    for (int i = 0; i < 60 && pistol->ammoInCartridgeCount == loaded; ++i) shot = Shoot("pistol-shot.png");
    ASSERT_LT(pistol->ammoInCartridgeCount, loaded) << "a third shot";
    ASSERT_EQ(shot.w, kW);
    // The streak as drawn: from its tail up to the particle.
    auto* effects = Game::Weapons::WeaponManager::Instance();
    ASSERT_NE(effects, nullptr);
    const engine::ParticleSystem* trace =
        effects->GunTraceSfx.Get()->GetGameObject()->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(trace, nullptr);
    ASSERT_GE(trace->ParticleCount(), 1);
    const engine::Particle streak = trace->Particles().back();
    const Vector3 dir = streak.velocity.Normalized();
    const float length = streak.size * trace->Renderer().lengthScale + streak.velocity.Magnitude() * trace->Renderer().velocityScale;
    const Vector3 tail = streak.position - dir * length;
    EXPECT_TRUE(effects->isFlashing);
    // The pistol held out at the shoulder, along the shot.
    const engine::Transform* muzzle = pistol->Muzzle.Get();
    const engine::Transform* shoulder = t->Find(Content::HumanoidSkeleton::Path(Content::BipedBone::RUpperArm));
    ASSERT_TRUE(muzzle && shoulder);
    EXPECT_NEAR(muzzle->Position().y, shoulder->Position().y, 0.2f);
    EXPECT_LT(Vector3::Angle(muzzle->Forward(), dir), 12.f);
    // Where the shot left the muzzle, a little ahead of the barrel's end (the gun hides what
    // burns behind it); the burst is emitted at the end.
    const Vector3 m = Screen(effects->GunShotSfx.Get()->GetTransform()->Position() + muzzle->Forward() * 0.05f);
    // Points along the streak's visible part, where this frame drew them (the view kicks with
    // the shot and settles later).
    std::vector<Vector3> along;
    for (float f = 0.2f; f <= 0.8f; f += 0.1f) along.push_back(Screen(Vector3::Lerp(tail, streak.position, f)));

    engine::VirtualInput::SetButtonUp("Fire");
    Frames(30);
    const Picture after = Shoot("pistol-after.png");
    ASSERT_EQ(after.w, kW);
    EXPECT_FALSE(effects->isFlashing);

    // The flash burns brighter than the same spot once it has gone.
    ASSERT_TRUE(OnScreen(m)) << m.x << " " << m.y;
    EXPECT_GT(Brightness(shot.ScreenAround(m, 3)), Brightness(after.ScreenAround(m, 3)) + 90)
        << "flash at " << m.x << " " << m.y;
    EXPECT_GT(Brightness(shot.ScreenAround(m, 3)), 450);
    // The trace: bright points along the streak's visible part, gone a moment later.
    int lit = 0, sampled = 0;
    for (const Vector3& s : along) {
        if (!OnScreen(s)) continue;
        ++sampled;
        if (Brightness(shot.ScreenAround(s, 1)) > Brightness(after.ScreenAround(s, 1)) + 60) ++lit;
    }
    ASSERT_GE(sampled, 3);
    EXPECT_GE(lit, sampled - 1) << lit << " of " << sampled;
}

}  // namespace

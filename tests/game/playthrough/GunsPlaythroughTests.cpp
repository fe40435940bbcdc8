// The hero fights in the city with the fire button held: his fists punch a body into a
// ragdoll; the shotgun, chosen on the weapon panel, shoots a second body dead and
// reloads from the shared reserve; firing the rifle down the street allocates nothing.
#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "content/character/HumanoidBody.h"
#include "content/effects/ExplosionContent.h"
#include "content/scenes/GameScenes.h"
#include "content/weapons/RangedWeapons.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/ExplosionSFX.h"
#include "game/combat/LaserTracer.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/combat/WeaponManager.h"
#include "game/core/BaseProfile.h"
#include "game/economy/StatsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/TargetManager.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Content::RangedWeapons;
using engine::GameObject;
using engine::Vector3;
using engine::VirtualInput;
using Game::Character::Human;
using Gun = RangedWeapons::Gun;

class GunsPlaythrough : public playthroughtest::PlayerSceneTest {
protected:
    void SetUp() override {
        PlayerSceneTest::SetUp();
        body = EnterCity();
        ASSERT_NE(body, nullptr);
        player = body->GetComponent<Game::Character::Player>();
        holder = body->GetComponent<Game::Weapons::WeaponController>();
        ASSERT_TRUE(player && holder);
    }
    void TearDown() override {
        VirtualInput::SetButtonUp("Fire");
        PlayerSceneTest::TearDown();
    }
    // Facing the hero.
    Human* Stranger(const Vector3& at) { return playthroughtest::Stranger(at, body->GetTransform()->Position() - at); }
    // Holds fire until the predicate holds or the frames run out.
    template <typename P>
    bool FireUntil(P p, int frames) {
        VirtualInput::SetButtonDown("Fire");
        bool held = false;
        for (int i = 0; i < frames && !(held = p()); ++i) Frame();
        VirtualInput::SetButtonUp("Fire");
        Frames(2);
        return held || p();
    }
    static bool Ragdolled(const Human* h) {
        const GameObject* rd = h->CurrentRagdoll();
        return rd && rd->ActiveInHierarchy();
    }
    static void Press(const std::string& path) {
        GameObject* canvas = GameObject::Find("UI/Canvas");
        ASSERT_NE(canvas, nullptr);
        engine::Transform* t = canvas->GetTransform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        ASSERT_TRUE(t->GetGameObject()->ActiveInHierarchy()) << path;
        auto* button = t->GetGameObject()->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }
    // The shared profile keeps what earlier runs spent: a full reserve of the gun's kind first.
    Game::Weapons::RangedWeapon* Choose(Gun gun) { return ChooseSlot(2 + int32_t(gun)); }
    Game::Weapons::RangedWeapon* ChooseSlot(int32_t index) {
        const auto* chosen =
            dynamic_cast<const Game::Weapons::RangedWeapon*>(holder->WeaponSet.Slots[size_t(index)].WeaponInstance.Get());
        auto* ammo = Game::Weapons::AmmoManager::Instance();
        if (chosen && ammo)
            if (Game::Weapons::JointAmmoContainer* reserve = ammo->GetContainer(chosen->AmmoType)) reserve->SetAmmoCount(100);
        // As the player does: the HUD's weapon button opens the paused panel, the slot's button picks it.
        Press("Game/Weapon/WeaponButton");
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the weapon panel pauses the game";
        Frames(2);
        Press("ChooseWeaponPanel/Box/Slot" + std::to_string(index));
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        Frames(10);
        return dynamic_cast<Game::Weapons::RangedWeapon*>(holder->CurrentWeapon());
    }

    GameObject* body = nullptr;
    Game::Character::Player* player = nullptr;
    Game::Weapons::WeaponController* holder = nullptr;
};

TEST_F(GunsPlaythrough, PunchABodyDownThenShootASecondDeadWithTheShotgunAndReload) {
    // The fists: a weak stranger at arm's length.
    ASSERT_TRUE(holder->CurrentWeaponIsFists());
    engine::Transform* t = body->GetTransform();
    Human* first = Stranger(t->Position() + t->Forward() * 0.75f);
    Frames(10);
    // Started (at full health): two punches are enough.
    first->Health.Current = 15;
    ASSERT_TRUE(FireUntil([&] { return Ragdolled(first); }, 400)) << "health " << first->Health.Current;
    EXPECT_TRUE(first->Dead);

    // The shotgun, loaded at once from the shared reserve of shells.
    Game::Weapons::RangedWeapon* shotgun = Choose(Gun::Shotgun);
    ASSERT_NE(shotgun, nullptr);
    ASSERT_EQ(shotgun->RangedWeaponType, Game::Weapons::RangedWeaponType::Shotgun);
    const Game::Weapons::JointAmmoContainer* shells = shotgun->AmmoContainer.Get();
    ASSERT_NE(shells, nullptr);
    EXPECT_EQ(shotgun->ammoInCartridgeCount, shotgun->AmmoCartridgeCapacity);
    const int32_t total = shotgun->AmmoCount();

    // The second stranger down the crosshair's line, eight metres out.
    auto* aim = Game::Character::TargetManager::Instance();
    ASSERT_NE(aim, nullptr);
    const engine::Ray ray = aim->GetCameraScreenPointToRay();
    Vector3 at = ray.origin + ray.direction * 9.0f;
    at.y = t->Position().y;
    Human* second = Stranger(at);
    const float ground = at.y;
    Frames(10);
    const engine::Ray aimed = aim->GetCameraScreenPointToRay();
    Vector3 chest = aimed.origin + aimed.direction * 9.0f;
    chest.y = ground;
    second->GetTransform()->SetPosition(chest);
    Frames(5);
    ASSERT_TRUE(FireUntil([&] { return second->Dead; }, 600)) << "health " << second->Health.Current;
    const int32_t spent = total - shotgun->AmmoCount();
    EXPECT_GE(spent, 1);
    EXPECT_LE(spent, 3) << "eight pellets a shell";
    std::printf("second body dead after %d shells\n", spent);

    // Fired dry, it reloads from the reserve.
    ASSERT_TRUE(FireUntil([&] { return shotgun->IsRecharging; }, 600));
    const int32_t reserveBefore = shotgun->Reserve();
    for (int i = 0; i < 400 && shotgun->IsRecharging; ++i) Frame();
    ASSERT_FALSE(shotgun->IsRecharging);
    EXPECT_EQ(shotgun->ammoInCartridgeCount, shotgun->AmmoCartridgeCapacity);
    EXPECT_EQ(shotgun->Reserve(), reserveBefore - shotgun->AmmoCartridgeCapacity);
    EXPECT_EQ(shells->AmmoCount(), shotgun->Reserve());
}

TEST_F(GunsPlaythrough, FiringTheRifleDownTheStreetAllocatesNothing) {
    Game::Weapons::RangedWeapon* rifle = Choose(Gun::AssaultRifle);
    ASSERT_NE(rifle, nullptr);
    // Warm: the first shots grow the effects' buffers.
    VirtualInput::SetButtonDown("Fire");
    Frames(40);
    const int32_t before = rifle->ammoInCartridgeCount;
    testsupport::AllocationCounter counter;
    Frames(60);
    const size_t allocations = counter.Count();
    VirtualInput::SetButtonUp("Fire");
    EXPECT_EQ(allocations, 0u);
    EXPECT_GE(before - rifle->ammoInCartridgeCount, 5) << "it fired";
}

TEST_F(GunsPlaythrough, TheLaserGunAndTheEyesDrawTheirBeamsOnStamina) {
    Game::Weapons::RangedWeapon* laser = Choose(Gun::LaserGun);
    ASSERT_NE(laser, nullptr);
    auto* beam = laser->GetComponent<Game::Weapons::LaserTracer>();
    ASSERT_NE(beam, nullptr);
    const float stamina = player->stats.Get()->stamina.Current;
    ASSERT_TRUE(FireUntil([&] { return beam->currentLaser.Get() && beam->currentLaser.Get()->PositionCount() >= 2; }, 200));
    EXPECT_LT(player->stats.Get()->stamina.Current, stamina);

    Game::Weapons::RangedWeapon* eyes = Choose(Gun::FireEyes);
    ASSERT_NE(eyes, nullptr);
    auto* beams = eyes->GetComponent<Game::Weapons::FireEyesTracer>();
    ASSERT_NE(beams, nullptr);
    ASSERT_TRUE(FireUntil([&] { return beams->secondLaser.Get() && beams->secondLaser.Get()->PositionCount() >= 2; }, 200));
    ASSERT_NE(beams->currentLaser.Get(), nullptr);
    // Both from the head, an eye apart.
    const Vector3 a = beams->currentLaser.Get()->GetPosition(0), b = beams->secondLaser.Get()->GetPosition(0);
    EXPECT_NEAR(Vector3::Distance(a, b), 0.07f, 0.01f);
    EXPECT_GT(a.y - body->GetTransform()->Position().y, 1.4f);
}

TEST_F(GunsPlaythrough, AimedAndFiringEveryGunHoldsItUpAtTheShoulderPointingAlongTheAim) {
    auto* aim = Game::Character::TargetManager::Instance();
    ASSERT_NE(aim, nullptr);
    const engine::Transform* shoulder =
        body->GetTransform()->Find(Content::HumanoidSkeleton::Path(Content::BipedBone::RUpperArm));
    ASSERT_NE(shoulder, nullptr);
    player->UseFPSAim = false;
    for (int32_t g = 0; g < RangedWeapons::kGunCount; ++g) {
        const Gun gun = Gun(g);
        SCOPED_TRACE(std::string(RangedWeapons::Name(gun)));
        Game::Weapons::RangedWeapon* weapon = Choose(gun);
        ASSERT_NE(weapon, nullptr);
        const engine::Transform* muzzle = weapon->Muzzle.Get();
        ASSERT_NE(muzzle, nullptr);
        // Aimed first, then fired: from every frame on the gun is up, between shots and at them.
        VirtualInput::SetButtonDown("Aim");
        Frames(25);
        VirtualInput::SetButtonDown("Fire");
        float lastShot = weapon->lastAttackTime;
        int shots = 0;
        float lowest = 1e9f, highest = -1e9f, worstAngle = 0;
        for (int i = 0; i < 75; ++i) {
            Frame();
            if (weapon->IsRecharging) continue;
            if (weapon->lastAttackTime != lastShot) ++shots;
            lastShot = weapon->lastAttackTime;
            const float above = muzzle->Position().y - shoulder->Position().y;
            lowest = std::min(lowest, above);
            highest = std::max(highest, above);
            // Toward what the crosshair covers, well down the street.
            const engine::Ray ray = aim->GetCameraScreenPointToRay();
            const Vector3 toAim = ray.origin + ray.direction * 20.f - muzzle->Position();
            worstAngle = std::max(worstAngle, Vector3::Angle(muzzle->Forward(), toAim));
        }
        VirtualInput::SetButtonUp("Fire");
        VirtualInput::SetButtonUp("Aim");
        Frames(20);
        EXPECT_GE(shots, 2);
        EXPECT_LT(worstAngle, 12.f);
        if (gun == Gun::FireEyes) {
            EXPECT_GT(lowest, 0.1f) << "the eyes, in the head";
        } else {
            // Shouldered or held out: about the height of the shoulder, never let down.
            EXPECT_GT(lowest, -0.3f);
            EXPECT_LT(highest, 0.15f);
        }
    }
}

}  // namespace


namespace {

// Fired from the hip, the launcher shoots once it is up: the rocket flies to the wall under the
// crosshair, not into the road at his feet.
TEST_F(GunsPlaythrough, ARocketFiredFromTheHipBurstsAtTheWallNotAtHisFeet) {
    Game::Weapons::RangedWeapon* launcher = ChooseSlot(2 + RangedWeapons::kGunCount);
    ASSERT_NE(launcher, nullptr);
    ASSERT_EQ(launcher->RangedWeaponType, Game::Weapons::RangedWeaponType::RocketLauncher);
    launcher->AmmoOutOfCartridgeCount = 10;
    Frames(30);
    const engine::LayerMask walls = body->GetComponent<Game::Character::AnimationController>()->WallsLayerMask;
    // A building face under the crosshair beyond the blast's reach.
    engine::RaycastHit wall;
    ASSERT_TRUE(TurnToAWall(walls, Content::ExplosionContent::kRange + 4, wall));
    Game::Effects::ExplosionSFX* sfx = Game::Effects::ExplosionSFX::Instance();
    ASSERT_NE(sfx, nullptr);
    const float health = player->Health.Current;
    bool blasted = false;
    Vector3 blast;
    VirtualInput::SetButtonDown("Fire");
    for (int i = 0; i < 240 && !blasted; ++i) {
        Frame();
        for (const auto& h : sfx->emmiters)
            if (h.Get() && h.Get()->ParticleCount() > 0) {
                blasted = true;
                blast = sfx->GetTransform()->Position();
            }
    }
    VirtualInput::SetButtonUp("Fire");
    ASSERT_TRUE(blasted) << "the rocket went off";
    std::printf("the wall %.1f m off, the blast %.1f m from the hero\n", wall.distance,
                Vector3::Distance(blast, body->GetTransform()->Position()));
    EXPECT_GT(Vector3::Distance(blast, body->GetTransform()->Position()), Content::ExplosionContent::kRange)
        << "not at his feet";
    EXPECT_LT(Vector3::Distance(blast, wall.point), 6.0f + 0.1f * wall.distance);
    Frames(30);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    EXPECT_FLOAT_EQ(player->Health.Current, health) << "unhurt";
}

}  // namespace

// The hero's launchers: in the heavy slots after the guns, each throwing its projectile from
// the barrel's end; the rocket bursts into the scene's explosion and leaves smoke, the grenade
// leaves burning gas.
#include <cmath>

#include <gtest/gtest.h>

#include "content/effects/ExplosionContent.h"
#include "content/weapons/Launchers.h"
#include "content/weapons/RangedWeapons.h"
#include "engine/object/Objects.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/DamageOverTimeArea.h"
#include "game/combat/Explosion.h"
#include "game/combat/ExplosionSFX.h"
#include "game/combat/Projectile.h"
#include "game/combat/RangeWeaponProjectile.h"
#include "game/combat/WeaponController.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using Content::Launchers;
using engine::GameObject;
using engine::Vector3;
using Game::Weapons::RangeWeaponProjectile;

class LaunchersTest : public playertest::PlayerTest {};

TEST_F(LaunchersTest, TheHeavySlotsHoldTheLaunchersAndTheirProjectilesBurst) {
    Spawn();
    auto* holder = player->GetComponent<Game::Weapons::WeaponController>();
    const auto& slots = holder->WeaponSet.Slots;
    // After the guns; the special weapons follow.
    ASSERT_GE(slots.size(), size_t(2 + Content::RangedWeapons::kGunCount + 2));
    // Slots 0 and 1 come before the guns, so N guns fill slots 2 to N + 1 and the two launchers
    // take N + 2 and N + 3.
    const size_t first = 2 + Content::RangedWeapons::kGunCount;
    for (size_t i = first; i < first + 2; ++i) {
        EXPECT_EQ(slots[i].WeaponSlotType, Game::Weapons::WeaponSlotTypes::Heavy);
        auto* launcher = dynamic_cast<RangeWeaponProjectile*>(slots[i].WeaponInstance.Get());
        ASSERT_NE(launcher, nullptr);
        // A launcher that has not been chosen stays inactive in its slot.
        EXPECT_FALSE(launcher->GetGameObject()->ActiveSelf());
        ASSERT_NE(launcher->Muzzle.Get(), nullptr);
        EXPECT_TRUE(launcher->Muzzle.Get()->IsChildOf(launcher->GetTransform()));
        // At the barrel's end, half a metre and more out of the hand, along the barrel.
        const Vector3 local = launcher->Muzzle.Get()->LocalPosition();
        EXPECT_GT(local.z, 0.5f);
        EXPECT_LT(std::abs(local.x), 0.01f);
        const GameObject* projectile = launcher->Projectile.Get();
        ASSERT_NE(projectile, nullptr);
        // The loop checks what both projectiles share: a blast prefab carrying an Explosion, and a
        // trail. What sets them apart is checked after it, one launcher at a time.
        auto* p = projectile->GetComponent<Game::Weapons::Projectile>();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->ExplosionPrefab.Get(), nullptr);
        EXPECT_NE(p->ExplosionPrefab.Get()->GetComponent<Game::Effects::Explosion>(), nullptr);
        EXPECT_NE(p->Trail.Get(), nullptr);
    }
    // The cast and the projectile are dereferenced unchecked because the ASSERTs in the loop have
    // already ended the test if either was null.
    auto* rocket = dynamic_cast<RangeWeaponProjectile*>(slots[first].WeaponInstance.Get())
                       ->Projectile.Get()
                       ->GetComponent<Game::Weapons::BallisticProjectile>();
    ASSERT_NE(rocket, nullptr);
    ASSERT_NE(rocket->DetachedTrail.Get(), nullptr);
    EXPECT_NE(rocket->DetachedTrail.Get()->GetComponent<engine::ParticleSystem>(), nullptr);
    // The order of the two slots matters: the rocket launcher comes first and the grenade launcher
    // second. Swapped, these component lookups would not find the projectile types they ask for.
    auto* grenade = dynamic_cast<RangeWeaponProjectile*>(slots[first + 1].WeaponInstance.Get())
                        ->Projectile.Get()
                        ->GetComponent<Game::Weapons::EffectAreaProjectile>();
    ASSERT_NE(grenade, nullptr);
    ASSERT_NE(grenade->AreaEffectPrefab.Get(), nullptr);
    EXPECT_NE(grenade->AreaEffectPrefab.Get()->GetComponent<Game::Effects::DamageOverTimeArea>(), nullptr);
}

TEST_F(LaunchersTest, TheBlastEffectHasFireSmokeDebrisAndABang) {
    GameObject* root = Content::ExplosionContent::AddExplosionSFX();
    // Instance() is read after the effect is added, and must be the component on that same root
    // rather than one on another object.
    auto* fx = Game::Effects::ExplosionSFX::Instance();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetGameObject(), root);
    // The exact count also keeps the loop at the end of the test from passing over an empty list.
    EXPECT_EQ(fx->emmiters.size(), 3u);
    ASSERT_NE(fx->BlastSound.Get(), nullptr);
    fx->Emit(Vector3(3, 0, 4), nullptr);
    // Emit must move the root itself to the blast point. A root left at the origin would be 5
    // units off, far beyond the tolerance.
    EXPECT_LT(Vector3::Distance(root->GetTransform()->Position(), Vector3(3, 0, 4)), 1e-5f);
    // No frame runs between Emit and this check, so every emitter has to be started within the
    // call itself.
    for (const auto& e : fx->emmiters) EXPECT_TRUE(e.Get()->IsPlaying());
}

}  // namespace

// The left hand on a two-handed gun, on the player's own model: the rifles, the shotgun, the
// laser and the minigun carry a grip point on their fore-end that switches the body's grip IK
// on while they are out and leads the hand there; the pistol leaves the grip off.
#include <string>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "content/weapons/RangedWeapons.h"
#include "engine/object/Transform.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/player/AnimationController.h"
#include "game/player/IKPointOnGun.h"
#include "game/player/ShootinIKHandler.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using Content::RangedWeapons;
using engine::Vector3;
using Gun = RangedWeapons::Gun;

class GunGripTest : public playertest::PlayerTest {};

TEST_F(GunGripTest, TwoHandedGunsPutTheLeftHandOnTheirForeEnd) {
    Spawn();
    auto* holder = player->GetComponent<Game::Weapons::WeaponController>();
    auto* ik = player->GetComponent<Game::Character::ShootinIKHandler>();
    ASSERT_TRUE(holder && ik);
    ASSERT_NE(ik->leftIKHandTarget.Get(), nullptr);
    const engine::Transform* leftHand =
        player->GetTransform()->Find(Content::HumanoidSkeleton::Path(Content::BipedBone::LHand));
    ASSERT_NE(leftHand, nullptr);
    struct Case {
        Gun gun;
        bool twoHanded;
        // The minigun shows its barrels, and so its grip, only while it fires.
        bool fire;
    } cases[] = {{Gun::Pistol, false, false},
                 {Gun::AssaultRifle, true, false},
                 {Gun::Shotgun, true, false},
                 {Gun::LaserGun, true, false},
                 {Gun::Minigun, true, true},
                 {Gun::Pistol, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(RangedWeapons::Name(c.gun)));
        holder->ChooseSlot(2 + int32_t(c.gun));
        Frames(5);
        const Game::Weapons::Weapon* weapon = holder->CurrentWeapon();
        ASSERT_NE(weapon, nullptr);
        const auto* grip = weapon->GetComponentInChildren<Game::IKanimations::IKPointOnGun>(true);
        EXPECT_EQ(grip != nullptr, c.twoHanded);
        // Aimed, the left hand reaches for the fore-end.
        Slot(playertest::InputType::Aim, true);
        if (c.fire) Slot(playertest::InputType::Fire, true);
        Frames(20);
        ASSERT_TRUE(player->GetComponent<Game::Character::AnimationController>()->IsAming());
        EXPECT_EQ(ik->DoIKAnimation, c.twoHanded);
        if (grip) {
            EXPECT_EQ(grip->IKHandler.Get(), ik);
            const Vector3 point = grip->GetTransform()->Position();
            EXPECT_LT(Vector3::Distance(ik->leftIKHandTarget.Get()->Position(), point), 1e-4f);
            EXPECT_LT(Vector3::Distance(ik->leftIKHandHint.Get()->Position(), grip->LeftHandHintOnWeapon.Get()->Position()),
                      1e-4f);
            // The shouldered hold brings the fore-end within the arm's reach: the hand closes on it,
            // aimed and through the recoil of firing.
            EXPECT_LT(Vector3::Distance(leftHand->Position(), grip->GetTransform()->Position()), 0.03f);
            Slot(playertest::InputType::Fire, true);
            for (int i = 0; i < 12; ++i) {
                Frames(1);
                EXPECT_LT(Vector3::Distance(leftHand->Position(), grip->GetTransform()->Position()), 0.03f) << "frame " << i;
            }
        }
        Release(playertest::InputType::Aim);
        Release(playertest::InputType::Fire);
        Frames(5);
    }
}

}  // namespace

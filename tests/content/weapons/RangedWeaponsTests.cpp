// The hero's guns: meshes with the muzzle at the barrel's end, the copies in the player's
// slots, and the scene's shared reserves of the kinds they use.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "content/city/MeshBuilder.h"
#include "content/weapons/RangedWeapons.h"
#include "engine/object/Objects.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/LaserTracer.h"
#include "game/combat/RangedWeaponVariants.h"
#include "game/combat/WeaponController.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/ShopManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using Content::RangedWeapons;
using engine::GameObject;
using engine::Vector3;
using Game::Weapons::AmmoTypes;
using Game::Weapons::RangedWeapon;
using Gun = RangedWeapons::Gun;

class RangedWeaponsTest : public playertest::PlayerTest {
protected:
    Game::Weapons::WeaponController* Holder() { return player->GetComponent<Game::Weapons::WeaponController>(); }
    // Slot of a gun: after the fists and the melee slot, in the order of Gun.
    static int32_t SlotOf(Gun gun) { return 2 + int32_t(gun); }
};

TEST_F(RangedWeaponsTest, EveryGunHasItsMeshAndTheMuzzleAtTheEndOfItsBarrel) {
    RangedWeapons::RegisterTemplates();
    for (int32_t i = 0; i < RangedWeapons::kGunCount; ++i) {
        const Gun gun = Gun(i);
        SCOPED_TRACE(std::string(RangedWeapons::Name(gun)));
        const GameObject* original = engine::Templates::Get(RangedWeapons::TemplateName(gun)).Get();
        ASSERT_NE(original, nullptr);
        auto* weapon = original->GetComponent<RangedWeapon>();
        ASSERT_NE(weapon, nullptr);
        const engine::Transform* muzzle = weapon->Muzzle.Get();
        ASSERT_NE(muzzle, nullptr);
        EXPECT_EQ(muzzle->GetGameObject()->Name(), RangedWeapons::kMuzzleName);
        EXPECT_FALSE(original->GetComponentsInChildren<engine::MeshRenderer>(true).empty());

        const Content::MeshBuilder mesh = RangedWeapons::Mesh(gun);
        ASSERT_FALSE(mesh.Empty());
        float front = -1e9f, back = 1e9f, width = 0;
        for (const Vector3& v : mesh.Vertices()) {
            front = std::max(front, v.z);
            back = std::min(back, v.z);
            width = std::max(width, std::abs(v.x));
        }
        // The muzzle sits at the front of the mesh, in its local frame (the model's).
        const Vector3 local = muzzle->LocalPosition();
        EXPECT_NEAR(local.z, front, 0.03f);
        if (gun != Gun::FireEyes) {
            // Longer than wide: a barrel, not a block.
            EXPECT_GT(front - back, 4 * width);
            EXPECT_GT(Vector3::Dot(muzzle->Forward(), weapon->GetTransform()->Forward()), -0.01f);
        }
    }
}

TEST_F(RangedWeaponsTest, ThePlayersSlotsHoldACopyOfEachGunInHandAndTheEyesOnTheHead) {
    Spawn();
    Game::Weapons::WeaponController* holder = Holder();
    // The fists and the bat before the guns; the launchers and the special weapons after them.
    ASSERT_GE(holder->WeaponSet.Slots.size(), size_t(2 + RangedWeapons::kGunCount));
    const engine::Transform* head = player->GetTransform()->Find(Content::HumanoidSkeleton::Path(Content::BipedBone::Head));
    const engine::Transform* hand = player->GetTransform()->Find(Content::HumanoidSkeleton::Path(Content::BipedBone::RHand));
    for (int32_t i = 0; i < RangedWeapons::kGunCount; ++i) {
        const Gun gun = Gun(i);
        SCOPED_TRACE(std::string(RangedWeapons::Name(gun)));
        const Game::Weapons::WeaponSlot& slot = holder->WeaponSet.Slots[size_t(SlotOf(gun))];
        EXPECT_EQ(slot.WeaponSlotType, RangedWeapons::SlotType(gun));
        auto* copy = dynamic_cast<RangedWeapon*>(slot.WeaponInstance.Get());
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(slot.WeaponPrefab.Get(), nullptr);
        EXPECT_NE(slot.WeaponPrefab.Get(), copy);
        EXPECT_FALSE(copy->GetGameObject()->ActiveSelf());
        EXPECT_TRUE(copy->GetTransform()->IsChildOf(gun == Gun::FireEyes ? head : hand));
        // The copy's muzzle is its own, not the template's.
        ASSERT_NE(copy->Muzzle.Get(), nullptr);
        EXPECT_TRUE(copy->Muzzle.Get()->IsChildOf(copy->GetTransform()));
    }
    const auto* eyes = dynamic_cast<Game::Weapons::FireEyes*>(holder->WeaponSet.Slots[size_t(SlotOf(Gun::FireEyes))].WeaponInstance.Get());
    ASSERT_NE(eyes, nullptr);
    ASSERT_NE(eyes->SecondMuzzle.Get(), nullptr);
    EXPECT_NEAR(Vector3::Distance(eyes->Muzzle.Get()->LocalPosition(), eyes->SecondMuzzle.Get()->LocalPosition()), 0.07f, 1e-4f);
    EXPECT_NE(eyes->GetComponent<Game::Weapons::FireEyesTracer>(), nullptr);
    auto* laser = holder->WeaponSet.Slots[size_t(SlotOf(Gun::LaserGun))].WeaponInstance.Get();
    ASSERT_NE(dynamic_cast<Game::Weapons::EnergyAmmoRangedWeapon*>(laser), nullptr);
    auto* tracer = laser->GetComponent<Game::Weapons::LaserTracer>();
    ASSERT_NE(tracer, nullptr);
    EXPECT_NE(tracer->LaserPrefab.Get(), nullptr);
    auto* minigun = dynamic_cast<Game::Weapons::MinigunRangedWeapon*>(
        holder->WeaponSet.Slots[size_t(SlotOf(Gun::Minigun))].WeaponInstance.Get());
    ASSERT_NE(minigun, nullptr);
    EXPECT_TRUE(minigun->BigGun);
    ASSERT_NE(minigun->RotatedObject.Get(), nullptr);
    EXPECT_TRUE(minigun->RotatedObject.Get()->GetTransform()->IsChildOf(minigun->GetTransform()));
    // The spin axis runs along the barrels.
    EXPECT_GT(Vector3::Dot(minigun->RotationAxisY.Get()->Up(), minigun->Muzzle.Get()->Forward()), 0.999f);

    // Chosen, a gun is in hand and shows; the fists go away.
    holder->ChooseSlot(SlotOf(Gun::Shotgun));
    auto* shotgun = static_cast<RangedWeapon*>(holder->CurrentWeapon());
    ASSERT_NE(shotgun, nullptr);
    EXPECT_EQ(shotgun->RangedWeaponType, Game::Weapons::RangedWeaponType::Shotgun);
    EXPECT_EQ(shotgun->ShotgunBulletsCount, 8);
    EXPECT_TRUE(shotgun->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(shotgun->WeaponOwner(), player);
}

TEST_F(RangedWeaponsTest, TheAmmoManagerHoldsAReserveForEveryKindTheGunsUse) {
    Spawn();
    Game::Shop::ShopManager::SetBIValue(401, 5);  // this profile already holds pistol rounds
    GameObject* root = RangedWeapons::AddAmmoManager();
    auto* ammo = Game::Weapons::AmmoManager::Instance();
    ASSERT_NE(ammo, nullptr);
    EXPECT_EQ(ammo->GetGameObject(), root);
    std::set<AmmoTypes> used;
    for (const auto& slot : Holder()->WeaponSet.Slots)
        if (const auto* gun = dynamic_cast<const RangedWeapon*>(slot.WeaponInstance.Get());
            gun && gun->AmmoType != AmmoTypes::None)
            used.insert(gun->AmmoType);
    EXPECT_EQ(used.size(), 5u);
    for (AmmoTypes kind : used) {
        SCOPED_TRACE(int(kind));
        EXPECT_NE(ammo->GetContainer(kind), nullptr);
    }
    auto* energy = dynamic_cast<Game::Weapons::EnergyAmmoContainer*>(ammo->GetContainer(AmmoTypes::电池));
    ASSERT_NE(energy, nullptr);
    EXPECT_TRUE(energy->IsPlayer);
    EXPECT_EQ(energy->AmmoCount(), int32_t(player->stats.Get()->stamina.Current));
    // A kind never held starts with a few stacks; one held keeps its count.
    EXPECT_EQ(ammo->GetContainer(AmmoTypes::手枪子弹)->AmmoCount(), 5);
    const auto* shells = ammo->GetContainer(AmmoTypes::霰弹枪子弹);
    EXPECT_EQ(shells->AmmoCount(), 3 * shells->GameItemAmmo.Get()->ShopVariables.PerStackAmount);

    // The shotgun in hand loads from the shared reserve.
    Holder()->ChooseSlot(SlotOf(Gun::Shotgun));
    auto* shotgun = static_cast<RangedWeapon*>(Holder()->CurrentWeapon());
    EXPECT_EQ(shotgun->AmmoContainer.Get(), shells);
    EXPECT_EQ(shotgun->ammoInCartridgeCount, 6);
    EXPECT_EQ(shells->AmmoCount(), 3 * 16 - 6);
}

}  // namespace

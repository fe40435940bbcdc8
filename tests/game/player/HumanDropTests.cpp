// A dying body drops money and, holding a gun, ammunition of that gun's own kind: not the kind
// that happens to share the number of the gun's model.
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "content/pickups/PickupContent.h"
#include "game/world/PickUp.h"
#include "game/world/PickUpManager.h"
#include "tests/game/combat/WeaponFixture.h"

namespace {

using Game::PickUps::BulletsPickup;
using Game::PickUps::MoneyPickup;
using Game::Weapons::AmmoTypes;
using Game::Weapons::RangedWeaponType;

class HumanDropTest : public weapontest::WeaponTest {};

TEST_F(HumanDropTest, AGunInHandDropsItsOwnAmmunition) {
    struct Case {
        const char* label;
        bool gun;
        RangedWeaponType model;
        AmmoTypes ammo;
        std::optional<AmmoTypes> dropped;
    };
    const Case cases[] = {
        // The model's number 2 is also the number of the rifle's rounds.
        {"shotgun", true, RangedWeaponType::Shotgun, AmmoTypes::霰弹枪子弹, AmmoTypes::霰弹枪子弹},
        {"revolver", true, RangedWeaponType::Revolver, AmmoTypes::马格南子弹, AmmoTypes::马格南子弹},
        {"launcher", true, RangedWeaponType::Launcher, AmmoTypes::榴弹, AmmoTypes::榴弹},
        {"a gun that takes no ammunition", true, RangedWeaponType::Pistol, AmmoTypes::None, std::nullopt},
        {"fists", false, RangedWeaponType::None, AmmoTypes::None, std::nullopt},
    };
    Game::PickUps::PickUpManager* pickups = Content::PickupContent::Build();
    ASSERT_NE(pickups, nullptr);
    int32_t id = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Arm(false);
        if (c.gun) {
            weapontest::TestGun* gun = Template<weapontest::TestGun>(c.label);
            gun->RangedWeaponType = c.model;
            gun->AmmoType = c.ammo;
            ASSERT_GE(holder->EquipWeapon(Item(++id, gun), kSide, false), 0);
        }
        Frames(1);
        // A healthy player: no health pack in place of the ammunition.
        manager->Player.Get()->Health.Current = 100;
        std::set<const Game::PickUps::PickUp*> before;
        for (const auto& h : pickups->DropedPickups()) before.insert(h.Get());
        human->DropPickup();
        std::vector<AmmoTypes> ammo;
        int money = 0;
        for (const auto& h : pickups->DropedPickups()) {
            if (before.count(h.Get())) continue;
            if (auto* b = dynamic_cast<BulletsPickup*>(h.Get())) ammo.push_back(b->BulletType);
            money += dynamic_cast<MoneyPickup*>(h.Get()) != nullptr;
        }
        EXPECT_GE(money, 1);
        if (c.dropped) EXPECT_EQ(ammo, std::vector<AmmoTypes>{*c.dropped});
        else EXPECT_TRUE(ammo.empty());
    }
}

}  // namespace

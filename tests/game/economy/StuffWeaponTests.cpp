// Weapons through the stuff manager: a tap puts a weapon into the first free slot of its
// kind or takes it out, the shop's screen leaves the choice to its dialog, and a restart
// puts the stored weapons back.
#include <string>

#include <gtest/gtest.h>

#include "game/economy/ItemsManager.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StuffHelper.h"
#include "game/economy/StuffManager.h"
#include "game/player/PlayerManager.h"
#include "tests/game/combat/WeaponFixture.h"

namespace weapontest {
namespace {

using Game::Shop::Loadout;
using Game::Shop::PlayerStoreProfile;
using Game::Shop::StuffManager;

class StuffWeaponTest : public WeaponTest {
protected:
    StuffManager* stuff = nullptr;
    Game::Items::ItemsManager* items = nullptr;

    void SetUp() override {
        WeaponTest::SetUp();
        Arm();
        manager->DefaultWeaponController = holder;
        items = GameObject::Create("Items")->AddComponent<Game::Items::ItemsManager>();
        auto* go = GameObject::Create("StuffManager");
        stuff = go->AddComponent<StuffManager>();
        stuff->CurrentHelper = go->AddComponent<Game::Shop::StuffHelper>();
    }
    GameItemWeapon* Gun(int32_t id, Game::Weapons::WeaponTypes type) {
        TestGun* gun = Template<TestGun>("Gun" + std::to_string(id));
        gun->Type = type;
        GameItemWeapon* item = Item(id, gun);
        items->AddItem(item);
        return item;
    }
    int32_t Held(int32_t slot) const {
        const auto& weapons = PlayerStoreProfile::CurrentLoadout.Weapons;
        const auto at = weapons.find(Loadout::KeyFromWeaponSlot(slot));
        return at == weapons.end() ? 0 : at->second;
    }
};

TEST_F(StuffWeaponTest, ATapPutsAWeaponIntoAFreeSlotOfItsKindOrTakesItOut) {
    GameItemWeapon* pistol = Gun(11, Game::Weapons::WeaponTypes::Pistol);
    GameItemWeapon* smg = Gun(12, Game::Weapons::WeaponTypes::SMG);
    GameItemWeapon* rifle = Gun(13, Game::Weapons::WeaponTypes::Rifle);
    EXPECT_TRUE(StuffManager::CanEquipInstantly(pistol, false));

    stuff->EquipItem(pistol, false);
    EXPECT_EQ(Held(kSide), 11);
    EXPECT_FALSE(StuffManager::WeaponSlotIsEmpty(kSide));
    // The side slot is taken and the universal one is locked until bought: no free slot.
    EXPECT_FALSE(StuffManager::CanEquipInstantly(smg, false));
    EXPECT_TRUE(StuffManager::CanEquipInstantly(smg, true)) << "a purchase always may";
    stuff->EquipItem(smg, false);
    EXPECT_FALSE(StuffManager::AlredyEquiped(smg));
    EXPECT_EQ(Held(kSide), 11);

    // Inside the shop the slot is chosen on its dialog.
    auto* shopObject = GameObject::Create("Shop");
    auto* shop = shopObject->AddComponent<Game::Shop::ShopManager>();
    shop->Enable();
    stuff->EquipItem(rifle, false);
    EXPECT_EQ(Held(kMain), 0);
    shop->Disable();
    stuff->EquipItem(rifle, false);
    EXPECT_EQ(Held(kMain), 13);

    std::string key;
    EXPECT_TRUE(StuffManager::AlredyEquiped(pistol, key));
    EXPECT_EQ(key, "WeaponSlot2");
    stuff->EquipItem(pistol, false);
    EXPECT_EQ(Held(kSide), 0) << "a second tap takes it out";
    EXPECT_TRUE(StuffManager::WeaponSlotIsEmpty(kSide));

    // The slot dialog's choice: into a slot, and into the same slot again takes it out.
    stuff->EquipWeapon(pistol, kSide, false);
    EXPECT_EQ(Held(kSide), 11);
    stuff->EquipWeapon(pistol, kSide, false);
    EXPECT_EQ(Held(kSide), 0);
}

TEST_F(StuffWeaponTest, ARestartPutsTheStoredWeaponsBack) {
    GameItemWeapon* pistol = Gun(11, Game::Weapons::WeaponTypes::Pistol);
    GameItemWeapon* rifle = Gun(13, Game::Weapons::WeaponTypes::Rifle);
    PlayerStoreProfile::CurrentLoadout.Weapons = {{"WeaponSlot2", 11}, {"WeaponSlot3", 13}, {"WeaponSlot1", 999}};
    PlayerStoreProfile::SaveLoadout();
    PlayerStoreProfile::CurrentLoadout = Loadout::New();
    stuff->Init();
    EXPECT_EQ(holder->WeaponSet.Slots[kSide].WeaponPrefab.Get(), pistol->Weapon.Get());
    EXPECT_EQ(holder->WeaponSet.Slots[kMain].WeaponPrefab.Get(), rifle->Weapon.Get());
    EXPECT_TRUE(StuffManager::WeaponSlotIsEmpty(kMelee)) << "an ID the catalogue does not know is ignored";
}

}  // namespace
}  // namespace weapontest

// The player's shared ammunition reserves: stacks added by kind, the count kept in the shop's
// stored table, a second pack of a kind, the HUD, and the cartridge going back and forth.
#include <string>

#include <gtest/gtest.h>

#include "content/character/UpgradeListContent.h"
#include "engine/ui/Text.h"
#include "game/combat/AmmoManager.h"
#include "game/core/BaseProfile.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StatsManager.h"
#include "tests/game/combat/WeaponFixture.h"

namespace weapontest {
namespace {

using Game::GlobalComponent::BaseProfile;
using Game::Items::GameItemAmmo;
using Game::Shop::ShopManager;
using Game::Weapons::AmmoManager;
using Game::Weapons::AmmoTypes;
using Game::Weapons::EnergyAmmoContainer;
using Game::Weapons::JointAmmoContainer;

// Checks that ammunition reserves stay correct as rounds are added, stored, shown and loaded into
// guns. AmmoTest builds an AmmoManager whose child containers are bound to ammunition items; the
// item's ID is the key of its count in ShopManager's table, so tests read a count through the
// container or through the table. PlayerAmmoTest adds an armed player and a HUD text, and follows
// rounds between reserve and cartridge. The manager and its reserve are set up before a gun is
// equipped, because equipping loads the cartridge from that reserve at once.
constexpr AmmoTypes kPistol = AmmoTypes::手枪子弹;
constexpr AmmoTypes kShells = AmmoTypes::霰弹枪子弹;

class AmmoTest : public WeaponTest {
protected:
    // Only fills in the fields and doesn't call Init, so making a pack adds no rounds and no
    // container by itself. The stack size matters later: it is what one pack, or an amount of 0,
    // is worth.
    GameItemAmmo* Pack(int32_t id, AmmoTypes kind, int32_t stack) {
        auto* item = GameObject::Create("Ammo" + std::to_string(id))->AddComponent<GameItemAmmo>();
        item->ID = id;
        item->AmmoType = kind;
        item->ShopVariables.PerStackAmount = stack;
        return item;
    }
    // A manager with a placed container for pistol rounds and one for shells.
    AmmoManager* Manager() {
        // The containers are placed after the manager component is added, so GetContainer has to
        // find children that joined the manager later. Both reserves start at 0 whatever their
        // stack size.
        GameObject* go = GameObject::Create("AmmoManager");
        AmmoManager* ammo = go->AddComponent<AmmoManager>();
        Place(go, Pack(300, kPistol, 12));
        Place(go, Pack(301, kShells, 8));
        return ammo;
    }
    // Parenting under the manager is what ties the container to it, and the item gives it its kind
    // and storage key. Nothing is registered by hand.
    static JointAmmoContainer* Place(GameObject* manager, GameItemAmmo* item) {
        GameObject* child = GameObject::Create("Container");
        child->GetTransform()->SetParent(manager->GetTransform(), false);
        auto* container = child->AddComponent<JointAmmoContainer>();
        container->GameItemAmmo = item;
        return container;
    }
};

TEST_F(AmmoTest, AddedAmmunitionGoesToItsKindAndIsSavedAtOnce) {
    AmmoManager* ammo = Manager();
    JointAmmoContainer* pistol = ammo->GetContainer(kPistol);
    JointAmmoContainer* shells = ammo->GetContainer(kShells);
    ASSERT_TRUE(pistol && shells);
    EXPECT_EQ(pistol->AmmoCount(), 0);

    // An amount of 0 stands for one stack of the container's item, here 12 rounds, while a
    // positive amount is taken literally: 12 + 5 = 17.
    ammo->AddAmmo(kPistol, 0);  // one stack
    EXPECT_EQ(pistol->AmmoCount(), 12);
    ammo->AddAmmo(kPistol, 5);
    EXPECT_EQ(pistol->AmmoCount(), 17);
    ammo->AddAmmo(AmmoTypes::None, 40);
    ammo->AddAmmo(AmmoTypes::马格南子弹, 40);  // no container of that kind
    EXPECT_EQ(pistol->AmmoCount(), 17);
    EXPECT_EQ(shells->AmmoCount(), 0);
    // The table is keyed by item ID, not by kind, and already holds 17 with no save call. The flag
    // picks a separate value, which stays 0 for the same ID.
    EXPECT_EQ(ShopManager::GetBIValue(300, false), 17);
    EXPECT_EQ(ShopManager::GetBIValue(300, true), 0);
    EXPECT_EQ(ShopManager::GetBIValue(301, false), 0);
}

TEST_F(AmmoTest, CountsSurviveARestartThroughTheStoredTable) {
    AmmoManager* ammo = Manager();
    ammo->AddAmmo(kPistol, 30);
    ammo->AddAmmo(kShells, 0);
    // The foreign entry shows that saving ammunition must keep other items in the shared table
    // instead of writing only its own keys.
    ShopManager::BoughtItemsCoins[77] = 1;  // another owned item shares the table
    ShopManager::SetBIValue(77, 1);

    const auto keys = BaseProfile::ResolveArray<int32_t>("BoughtItemsKeys");
    const auto values = BaseProfile::ResolveArray<int32_t>("BoughtItemsValues");
    ASSERT_TRUE(keys && values);
    // The two arrays are parallel: position i of one belongs to position i of the other. Keys come
    // out in ascending order, so 77 comes first although it was stored last, and the shells' 8 is
    // the single stack that amount 0 added.
    EXPECT_EQ(*keys, (std::vector<int32_t>{77, 300, 301}));
    EXPECT_EQ(*values, (std::vector<int32_t>{1, 30, 8}));

    // A new process: empty tables, a fresh scene's manager.
    ShopManager::BoughtItemsCoins.clear();
    // With the flag cleared, the next read loads the table from the profile again. Emptying the
    // table alone would leave the static state claiming it was already loaded.
    ShopManager::biLoaded = false;
    ammo->GetGameObject()->SetActive(false);
    GameObject* go = GameObject::Create("AmmoManager2");
    auto* fresh = go->AddComponent<AmmoManager>();
    Place(go, Pack(300, kPistol, 12));
    Place(go, Pack(301, kShells, 8));
    EXPECT_EQ(fresh->GetContainer(kPistol)->AmmoCount(), 30);
    EXPECT_EQ(fresh->GetContainer(kShells)->AmmoCount(), 8);
    EXPECT_TRUE(ShopManager::BoughtItemsCoins.contains(77));
}

TEST_F(AmmoTest, ASecondPackOfAKindAddsToThatKindsContainer) {
    AmmoManager* ammo = Manager();
    JointAmmoContainer* pistol = ammo->GetContainer(kPistol);
    // AddContainer on a kind that already has a container pours in one stack of the pack handed
    // over, using that pack's own size: 0 + 12 = 12, then 12 + 20 = 32. CreateContainer never tops
    // up an existing reserve.
    ammo->AddContainer(Pack(300, kPistol, 12));  // same item
    EXPECT_EQ(pistol->AmmoCount(), 12);
    ammo->AddContainer(Pack(310, kPistol, 20));  // another item of the kind: not dropped
    EXPECT_EQ(pistol->AmmoCount(), 32);
    ammo->CreateContainer(Pack(311, kPistol, 50));  // the kind has one: nothing
    EXPECT_EQ(pistol->AmmoCount(), 32);
    EXPECT_EQ(ammo->ammoContainers.size(), 2u);

    // For a kind without a container, AddContainer makes one under the manager, names it after the
    // kind and starts it with one stack. The two null calls at the end must simply return.
    ammo->AddContainer(Pack(320, AmmoTypes::榴弹, 3));
    JointAmmoContainer* grenades = ammo->GetContainer(AmmoTypes::榴弹);
    ASSERT_NE(grenades, nullptr);
    EXPECT_EQ(grenades->AmmoCount(), 3);
    EXPECT_EQ(grenades->GetGameObject()->Name(), "榴弹");
    EXPECT_EQ(grenades->GetGameObject()->GetTransform()->Parent(), ammo->GetGameObject()->GetTransform());
    ammo->AddContainer(nullptr);
    ammo->CreateContainer(nullptr);
}

TEST_F(AmmoTest, AnAmmunitionItemMakesTheReserveOfItsKindOnce) {
    Pack(330, kPistol, 12)->Init();  // no manager yet: logged, nothing made
    AmmoManager* ammo = Manager();
    GameItemAmmo* rockets = Pack(340, AmmoTypes::火箭弹, 4);
    rockets->Init();
    JointAmmoContainer* made = ammo->GetContainer(AmmoTypes::火箭弹);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GameItemAmmo.Get(), rockets);
    EXPECT_EQ(made->AmmoCount(), 4);
    // Neither repeating Init nor a different item of the same kind may make a second container or
    // add rounds. The count stays at 4 rather than 8 or 13, and three containers remain: the two
    // placed ones and this one.
    rockets->Init();
    Pack(341, AmmoTypes::火箭弹, 9)->Init();
    EXPECT_EQ(ammo->ammoContainers.size(), 3u);
    EXPECT_EQ(made->AmmoCount(), 4);
}

TEST_F(AmmoTest, EnergyContainerCountsThePlayersStaminaDown) {
    auto* stats = GameObject::Create("Stats")->AddComponent<Game::Shop::StatsManager>();
    stats->upgradeValues = Content::PlayerUpgradeList();
    // The fraction is cut off, not rounded: 35.9 stamina reads as 35 rounds. Without the player
    // flag the container falls back to its own stored count of 4.
    stats->stamina.Current = 35.9f;
    GameObject* go = GameObject::Create("Energy");
    go->SetActive(false);
    auto* energy = go->AddComponent<EnergyAmmoContainer>();
    energy->IsPlayer = true;
    energy->ammoCount = 4;
    go->SetActive(true);
    EXPECT_EQ(energy->AmmoCount(), 35);
    energy->IsPlayer = false;
    EXPECT_EQ(energy->AmmoCount(), 4);
}

class PlayerAmmoTest : public AmmoTest {
protected:
    // The template's cartridge is empty, so the rounds found in the equipped gun must have come
    // from the reserve. The returned gun is the holder's current weapon, not the template.
    TestGun* EquipGun(AmmoTypes kind, int32_t capacity) {
        auto* gunTemplate = Template<TestGun>("Gun");
        gunTemplate->AmmoType = kind;
        gunTemplate->AmmoCartridgeCapacity = capacity;
        gunTemplate->ammoInCartridgeCount = 0;
        holder->EquipWeapon(Item(51, gunTemplate), kSide, false);
        return static_cast<TestGun*>(holder->CurrentWeapon());
    }
    void ArmWithHud() {
        Arm();
        manager->WeaponController = holder;
        holder->AmmoText = GameObject::Create("AmmoText")->AddComponent<engine::Text>();
        holder->BuyAmmoBtn = GameObject::Create("BuyAmmo");
    }
};

TEST_F(PlayerAmmoTest, TheHudFollowsOnlyTheHeldKind) {
    AmmoManager* ammo = Manager();
    ammo->AddAmmo(kPistol, 10);
    ArmWithHud();
    TestGun* gun = EquipGun(kPistol, 6);
    ASSERT_EQ(gun->AmmoContainer.Get(), ammo->GetContainer(kPistol));
    // The text is cartridge, then reserve: equipping took 6 of the 10 rounds and left 4.
    EXPECT_EQ(holder->AmmoText.Get()->GetText(), "6 / 4");

    // The dash is a marker. If it survives the call, the HUD wasn't rewritten, which an unchanged
    // number couldn't prove.
    holder->AmmoText.Get()->SetText("-");
    ammo->AddAmmo(kShells, 5);
    EXPECT_EQ(holder->AmmoText.Get()->GetText(), "-");
    ammo->AddAmmo(kPistol, 5);
    EXPECT_EQ(holder->AmmoText.Get()->GetText(), "6 / 9");
    holder->AmmoText.Get()->SetText("-");
    // Writing the table directly bypasses the container, so UpdateAmmo has to take the stored 2
    // over the 9 it held and then refresh the text.
    ShopManager::SetBIValue(300, 2);
    ammo->UpdateAmmo(kPistol);
    EXPECT_EQ(holder->AmmoText.Get()->GetText(), "6 / 2");
}

TEST_F(PlayerAmmoTest, PuttingAGunAwayAndTakingItAgainKeepsTheTotal) {
    AmmoManager* ammo = Manager();
    ammo->AddAmmo(kPistol, 10);
    JointAmmoContainer* pistol = ammo->GetContainer(kPistol);
    ArmWithHud();
    TestGun* gun = EquipGun(kPistol, 6);
    EXPECT_EQ(gun->ammoInCartridgeCount, 6);
    EXPECT_EQ(pistol->AmmoCount(), 4);
    // Putting the gun away returns its 5 rounds to the reserve, 4 + 5 = 9, and drawing it loads 6
    // again, leaving 3. The gun's AmmoCount covers cartridge and reserve together, so it still
    // reads 9.
    gun->ammoInCartridgeCount = 5;  // one shot
    holder->ActivateFists();
    EXPECT_EQ(gun->ammoInCartridgeCount, 0);
    EXPECT_EQ(pistol->AmmoCount(), 9);
    holder->ChooseSlot(kSide);
    EXPECT_EQ(gun->ammoInCartridgeCount, 6);
    EXPECT_EQ(pistol->AmmoCount(), 3);
    EXPECT_EQ(gun->AmmoCount(), 9);
}

TEST_F(WeaponTest, AReloadMovesWhatTheReserveAndTheCartridgeAllow) {
    struct Case {
        int32_t capacity, loaded, reserve, wantLoaded, wantReserve;
    };
    // A reload moves the smaller of the free space and the reserve. With 3 of 6 loaded and 10 in
    // reserve, 3 move, giving 6 and 7. A full cartridge takes nothing, and a reserve of -2 must
    // not pull rounds out of the cartridge.
    for (const Case& c : {Case{6, 0, 4, 4, 0}, Case{6, 3, 10, 6, 7}, Case{6, 6, 3, 6, 3}, Case{6, 0, -2, 0, -2}}) {
        SCOPED_TRACE(std::to_string(c.loaded) + " + " + std::to_string(c.reserve));
        auto* gun = Template<TestGun>("Gun");
        gun->AmmoCartridgeCapacity = c.capacity;
        gun->ammoInCartridgeCount = c.loaded;
        gun->AmmoOutOfCartridgeCount = c.reserve;
        gun->RechargeFinish();
        EXPECT_EQ(gun->ammoInCartridgeCount, c.wantLoaded);
        EXPECT_EQ(gun->AmmoOutOfCartridgeCount, c.wantReserve);
    }
}

}  // namespace
}  // namespace weapontest

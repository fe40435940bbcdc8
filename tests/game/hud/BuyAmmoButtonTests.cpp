// The HUD's buy-ammo button: it shows when the gun in hand is out of rounds and reserve, and
// a tap adds one stack of that gun's kind to the shared reserve, saved, the button hidden.
#include <gtest/gtest.h>

#include "content/ui/UIWidgets.h"
#include "content/ui/WeaponHudContent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/combat/AmmoManager.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/ShopManager.h"
#include "game/hud/BuyAmmoButton.h"
#include "tests/game/combat/WeaponFixture.h"

namespace weapontest {
namespace {

using Game::Weapons::AmmoManager;
using Game::Weapons::AmmoTypes;
using Game::Weapons::JointAmmoContainer;

constexpr AmmoTypes kPistol = AmmoTypes::手枪子弹;
constexpr int32_t kPackId = 300;
constexpr int32_t kStack = 12;

// A gun that never fires: only its cartridge and reserve matter here.
class QuietGun : public RangedWeapon {
public:
    void Attack(HitEntity*) override {}
    void Attack(HitEntity*, const Vector3&) override {}
    void Attack(HitEntity*, HitEntity*) override {}
};

class BuyAmmo : public WeaponTest {
protected:
    // The player with the HUD's weapon pieces and a reserve for pistol rounds, empty.
    void SetUpPlayer() {
        GameObject* go = GameObject::Create("AmmoManager");
        ammo = go->AddComponent<AmmoManager>();
        GameObject* child = GameObject::Create("Container");
        child->GetTransform()->SetParent(go->GetTransform(), false);
        reserve = child->AddComponent<JointAmmoContainer>();
        auto* pack = GameObject::Create("PistolPack")->AddComponent<Game::Items::GameItemAmmo>();
        pack->ID = kPackId;
        pack->AmmoType = kPistol;
        pack->ShopVariables.PerStackAmount = kStack;
        reserve->GameItemAmmo = pack;
        Arm();
        manager->WeaponController = holder;
        Game::UI::AddWeaponHud(Game::Content::UIWidgets::MakeCanvas("Canvas", 10), *holder);
    }
    // An empty gun of that kind in the side-arm slot.
    RangedWeapon* EquipEmptyGun(AmmoTypes kind) {
        auto* gun = Template<QuietGun>("Pistol");
        gun->AmmoType = kind;
        gun->AmmoCartridgeCapacity = 6;
        holder->EquipWeapon(Item(51, gun), kSide, false);
        return static_cast<RangedWeapon*>(holder->CurrentWeapon());
    }
    engine::GameObject* Button() const { return holder->BuyAmmoBtn.Get(); }
    std::string AmmoText() const { return holder->AmmoText.Get()->GetText(); }

    AmmoManager* ammo = nullptr;
    JointAmmoContainer* reserve = nullptr;
};

TEST_F(BuyAmmo, ATapAddsOneStackOfTheHeldGunsKindAndHidesTheButton) {
    SetUpPlayer();
    RangedWeapon* gun = EquipEmptyGun(kPistol);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(AmmoText(), "0 / 0");
    ASSERT_TRUE(Button()->ActiveSelf());
    ASSERT_NE(Button()->GetComponent<Game::Weapons::BuyAmmoButton>(), nullptr);

    Button()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(reserve->AmmoCount(), kStack);
    EXPECT_EQ(Game::Shop::ShopManager::GetBIValue(kPackId, false), kStack);
    EXPECT_EQ(AmmoText(), "0 / 12");
    EXPECT_FALSE(Button()->ActiveSelf());
    // The next shot request off cooldown loads from it.
    Frames(60);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);
}

TEST_F(BuyAmmo, WithoutAGunOrAReserveOfItsKindATapChangesNothing) {
    SetUpPlayer();
    auto* buy = Button()->GetComponent<Game::Weapons::BuyAmmoButton>();
    ASSERT_NE(buy, nullptr);
    buy->OnClick();  // the fists in hand
    EXPECT_EQ(reserve->AmmoCount(), 0);
    EquipEmptyGun(AmmoTypes::霰弹枪子弹);
    EXPECT_TRUE(Button()->ActiveSelf());
    buy->OnClick();
    EXPECT_EQ(reserve->AmmoCount(), 0);
    EXPECT_EQ(AmmoText(), "0 / 0");
    EXPECT_FALSE(Game::Shop::ShopManager::BoughtItemsCoins.contains(kPackId));
}

}  // namespace
}  // namespace weapontest

// The game scene's catalogue: every item known once by a non-zero ID with its icon and what
// its kind needs (a weapon, a model, a mesh or colours, a reserve, a button, a template), the
// shop's exchange, and a new game's hero given his powers although his template has none.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <array>
#include "game/world/PickUp.h"
#include "game/world/PickUpManager.h"

#include "content/character/PlayerBody.h"
#include "content/economy/CatalogueContent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/economy/GameItemAbility.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/GameItemBonus.h"
#include "game/economy/GameItemPowerUp.h"
#include "game/economy/GameItemSkin.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ShopManager.h"
#include "game/player/AnimationController.h"
#include "game/player/SuperKick.h"
#include "tests/content/scenes/BodyInCityFixture.h"

namespace {

using Content::CatalogueContent;
using engine::GameObject;
using Game::Items::GameItem;
using Game::Items::ItemsTypes;
using Game::Shop::ShopManager;

class CatalogueInCity : public citytest::BodyInCityTest {
protected:
    // The tests below read the hero's powers from the body in the scene.
    bool KeepPlayer() const override { return true; }
};

// A game that has stored its loadout is not new: no power is given anew.
class CatalogueInCityAfterAStart : public CatalogueInCity {
protected:
    // Stored before the scene loads, since the start of the game is what decides whether the hero
    // gets his powers.
    void BeforeLoad() override { Game::Shop::PlayerStoreProfile::SaveLoadout(); }
};

// What an item of each kind cannot do without; empty when it has it.
std::string Missing(GameItem* item) {
    using namespace Game::Items;
    // Names the first thing found missing, so a failed comparison with the empty string prints it.
    // Icon and name come first because divisions need them as well.
    if (!item->ShopVariables.ItemIcon) return "icon";
    if (item->ShopVariables.Name.empty()) return "name";
    // A division is not for sale itself, so it leaves before its type is looked at.
    if (item->ShopVariables.isDivision) return "";
    switch (item->Type) {
        case ItemsTypes::Weapon:
            // The casts by type are unchecked: an item's Type must agree with its class, or this
            // reads the wrong object.
            return static_cast<GameItemWeapon*>(item)->Weapon.Get() ? "" : "weapon";
        case ItemsTypes::PatronContainer: {
            auto* reserves = Game::Weapons::AmmoManager::Instance();
            // Without an ammunition manager the item is reported as lacking its reserve instead of
            // failing on a null pointer.
            return reserves && reserves->GetContainer(static_cast<GameItemAmmo*>(item)->AmmoType) ? "" : "reserve";
        }
        case ItemsTypes::Clothes: {
            auto* c = static_cast<GameItemClothes*>(item);
            if (c->OccupiedSlots.empty() || c->SkinMaterials.empty()) return "slots and colours";
            // Clothes that only change the material do without a mesh; others need one with at
            // least one piece.
            return c->OnlyChangeMat || (c->SkinMesh && !c->SkinMesh->Pieces().empty()) ? "" : "mesh";
        }
        case ItemsTypes::Accessory: {
            auto* a = static_cast<GameItemAccessory*>(item);
            return !a->OccupiedSlots.empty() && a->ModelPrefab.Get() ? "" : "model";
        }
        case ItemsTypes::Pack: {
            auto* p = static_cast<GameItemPack*>(item);
            // An empty pack and a pack with one entry that resolves to nothing are both reported
            // the same way.
            if (p->PackedItems.empty()) return "contents";
            for (const auto& packed : p->PackedItems)
                if (!packed.Get()) return "contents";
            return "";
        }
        case ItemsTypes::PowerUp:
            // The type covers more than the player changer, so the class is tested here; other
            // power-ups need nothing further.
            if (auto* changer = dynamic_cast<GameItemPlayerChanger*>(item))
                return changer->NewPlayerPrefab.Get() ? "" : "template";
            return "";
        // Abilities and bonuses get no check of their own here beyond icon and name.
        default: return "";
    }
}

TEST_F(CatalogueInCity, EveryItemIsKnownOnceByANonZeroIdWithItsIconAndWhatItsKindNeeds) {
    auto* catalogue = Game::Items::ItemsManager::Instance();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(catalogue->inited);
    std::set<int32_t> authored;
    std::set<ItemsTypes> kinds;
    int32_t divisions = 0;
    // Walks the items placed under the catalogue's object and compares them with what the
    // catalogue has registered by ID.
    for (GameItem* item : catalogue->GetGameObject()->GetComponentsInChildren<GameItem>(false)) {
        EXPECT_NE(item->ID, 0) << item->GetGameObject()->Name();
        EXPECT_TRUE(authored.insert(item->ID).second) << "ID " << item->ID << " twice";
        // An authored clash would have moved the item to its object identifier.
        EXPECT_LT(item->ID, 1000) << item->GetGameObject()->Name();
        // Looking the ID up must lead back to this very item, not to another one registered under
        // the same number.
        EXPECT_EQ(catalogue->GetItem(item->ID), item);
        EXPECT_EQ(Missing(item), "") << item->GetGameObject()->Name();
        // Divisions are kept out of the kinds, otherwise a heading's type could stand in for a
        // kind that has no item.
        if (item->ShopVariables.isDivision) ++divisions;
        else kinds.insert(item->Type);
    }
    // Each placed item was found by its ID above, so equal sizes mean nothing else is registered.
    EXPECT_EQ(catalogue->Items.size(), authored.size());
    EXPECT_GE(divisions, 5);
    for (ItemsTypes kind : {ItemsTypes::Weapon, ItemsTypes::PatronContainer, ItemsTypes::Clothes, ItemsTypes::Accessory,
                            ItemsTypes::Ability, ItemsTypes::Pack, ItemsTypes::Bonus, ItemsTypes::PowerUp})
        EXPECT_TRUE(kinds.contains(kind)) << "kind " << int32_t(kind);

    // An ammunition pack for every kind, recolouring and reshaping clothes, and the changer.
    std::set<Game::Weapons::AmmoTypes> ammo;
    bool recolours = false, reshapes = false, changer = false;
    for (const auto& [id, handle] : catalogue->Items) {
        GameItem* item = handle.Get();
        if (auto* a = dynamic_cast<Game::Items::GameItemAmmo*>(item)) ammo.insert(a->AmmoType);
        // Each garment sets one of the two flags, so both are true only when the catalogue holds
        // clothes of both sorts.
        if (auto* c = dynamic_cast<Game::Items::GameItemClothes*>(item))
            (c->OnlyChangeMat ? recolours : reshapes) = true;
        changer = changer || dynamic_cast<Game::Items::GameItemPlayerChanger*>(item);
    }
    // The set drops repeats: two packs for the same ammunition count once, and ten different kinds
    // are needed.
    EXPECT_EQ(ammo.size(), 10u);
    EXPECT_TRUE(recolours && reshapes && changer);
    // Every weapon of the hero's slots but his fists is sold.
    const auto* holder = engine::Templates::Get(Content::PlayerBody::kTemplateName)
                             .Get()->GetComponent<Game::Weapons::WeaponController>();
    int32_t weapons = 0;
    // Counts by type alone, without looking at isDivision, so a division with the type Weapon
    // would raise the number.
    for (const auto& [id, handle] : catalogue->Items) weapons += handle.Get()->Type == ItemsTypes::Weapon;
    // One slot is taken off for the fists. The numbers are compared, not the weapons, so a new
    // slot needs a new weapon item.
    EXPECT_EQ(weapons, int32_t(holder->WeaponSet.Slots.size()) - 1);
}

TEST_F(CatalogueInCity, TheWeaponLyingInTheStreetIsTheCataloguesPistol) {
    auto* pickups = Game::PickUps::PickUpManager::Existing();
    ASSERT_NE(pickups, nullptr);
    const Game::PickUps::WeaponPickup* gun = nullptr;
    // With several weapon pickups in the scene, the last one in the list is the one examined.
    for (const auto& p : pickups->Pickups)
        if (auto* w = dynamic_cast<Game::PickUps::WeaponPickup*>(p.Get())) gun = w;
    ASSERT_NE(gun, nullptr);
    // Goes from the pickup's stored ID through the catalogue to the weapon. An unknown ID or an
    // item of another class ends at the assertion below.
    auto* item = dynamic_cast<Game::Items::GameItemWeapon*>(Game::Items::ItemsManager::Instance()->GetItem(gun->GameItemWeaponId));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Weapon.Get(), nullptr);
    EXPECT_EQ(item->Weapon.Get()->GetGameObject()->Name(), "Pistol");
}

TEST_F(CatalogueInCity, TheExchangeSellsMoneyForGemsAtOnceWithoutLimit) {
    ShopManager* shop = ShopManager::Instance();
    ASSERT_NE(shop, nullptr);
    Game::Items::GameItemBonus* exchange = shop->ExchangeItem.Get();
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(exchange->ID, CatalogueContent::kMoneyBonusID);
    EXPECT_EQ(exchange->BonusType, Game::Items::BonusTypes::Money);
    EXPECT_GT(exchange->BonusValue, 0);
    // The price is in gems while the bonus pays out money, which is what makes this an exchange.
    EXPECT_TRUE(exchange->ShopVariables.gemPrice);
    EXPECT_TRUE(exchange->ShopVariables.InstantEquip);
    // Zero stands for no limit on the amount, not for none to be had.
    EXPECT_EQ(exchange->ShopVariables.MaxAmount, 0);
}

TEST_F(CatalogueInCity, ANewGamesHeroOwnsAndUsesTheFivePowersHisTemplateLacks) {
    // The template switches none on.
    GameObject* original = engine::Templates::Get(Content::PlayerBody::kTemplateName).Get();
    const auto* bare = original->GetComponent<Game::Character::AnimationController>();
    // Fails if even one power is on. With the template known to be bare, whatever the hero in the
    // scene has must have been given to him at the start.
    EXPECT_FALSE(bare->UseSuperFly || bare->useRope || bare->EnableClimbWalls || bare->useSuperheroLandings);
    // The kick is a component of its own that is switched on, while the other four powers are
    // flags on the animation controller.
    EXPECT_FALSE(original->GetComponentInChildren<Game::Character::SuperKick>(true)->Enabled());

    GameObject* body = human_->GetGameObject();
    const auto* c = body->GetComponent<Game::Character::AnimationController>();
    EXPECT_TRUE(c->UseSuperFly && c->useRope && c->EnableClimbWalls && c->useSuperheroLandings);
    EXPECT_TRUE(body->GetComponentInChildren<Game::Character::SuperKick>(true)->Enabled());
    auto* catalogue = Game::Items::ItemsManager::Instance();
    // In their slots, so the stored loadout brings them back at the next start.
    const auto& loadout = Game::Shop::PlayerStoreProfile::CurrentLoadout;
    // The whole array is compared, so the order counts: flying in slot 0, the rope in slot 1, the
    // kick in slot 2.
    EXPECT_EQ(loadout.ActiveSuperpowers,
              (std::array<int32_t, 3>{CatalogueContent::kFlyID, CatalogueContent::kRopeID, CatalogueContent::kSuperKickID}));
    EXPECT_EQ(loadout.PasiveSuperpowers[0], CatalogueContent::kSuperLandingID);
    EXPECT_EQ(loadout.PasiveSuperpowers[1], CatalogueContent::kWallClimbID);
    // The powers with a button take the active slots.
    const struct {
        // A null button marks a passive power. It sets the expected IsActive below and also ends
        // that power's checks before the button is looked up.
        int32_t id;
        const char* button;
    } powers[] = {{CatalogueContent::kFlyID, "Fly"},
                  {CatalogueContent::kRopeID, "ShootRope"},
                  {CatalogueContent::kSuperKickID, "SuperKick"},
                  {CatalogueContent::kSuperLandingID, nullptr},
                  {CatalogueContent::kWallClimbID, nullptr}};
    for (const auto& p : powers) {
        GameItem* item = catalogue->GetItem(p.id);
        // Has to stop the test on a wrong class, because the cast for IsActive below is unchecked.
        ASSERT_NE(dynamic_cast<Game::Items::GameItemAbility*>(item), nullptr) << p.id;
        EXPECT_TRUE(ShopManager::BoughtAlredy(item)) << p.id;
        EXPECT_EQ(static_cast<Game::Items::GameItemAbility*>(item)->IsActive, p.button != nullptr) << p.id;
        if (!p.button) continue;
        // Each of the three classes keeps its button in a field of its own. An item that is none
        // of them leaves this null and fails the assertion.
        GameObject* button = nullptr;
        if (auto* fly = dynamic_cast<Game::Items::GameItemFly*>(item)) button = fly->FlyButton.Get();
        if (auto* rope = dynamic_cast<Game::Items::GameItemRope*>(item)) button = rope->ShotRopeButton.Get();
        if (auto* kick = dynamic_cast<Game::Items::GameItemSuperKick*>(item)) button = kick->KickButton.Get();
        ASSERT_NE(button, nullptr) << p.id;
        EXPECT_EQ(button->Name(), p.button);
        // The kick's button waits for a target; the others show while their power is on.
        if (p.id != CatalogueContent::kSuperKickID) {
            EXPECT_TRUE(button->ActiveSelf()) << p.button;
        }
    }
}

TEST_F(CatalogueInCityAfterAStart, NoPowerIsGivenAgainAndTheButtonsOfPowersNotOnAreHidden) {
    const auto* c = human_->GetGameObject()->GetComponent<Game::Character::AnimationController>();
    // The flags stay as the template has them, although the hero is the same as in the test above.
    EXPECT_FALSE(c->UseSuperFly || c->useRope || c->EnableClimbWalls);
    auto* catalogue = Game::Items::ItemsManager::Instance();
    auto* fly = dynamic_cast<Game::Items::GameItemFly*>(catalogue->GetItem(CatalogueContent::kFlyID));
    auto* rope = dynamic_cast<Game::Items::GameItemRope*>(catalogue->GetItem(CatalogueContent::kRopeID));
    // Both items are dereferenced below, so a missing one must end the test here.
    ASSERT_TRUE(fly && rope);
    EXPECT_FALSE(ShopManager::BoughtAlredy(fly));
    // The button must be assigned even while the power is off; it is its active state that hides
    // it.
    EXPECT_FALSE(fly->FlyButton.Get()->ActiveSelf());
    EXPECT_FALSE(rope->ShotRopeButton.Get()->ActiveSelf());
}

}  // namespace

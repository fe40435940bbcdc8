// Building the catalogue, the kinds' rules and the power-ups' timing.
#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/combat/MeleeWeapon.h"
#include "game/economy/GameItemAbility.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/GameItemBonus.h"
#include "game/economy/GameItemPowerUp.h"
#include "game/economy/GameItemSkin.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/ShopManager.h"
#include "game/player/AnimationController.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerManager.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::Items;
using Game::Shop::ShopManager;

namespace {

// Counts its Init calls, which lets a test tell an item that was initialised once from one that
// was skipped or initialised again.
class CountingItem : public GameItem {
public:
    int inits = 0;
    void Init() override { ++inits; }
};

class ItemCatalogueTest : public coretest::CoreTest {
protected:
    engine::GameObject* root = nullptr;
    ItemsManager* manager = nullptr;

    // The manager sits on the root but is not initialised here: tests add their items first and
    // call Init themselves where they need the catalogue.
    void SetUp() override {
        CoreTest::SetUp();
        root = engine::GameObject::Create("Items");
        manager = root->AddComponent<ItemsManager>();
    }
    // Items go below the manager's object unless a parent is given, as that is the tree the
    // catalogue is built from. The ID is set right after the component is added, before a test
    // calls Init.
    template <typename T>
    T* Item(int32_t id, const std::string& name, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent((parent ? parent : root)->GetTransform(), false);
        T* item = go->AddComponent<T>();
        item->ID = id;
        return item;
    }
};

TEST_F(ItemCatalogueTest, DuplicateIdsTakeTheObjectIdentifierAndInactiveItemsStayOut) {
    auto* first = Item<CountingItem>(5, "First");
    // Nested below the first item, so the catalogue has to look deeper than the root's direct
    // children. It claims the same ID 5 and comes later in the tree, so it is the one that must
    // change.
    auto* second = Item<CountingItem>(5, "Second", first->GetGameObject());
    auto* hidden = Item<CountingItem>(-7, "Hidden");
    hidden->GetGameObject()->SetActive(false);

    manager->Init();
    manager->Init();  // builds once

    EXPECT_EQ(manager->GetItem(5), first);
    // The replacement is written back into the item's ID field, so code holding the old number 5
    // would find the first item instead.
    EXPECT_EQ(second->ID, second->GetGameObject()->GetInstanceID());
    EXPECT_EQ(manager->GetItem(second->ID), second);
    EXPECT_EQ(manager->GetItem(hidden->ID), nullptr);
    // ID 0 names no item; the lookup returns null instead of failing.
    EXPECT_EQ(manager->GetItem(0), nullptr);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(hidden->inits, 0);
    EXPECT_EQ(ItemsManager::Instance(), manager);
}

TEST_F(ItemCatalogueTest, AnItemWhoseIdStillClashesIsLeftOutButInitialised) {
    auto* first = Item<CountingItem>(5, "First");
    auto* clash = Item<CountingItem>(0, "Clash");
    // The clash now wants 5, which the first item holds. Its fallback is its object's instance ID,
    // and the squatter below claims that number, so both choices are taken.
    clash->ID = first->ID;
    // A third one already holds the clashing item's identifier.
    auto* squatter = Item<CountingItem>(clash->GetGameObject()->GetInstanceID(), "Squatter");
    // Moved to the front so that it is visited before the clashing item and owns the number by
    // then. Visited later, it would leave the number free for the clash and the case would not
    // arise.
    squatter->GetTransform()->SetSiblingIndex(0);

    manager->Init();

    EXPECT_EQ(manager->GetItem(5), first);
    EXPECT_EQ(manager->GetItem(clash->GetGameObject()->GetInstanceID()), squatter);
    // The two entries are the first item and the squatter. The clash is absent from the catalogue,
    // yet its Init still runs.
    EXPECT_EQ(manager->Items.size(), 2u);
    EXPECT_EQ(clash->inits, 1);
}

TEST_F(ItemCatalogueTest, WeaponMaximaGrowAndDamageIsCappedAt300) {
    // These are static and keep values from earlier tests, so they are reset before the catalogue
    // is built.
    GameItemWeapon::maxDamage = GameItemWeapon::minAttackDelay = 0;
    // The expected maximum comes from the second row, 500 cut to 300. The expected delay is the
    // smallest, 0.2, so the starting 0 must not count as a delay, or it would stay the minimum.
    const struct { float damage, delay; } weapons[] = {{40, 0.5f}, {500, 0.8f}, {10, 0.2f}};
    int32_t id = 1;
    for (const auto& w : weapons) {
        auto* weapon = engine::GameObject::Create("Gun")->AddComponent<Game::Weapons::MeleeWeapon>();
        weapon->Damage = w.damage;
        weapon->AttackDelay = w.delay;
        Item<GameItemWeapon>(id++, "GunItem")->Weapon = weapon;
    }
    manager->Init();
    EXPECT_FLOAT_EQ(GameItemWeapon::maxDamage, 300);
    EXPECT_FLOAT_EQ(GameItemWeapon::minAttackDelay, 0.2f);
}

TEST_F(ItemCatalogueTest, MoneyBonusFitsUnderTheMoneyMaximum) {
    engine::GameObject::Create("PlayerInfoManager")->AddComponent<Game::GlobalComponent::PlayerInfoManager>();
    // Gives the new manager a frame to start before the money is set.
    Frame();
    auto* money = Item<GameItemBonus>(1, "Money");
    money->BonusValue = 1000;
    auto* slot = Item<GameItemBonus>(2, "Slot");
    slot->BonusType = BonusTypes::WeaponSlot;

    using Game::GlobalComponent::PlayerInfoManager;
    // 2146999000 + 1000 = 2147000000 still fits, and one coin more does not. The limit lies below
    // the 32-bit maximum of 2147483647, so the sum itself does not overflow here.
    PlayerInfoManager::SetMoney(2146999000);
    EXPECT_TRUE(money->CanBeBought());
    PlayerInfoManager::SetMoney(2146999001);
    EXPECT_FALSE(money->CanBeBought());
    // The weapon slot adds no money, so the balance that blocks the money bonus does not block it.
    EXPECT_TRUE(slot->CanBeBought());
}

TEST_F(ItemCatalogueTest, KindsMatchTheirParameters) {
    auto* bonus = Item<GameItemBonus>(1, "Money");
    bonus->BonusValue = 500;
    auto* ammo = Item<GameItemAmmo>(2, "Ammo");
    ammo->AmmoType = Game::Weapons::AmmoTypes(2);
    auto* pack = Item<GameItemPack>(3, "Pack");
    auto* hat = Item<GameItemAccessory>(4, "Hat");
    hat->ModelPrefab = engine::GameObject::Create("HatModel");

    // A bonus matches on its type alone or on type plus an equal value; an empty list or a third
    // parameter never matches. The packs are compared by the address of their list: both lists are
    // empty, yet the freshly allocated one does not match. std::as_const matters because std::any
    // keeps the exact pointer type.
    const struct {
        const GameItem* item;
        std::vector<std::any> parameters;
        bool same;
    } cases[] = {
        {bonus, {BonusTypes::Money}, true},
        {bonus, {BonusTypes::Money, int32_t(500)}, true},
        {bonus, {BonusTypes::Money, int32_t(100)}, false},
        {bonus, {BonusTypes::WeaponSlot}, false},
        {bonus, {}, false},
        {bonus, {BonusTypes::Money, int32_t(500), int32_t(1)}, false},
        {ammo, {Game::Weapons::AmmoTypes(2)}, true},
        {ammo, {int32_t(1)}, false},
        {pack, {&std::as_const(pack->PackedItems)}, true},
        {pack, {static_cast<const std::vector<engine::Handle<GameItem>>*>(new std::vector<engine::Handle<GameItem>>())}, false},
        {hat, {hat->ModelPrefab}, true},
        {hat, {engine::Handle<engine::GameObject>()}, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(c.item->SameParametrWithOther(c.parameters), c.same) << "row " << row;
        ++row;
    }
    // Row 9, counted from 0, owns the vector allocated in the table. Adding or removing a row
    // above it means changing this index: row 8 holds the address of the pack's own list, and a
    // row of another type would make any_cast throw.
    delete std::any_cast<const std::vector<engine::Handle<GameItem>>*>(cases[9].parameters[0]);
}

class PowerUpTest : public ItemCatalogueTest {
protected:
    // Reads the raw stored text, prefix included, so the tests pin the saved format as well as the
    // number.
    static std::string Stored(const std::string& key) { return engine::PlayerPrefs::GetString("v1_3_" + key); }
};

TEST_F(PowerUpTest, RunsDownByThreeEveryThreeSecondsExceptWhileTheShopIsOpen) {
    auto* powerUp = Item<GameItemPowerUp>(40, "Speed");
    ShopManager::BoughtItemsCoins[40] = 2;
    ShopManager::biLoaded = true;
    powerUp->OnBuy();
    EXPECT_EQ(powerUp->RemainingDuration, 120);
    EXPECT_EQ(Stored("duration40"), R"({"$content":120,"$type":"System.Int32"})");

    powerUp->Activate();
    ASSERT_EQ(GameItemPowerUp::ActivePowerUps.size(), 1u);
    // The time left moves in blocks of 3 s: after 149 steps of 0.02 s nothing has changed yet, and
    // the next two steps cross the mark and take 3 off at once.
    FixedSteps(149);  // 2.98 s
    EXPECT_EQ(powerUp->RemainingDuration, 120);
    FixedSteps(2);  // 3 s, give or take the float sum of the steps
    EXPECT_EQ(powerUp->RemainingDuration, 117);
    EXPECT_EQ(Stored("duration40"), R"({"$content":117,"$type":"System.Int32"})");

    ShopManager::ShopOpeningEvent();
    // 600 steps are 12 s, enough for four blocks, so an unchanged 117 shows that the countdown
    // stands still.
    FixedSteps(600);
    EXPECT_EQ(powerUp->RemainingDuration, 117);
    ShopManager::ShopCloseningEvent();

    // 117 s left need 39 blocks of 150 steps; the fortieth is spare, and the result must stay at 0
    // and not go below it.
    FixedSteps(150 * 40);
    EXPECT_EQ(powerUp->RemainingDuration, 0);
    EXPECT_FALSE(powerUp->isActive);
    EXPECT_TRUE(GameItemPowerUp::ActivePowerUps.empty());
    EXPECT_EQ(Stored("duration40"), R"({"$content":0,"$type":"System.Int32"})");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("v1_3_cdStart40"));

    // An owned one reads its time back when the shop shows it.
    auto* again = Item<GameItemPowerUp>(40, "SpeedAgain");
    again->UpdateItem();
    EXPECT_EQ(again->RemainingDuration, 0);
    EXPECT_EQ(again->cdStartTime, powerUp->cdStartTime);
    EXPECT_FALSE(again->CanBeEquiped());
}

TEST_F(PowerUpTest, ActivatingASecondPlayerChangerEndsTheFirst) {
    auto* giant = Item<GameItemPlayerChanger>(41, "Giant");
    auto* robot = Item<GameItemPlayerChanger>(42, "Robot");
    giant->RemainingDuration = robot->RemainingDuration = 60;
    giant->Activate();
    robot->Activate();
    EXPECT_FALSE(giant->isActive);
    EXPECT_TRUE(robot->isActive);
    // The giant must leave the shared list as well as lose its flag, or both would go on running
    // down.
    ASSERT_EQ(GameItemPowerUp::ActivePowerUps.size(), 1u);
    EXPECT_EQ(GameItemPowerUp::ActivePowerUps[0].Get(), robot);
}

TEST_F(ItemCatalogueTest, PowersSwitchTheirOwnFlagOfThePlayerController) {
    auto* players = engine::GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
    auto* body = engine::GameObject::Create("Player");
    // The controller stays inactive: the powers just set fields on it, and the test reads those
    // fields directly.
    body->SetActive(false);
    auto* controller = body->AddComponent<Game::Character::AnimationController>();
    players->DefaulAnimationController = controller;
    auto* button = engine::GameObject::Create("FlyButton");
    button->SetActive(false);

    auto* fly = Item<GameItemFly>(60, "Fly");
    fly->FlyButton = button;
    auto* armour = Item<GameItemFly>(61, "FlyArmour");
    // With both protections set, this item is expected to switch the explosion flag and leave the
    // collision flag alone. The shield below has collision alone and gets that one, so explosion
    // takes precedence.
    armour->ExplosionInvulnerInFly = armour->CollisionInvulnerInFly = true;
    auto* shield = Item<GameItemFly>(62, "FlyShield");
    shield->CollisionInvulnerInFly = true;
    auto* rope = Item<GameItemRope>(63, "Rope");
    auto* flyingRope = Item<GameItemRope>(64, "FlyingRope");
    flyingRope->UseInFly = true;
    auto* climb = Item<GameItemWallClimb>(65, "Climb");

    const struct {
        GameItemAbility* power;
        bool Game::Character::AnimationController::*flag;
    } cases[] = {
        {fly, &Game::Character::AnimationController::UseSuperFly},
        {armour, &Game::Character::AnimationController::RDExpInvulOnFly},
        {shield, &Game::Character::AnimationController::RDCollInvulOnFly},
        {rope, &Game::Character::AnimationController::useRope},
        {flyingRope, &Game::Character::AnimationController::UseRopeWhileFlying},
        {climb, &Game::Character::AnimationController::EnableClimbWalls},
    };
    // Returns the flags in table order, so position i belongs to the power in row i.
    const auto flags = [&] {
        std::vector<bool> on;
        for (const auto& c : cases) on.push_back(controller->*c.flag);
        return on;
    };
    // One power is on at a time. Disabling it before the next row restores the all-off state that
    // the next comparison depends on.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].power->GetGameObject()->Name());
        cases[i].power->Enable();
        std::vector<bool> expected(std::size(cases), false);
        expected[i] = true;
        EXPECT_EQ(flags(), expected) << "only its own flag";
        // Row 0 is the one power that was given a button, so the button must stay hidden for the
        // others, the two other flying items included.
        EXPECT_EQ(button->ActiveSelf(), i == 0);
        cases[i].power->Disable();
        EXPECT_EQ(flags(), std::vector<bool>(std::size(cases), false));
        EXPECT_FALSE(button->ActiveSelf());
    }
    // The powers belong to the default model.
    EXPECT_TRUE(fly->CanBeEquiped());
    // With another entity as the current player the default model is no longer in use, and the
    // same power is refused.
    players->Player = engine::GameObject::Create("Robot")->AddComponent<Game::Character::HitEntity>();
    EXPECT_FALSE(fly->CanBeEquiped());
}

}  // namespace

// The shop's rules on a small catalogue and screen: prices, availability, grants, the
// exchange, and video trials on a fake platform clock.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/GameItemBonus.h"
#include "game/economy/GameItemPowerUp.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/SalesManager.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopLinks.h"
#include "game/economy/ShopManager.h"
#include "game/platform/SDKManager.h"
#include "game/platform/ZintuSDK/DesktopSdkStandIn.h"
#include "game/platform/ZintuSDK/SDK.h"
#include "tests/game/economy/ShopFixture.h"

using namespace shoptest;

namespace {

using ShopRulesTest = shoptest::ShopTest;

// Sales are percentages off, and the result is cut down to a whole number, not rounded: 35 less
// 10% is 31.5 and becomes 31, 25 less 10% is 22.5 and becomes 22, 7 less 30% is 4.9 and becomes 4.
TEST_F(ShopRulesTest, TheChargedPriceIsTheShownPrice) {
    auto* gun = Item(11, 35);
    auto* knife = Item(12, 25);
    auto* hat = Item(13, 7, true);
    OpenShop();
    SalesManager::currentSales = {{11, 10}, {12, 10}, {13, 30}};
    const struct { GameItem* item; int32_t shown, balance; bool gems; } cases[] = {
        {gun, 31, 31, false}, {knife, 22, 22, false}, {hat, 4, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->ShopVariables.Name);
        EXPECT_EQ(ShopManager::SalePrice(c.item), c.shown);
        (c.gems ? PlayerInfoManager::SetGems : PlayerInfoManager::SetMoney)(c.balance - 1);
        // One short of the price must be refused and the exact price accepted. Buying with the
        // exact price then has to leave 0, which ties the check and the charge to the same figure.
        EXPECT_FALSE(shop->EnoughMoneyToBuyItem(c.item));
        (c.gems ? PlayerInfoManager::SetGems : PlayerInfoManager::SetMoney)(c.balance);
        EXPECT_TRUE(shop->EnoughMoneyToBuyItem(c.item));
        shop->Buy(c.item);
        EXPECT_EQ(c.gems ? PlayerInfoManager::Gems() : PlayerInfoManager::Money(), 0) << "charged what was shown";
        EXPECT_TRUE(ShopManager::BoughtAlredy(c.item));
    }
    // 31 + 22 in money, kept as a negative sum. The 4 gems are not part of it.
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -53);
    EXPECT_EQ(ShopManager::BoughtItemsGems, (std::map<int32_t, int32_t>{{13, 1}}));
}

TEST_F(ShopRulesTest, AvailabilityByStockLimitLevelAndKind) {
    auto* ammo = Item(21, 5, false, 10, 1);
    auto* unlimited = Item(22, 5, false, 0, 50);
    auto* single = Item(23, 5);
    auto* gemStack = Item(24, 5, true, 3, 1);
    auto* levelled = Item(25, 5);
    levelled->ShopVariables.playerLvl = 3;
    OpenShop();
    for (int i = 0; i < 8; ++i) shop->Give(ItemGainType::Shop, ammo, true);
    EXPECT_TRUE(shop->ItemAvailableForBuy(ammo)) << "8 held";
    shop->Give(ItemGainType::Shop, ammo, true);
    EXPECT_FALSE(shop->ItemAvailableForBuy(ammo)) << "9 held: one more would reach the limit";
    // A maximum of 0 switches the limit off: five grants of 50 make 250, and the item can still be
    // bought.
    for (int i = 0; i < 5; ++i) shop->Give(ItemGainType::Shop, unlimited, true);
    EXPECT_TRUE(shop->ItemAvailableForBuy(unlimited));
    // A single item does not follow the stack rule: 0 + 1 already reaches its limit of 1, yet it
    // can be bought until one is owned.
    EXPECT_TRUE(shop->ItemAvailableForBuy(single));
    shop->Give(ItemGainType::Shop, single, true);
    EXPECT_FALSE(shop->ItemAvailableForBuy(single));
    // The gem table holds the stock of a gem-priced item.
    ShopManager::BoughtItemsCoins[24] = 0;
    shop->Give(ItemGainType::Shop, gemStack, true);
    // With 1 held, one more makes 2, under the limit of 3; after the next grant one more would
    // reach it. The 0 planted in the coin table must play no part.
    EXPECT_TRUE(shop->ItemAvailableForBuy(gemStack));
    shop->Give(ItemGainType::Shop, gemStack, true);
    EXPECT_FALSE(shop->ItemAvailableForBuy(gemStack));
    // None is owned, but level 1 is below the required 3. Reaching exactly 3 is enough.
    EXPECT_FALSE(shop->ItemAvailableForBuy(levelled));
    PlayerInfoManager::SetLevel(3);
    EXPECT_TRUE(shop->ItemAvailableForBuy(levelled));
    auto* money = Item<GameItemBonus>(26, 5);
    money->BonusValue = 1000;
    // With the balance at its top, the bonus of 1000 has no room.
    PlayerInfoManager::SetMoney(PlayerInfoManager::MoneyMaxValue);
    EXPECT_FALSE(shop->ItemAvailableForBuy(money)) << "the kind's own rule decides last";
}

TEST_F(ShopRulesTest, GrantsStackOnceOwnedAndASecondSingleOnePaysItsValue) {
    auto* hat = Item(31, 100);
    hat->ItemCost = 70;
    auto* ammo = Item(32, 5, false, 0, 30);
    OpenShop();
    ShopManager::BoughtItemsTry[31] = 1;
    // Start time first, then length: a trial of 10 seconds from 100, planted by hand so that the
    // first grant has one to remove.
    ShopManager::BoughtItemsTryTime[31] = {100, 10};
    shop->Give(ItemGainType::Task, hat, false);
    EXPECT_TRUE(ShopManager::BoughtItemsTry.empty()) << "a grant ends the trial";
    // The hat is a single item and already owned, so its stock stays at 1 and the grant pays the
    // ItemCost of 70, not the price of 100. The ammunition has no limit and adds up: 30 + 30 = 60.
    shop->Give(ItemGainType::Task, hat, false);
    shop->Give(ItemGainType::NPCDrop, ammo, false);
    shop->Give(ItemGainType::NPCDrop, ammo, false);
    EXPECT_EQ(ShopManager::BoughtItemsCoins, (std::map<int32_t, int32_t>{{31, 1}, {32, 60}}));
    EXPECT_EQ(PlayerInfoManager::Money(), 70);
    // Stored at once.
    ShopManager::LoadBI();
    EXPECT_EQ(ShopManager::BoughtItemsCoins, (std::map<int32_t, int32_t>{{31, 1}, {32, 60}}));
}

TEST_F(ShopRulesTest, StockIsWrittenAndReadInTheTableOfTheItemsOwnPriceKind) {
    auto* gemAmmo = Item<GameItemAmmo>(41, 2, true, 0, 20);
    OpenShop();
    // The id is looked up to choose the table, so 41 goes to the gem table, while an unknown id
    // falls back to the coin table. Reading and deleting take the price kind from the caller
    // instead.
    ShopManager::SetBIValue(41, 55);
    ShopManager::SetBIValue(999, 7);  // not in the catalogue
    EXPECT_EQ(ShopManager::GetBIValue(41, gemAmmo->ShopVariables.gemPrice), 55);
    EXPECT_TRUE(ShopManager::BoughtAlredy(gemAmmo));
    EXPECT_EQ(ShopManager::BoughtItemsCoins, (std::map<int32_t, int32_t>{{999, 7}}));
    shop->Give(ItemGainType::Shop, gemAmmo, true);
    // 55 plus one stack of 20.
    EXPECT_EQ(ShopManager::GetBIValue(41, true), 75);
    ShopManager::DeleteFromBI(41, true);
    EXPECT_FALSE(ShopManager::BoughtAlredy(gemAmmo));
}

TEST_F(ShopRulesTest, ANewGameInTheSameRunOwnsNothing) {
    auto* hat = Item(51, 10);
    OpenShop();
    shop->Give(ItemGainType::Shop, hat, true);
    ShopManager::ClearBI(false);
    EXPECT_FALSE(ShopManager::BoughtAlredy(hat)) << "the next read rebuilds from the cleared store";
    shop->Give(ItemGainType::Shop, hat, true);
    ShopManager::BoughtItemsCoins[52] = 3;  // left in memory only
    // Loading replaces the table instead of adding to it, so item 52, which was not stored,
    // disappears.
    ShopManager::LoadBI();
    EXPECT_EQ(ShopManager::BoughtItemsCoins, (std::map<int32_t, int32_t>{{51, 1}}));
}

TEST_F(ShopRulesTest, TheExchangeCoversMissingMoneyInWholeHundreds) {
    auto* car = Item(61, 350);
    auto* exchange = Item<GameItemBonus>(62, 0, true, 0, 1);
    OpenShop();
    shop->ExchangeItem = exchange;
    shop->SelectItem(Entry(car));
    PlayerInfoManager::SetMoney(100);
    PlayerInfoManager::SetGems(2);
    // 350 - 100 leaves 250 missing, rounded up to 300. At 100 for a gem that costs 3 gems, one
    // more than the 2 held.
    shop->OpenExchangePanel();
    EXPECT_FALSE(links->ExchangePanel->ActiveSelf()) << "2 gems are too few";
    PlayerInfoManager::SetGems(5);
    shop->OpenExchangePanel();
    EXPECT_TRUE(links->ExchangePanel->ActiveSelf());
    // The message names the exact 250 missing, while the offer shows the rounded 300 and its 3
    // gems.
    EXPECT_EQ(Text(links->NeedMoneyText), "购买这件商品还需要250金钱");
    EXPECT_EQ(Text(links->MoneyText), "300");
    EXPECT_EQ(Text(links->GemText), "3");
    // Takes 3 of the 5 gems, sets the bonus to 300 and goes on to buy the selected car, since 100
    // + 300 covers 350.
    shop->Exchange();
    EXPECT_EQ(PlayerInfoManager::Gems(), 2);
    EXPECT_EQ(exchange->BonusValue, 300);
    EXPECT_TRUE(ShopManager::BoughtAlredy(car));
    shop->CloseExchangePanel();
    EXPECT_FALSE(links->ExchangePanel->ActiveSelf());
}

TEST_F(ShopRulesTest, AFreeItemIsGivenWhenSelectedAndTheScreenFollowsTheSelection) {
    auto* gift = Item(71, 0);
    auto* gun = Item(72, 500);
    OpenShop();
    shop->SelectItem(Entry(gift));
    EXPECT_TRUE(ShopManager::BoughtAlredy(gift));
    PlayerInfoManager::SetMoney(100);
    // 100 is less than 500, so the exchange button takes the place of the buy button, even though
    // no gems are held.
    shop->SelectItem(Entry(gun));
    EXPECT_TRUE(links->BuyPanel->ActiveSelf());
    EXPECT_FALSE(links->BuyButton->ActiveSelf());
    EXPECT_TRUE(links->OpenExchangeButton->ActiveSelf());
    EXPECT_EQ(Text(links->PriceText), "500");
    PlayerInfoManager::SetMoney(500);
    // Brings the buttons in line with the new balance without a new selection. 500 is exactly
    // enough.
    shop->UpdateInfo();
    EXPECT_TRUE(links->BuyButton->ActiveSelf());
    // Without an argument, the purchase is for the selected item.
    shop->Buy();
    EXPECT_FALSE(links->BuyPanel->ActiveSelf());
    EXPECT_TRUE(links->EquipButton->ActiveSelf());
}

TEST_F(ShopRulesTest, AVideoTrialGoesToTheItemTheVideoWasAskedFor) {
    auto* wings = Item(81, 900);
    auto* hat = Item(82, 900);
    OpenShop();
    Clock(1000);
    // A trial of 60 seconds with no day limit, which is why the count text stays blank.
    ShopItem* wingsEntry = Entry(wings, 60);
    shop->SelectItem(wingsEntry);
    EXPECT_TRUE(links->TryButton->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Text(links->TryButtonText), "试用");
    EXPECT_EQ(Text(links->TryCountText), "");
    // Asks for the video, whose answer stays held. The selection then moves to the hat, so a grant
    // that went by the current selection would reach the wrong item.
    shop->Try();
    shop->SelectItem(Entry(hat, 60, 3));
    EXPECT_EQ(Text(links->TryCountText), "今日剩余3次");
    EXPECT_TRUE(links->TryButton->Interactable());
    auto held = native->HeldProxies();
    // The first proxy is read next, so the test has to stop if none is held.
    ASSERT_EQ(held.size(), 1u);
    ASSERT_TRUE(native->Release(held[0], true, ""));
    // Gives the answer time to reach the shop before the tables are read.
    Frames(2);
    EXPECT_EQ(ShopManager::BoughtItemsTry, (std::map<int32_t, int32_t>{{81, 1}}));
    EXPECT_EQ(ShopManager::BoughtItemsTryTime.at(81).startTime, 1000u);
    // The clock still stands at the start time of 1000, so the full 60 seconds remain.
    EXPECT_EQ(ShopManager::CurTryTime(81), 60u);

    // A failed video changes nothing.
    shop->Try();
    // The wings' request has been answered, so the one proxy held now is the hat's.
    held = native->HeldProxies();
    ASSERT_EQ(held.size(), 1u);
    ASSERT_TRUE(native->Release(held[0], false, "no fill"));
    Frames(2);
    EXPECT_FALSE(ShopManager::BoughtItemsTry.contains(82));

    // On trial, the button equips.
    shop->SelectItem(wingsEntry);
    EXPECT_EQ(Text(links->TryButtonText), "装备");
}

TEST_F(ShopRulesTest, TrialWindowsLengthenOnlyForSingleItemsAndOwnedOnesPay) {
    auto* wings = Item(91, 900);
    auto* rockets = Item(92, 900, false, 0, 5);
    auto* owned = Item(93, 900);
    owned->ItemCost = 40;
    auto* untried = Item(94, 900);
    OpenShop();
    // These three get a trial of 30 seconds. The fourth item has no entry and so no trial
    // settings, and TryGive leaves it out of the tables.
    for (GameItem* item : std::vector<GameItem*>{wings, rockets, owned}) Entry(item, 30);
    Clock(500);
    // The wings are a single item, so a second trial adds time: 30 + 30 = 60 seconds. The rockets
    // stack, so a second trial adds pieces, 5 + 5 = 10, and the window stays at 30. The owned item
    // gets no trial and pays its ItemCost of 40.
    shop->TryGive(wings, true);
    shop->TryGive(wings, true);
    shop->TryGive(rockets, true);
    shop->TryGive(rockets, true);
    shop->Give(ItemGainType::Shop, owned, true);
    shop->TryGive(owned, true);
    shop->TryGive(untried, true);
    EXPECT_EQ(ShopManager::BoughtItemsTry, (std::map<int32_t, int32_t>{{91, 2}, {92, 10}}));
    EXPECT_EQ(ShopManager::BoughtItemsTryTime.at(91).ContinuedTime, 60u);
    EXPECT_EQ(ShopManager::BoughtItemsTryTime.at(92).ContinuedTime, 30u);
    EXPECT_EQ(PlayerInfoManager::Money(), 40);

    // The window runs from 500 to 560. At 560 no time is left, but the trial counts as over only
    // from 561. The time left then stays at 0, where a plain unsigned subtraction would wrap to a
    // huge number.
    const struct { uint64_t now; bool over; uint64_t left; } clock[] = {
        {500, false, 60}, {559, false, 1}, {560, false, 0}, {561, true, 0}};
    for (const auto& c : clock) {
        Clock(c.now);
        EXPECT_EQ(ShopManager::TryTimeOver(91), c.over) << c.now;
        EXPECT_EQ(ShopManager::CurTryTime(91), c.left) << c.now;
    }
    EXPECT_TRUE(ShopManager::TryTimeOver(94)) << "never on trial";
}

TEST_F(ShopRulesTest, AnExpiredTrialEndsWhenItsEntryIsShownAndARunningOneCountsDown) {
    auto* wings = Item(101, 900);
    auto* cape = Item(102, 900);
    OpenShop();
    Clock(100);
    // This entry supplies the trial length and is then hidden, so it is not active while the clock
    // jumps.
    Entry(wings, 10)->GetGameObject()->SetActive(false);
    ShopItem* capeEntry = Entry(cape, 5);
    capeEntry->GetGameObject()->SetActive(false);
    shop->TryGive(wings, true);
    shop->TryGive(cape, true);
    Clock(200);  // the game was closed meanwhile
    // The wings' window ended at 110. Switching on this new entry is what removes the trial; the
    // length still comes from the first entry's control.
    ShopItem* shown = Entry(wings);
    EXPECT_FALSE(shown->Trying);
    EXPECT_FALSE(ShopManager::BoughtItemsTry.contains(101));

    // The clock steps back to one second after the grant, which leaves 4 of the cape's 5 seconds.
    // At 200 this trial had run out too, but its entry was hidden then and did not end it.
    Clock(101);
    capeEntry->GetGameObject()->SetActive(true);
    EXPECT_TRUE(capeEntry->Trying);
    EXPECT_EQ(capeEntry->AllTime, 4);
    // 300 frames of 1/60 second make 5 seconds, longer than the 4 left, so the countdown ends the
    // trial while the entry is on screen.
    Frames(300, 1.0 / 60.0);
    EXPECT_FALSE(capeEntry->Trying);
    EXPECT_FALSE(ShopManager::BoughtItemsTry.contains(102));
}

TEST_F(ShopRulesTest, OpeningTheShopPausesEveryPowerUpAndClosingItHidesTheExchange) {
    // Two kinds of item are used because pausing has to reach both, not just the plain power-up.
    auto* speed = Item<GameItemPowerUp>(111, 10);
    auto* giant = Item<GameItemPlayerChanger>(112, 10);
    OpenShop();
    // OpenShop leaves this panel hidden, so it is shown by hand to give Disable something to hide.
    links->ExchangePanel->SetActive(true);
    shop->Enable();
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_TRUE(speed->Paused);
    EXPECT_TRUE(giant->Paused);
    shop->Disable();
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_FALSE(speed->Paused);
    EXPECT_FALSE(giant->Paused);
    EXPECT_FALSE(links->ExchangePanel->ActiveSelf());
}

}  // namespace

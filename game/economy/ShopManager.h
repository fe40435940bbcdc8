#pragma once
// The shop's rules: what the player owns and has on trial, prices with the day's sales,
// charging, granting from every source, the gems-for-money exchange and video trials.
// The ownership and trial tables are class-wide and outlive the shop object.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"
#include "game/economy/ItemGainType.h"
#include "game/economy/ShopIcons.h"

namespace Game::Items {
class GameItem;
class GameItemBonus;
}  // namespace Game::Items

namespace Game::Shop {

class ShopItem;
class ShopLinks;

class ShopManager : public engine::Behaviour {
public:
    // The time window of one trial, in seconds of the platform clock.
    struct ItemTimeLimit {
        uint64_t startTime = 0;
        uint64_t ContinuedTime = 0;
    };

    static constexpr std::string_view TryListLengthKey = "TryItemListLenghtKey_QOR";
    static constexpr std::string_view TryListKey = "TryItemListKey_QOR";
    static constexpr std::string_view TryListTimeKey = "TryItemListTimeKey_QOR";
    static constexpr std::string_view AlreadyOwnedOffer = "您已拥有此物品,试用物品将转换成金钱";
    static constexpr int32_t MoneyPerGem = 100;
    // Follows the item's shop name in the offer that ends a trial.
    static constexpr std::string_view TryTimeOverText = "试用时间已到!";

    // Raised when the shop screen opens and closes (power-ups pause meanwhile).
    static engine::Delegate<void()> ShopOpeningEvent;
    static engine::Delegate<void()> ShopCloseningEvent;

    // Item ID to amount held: items priced in money, items priced in gems, items on trial.
    static std::map<int32_t, int32_t> BoughtItemsCoins;
    static std::map<int32_t, int32_t> BoughtItemsGems;
    static std::map<int32_t, int32_t> BoughtItemsTry;
    static std::map<int32_t, ItemTimeLimit> BoughtItemsTryTime;

    bool ShowDebug = false;
    engine::Handle<ShopLinks> Links;
    Shop::ShopIcons ShopIcons;
    engine::Handle<ShopItem> currentItem;
    // A money bonus priced in gems; the exchange buys it.
    engine::Handle<Items::GameItemBonus> ExchangeItem;
    int32_t gems = 0;
    int32_t money = 0;
    bool inited = false;
    bool isOpen = false;
    engine::Delegate<void()> OnShopUpdateEvent;

    // The scene's shop, found by type on first use; none without one.
    static ShopManager* Instance();

    // Owned: a key of the table the item's own price kind selects. No item is never owned.
    static bool BoughtAlredy(const Items::GameItem* item);
    static bool BoughtAlredy(int32_t id);
    // New game: erases the stored array "BoughtItemsKeys" and, unless coinsOnly, "GemsBoughtItemsKeys".
    static void ClearBI(bool coinsOnly);
    // Amount held in the gem or the money table, 0 when absent; reads the stored tables when not yet read.
    static int32_t GetBIValue(int32_t id, bool inGems);
    // Sets the amount in the table the item's own price kind selects (money for an unknown ID), and stores.
    static void SetBIValue(int32_t id, int32_t amount);
    static void DeleteFromBI(int32_t id, bool fromGems);
    // Rebuilds both tables from the profile, so a new game in the same run starts from what is stored.
    static void LoadBI();
    static void SaveBI();
    // The stored tables have been read in this process.
    static bool biLoaded;

    // The price with the day's sale, truncated: shown, tested and charged.
    static int32_t SalePrice(const Items::GameItem* item);
    bool ItemAvailableForBuy(const Items::GameItem* item) const;
    bool EnoughMoneyToBuyItem(const Items::GameItem* item) const;
    bool ItemAvailableForEquip(const Items::GameItem* item) const;

    // Null buys the selected item.
    void Buy(Items::GameItem* item = nullptr);
    void Give(GlobalComponent::ItemGainType gainType, Items::GameItem* item, bool onBuy);
    void Equip() { Equip(nullptr, false); }
    void Equip(Items::GameItem* item, bool equipOnly);

    void Try();
    void TryGive(Items::GameItem* item, bool onBuy);
    static bool TryTimeOver(int32_t id);
    static uint64_t CurTryTime(int32_t id);
    void NotifyTryTimeOut(int32_t id);
    static void RemoveTryData(int32_t id);
    static void SaveTryItem();
    // Ends an item's trial: out of both trial tables and, for a weapon, out of every slot of
    // the default player's holder that holds it on trial. The number of slots emptied (a
    // locked set empties none).
    static int32_t ReturnTrialItem(const Items::GameItem* item);
    static void LoadTryItem();

    void OpenExchangePanel();
    void CloseExchangePanel();
    void Exchange();

    // The shop screen was shown / hidden.
    void Enable();
    void Disable();
    bool IsOpen() const { return isOpen; }

    void SelectItem(ShopItem* entry);
    void UpdateInfo();
    void SavePlayerInfo();

    // Reads the stored tables and trials; the sales and the shop's lists come with the screens.
    void Init();
    void Awake() override;
    // Puts the loadout on when the default model was not set up yet at Init.
    void Start() override;
    void OnDestroy() override;

private:
    // The stuff manager's Init and the power slots, which switch the default model's abilities.
    void EquipLoadout();
    bool equipPending = false;
    Items::GameItem* SelectedItem() const;
    void ManagerTryBtn(bool owned, bool equipped);
    static void ShowOffer(std::string_view message);
    static GlobalComponent::FoundByType<ShopManager> instance;
};

}  // namespace Game::Shop

/*
 * Runs purchases from Buy, which charges the sale price, through Give, which books the amount,
 * puts the item on where allowed and stores the tables. Try and TryGive take a similar path into
 * the trial tables once the billboard callback arrives. Ownership is the presence of an ID in a
 * table, whatever its amount. Selecting, giving, equipping and ending a trial lead to UpdateInfo,
 * which redraws the widgets and raises OnShopUpdateEvent for the rows. The ownership tables are
 * read from the profile on first need, while trials are read during Init.
 */
#include "game/economy/ShopManager.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/combat/WeaponController.h"
#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"
#include "game/economy/GameItem.h"
#include "game/economy/GameItemBonus.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/SalesManager.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopLinks.h"
#include "game/economy/StatsList.h"
#include "game/economy/StuffManager.h"
#include "game/economy/WeaponNameList.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/platform/SDKManager.h"
#include "game/player/PlayerAbilityManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/GarageManager.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;
using GlobalComponent::ItemGainType;
using GlobalComponent::PlayerInfoManager;
using Items::GameItem;

std::map<int32_t, int32_t> ShopManager::BoughtItemsCoins;
std::map<int32_t, int32_t> ShopManager::BoughtItemsGems;
std::map<int32_t, int32_t> ShopManager::BoughtItemsTry;
std::map<int32_t, ShopManager::ItemTimeLimit> ShopManager::BoughtItemsTryTime;
bool ShopManager::biLoaded = false;
engine::Delegate<void()> ShopManager::ShopOpeningEvent;
engine::Delegate<void()> ShopManager::ShopCloseningEvent;
GlobalComponent::FoundByType<ShopManager> ShopManager::instance{"ShopManager"};

namespace {
// The key array decides which entries exist. Keys 5 and 9 with the single amount 1 give 5 an
// amount of 1 and 9 an amount of 0, and 9 still counts as owned because BoughtAlredy tests only
// the key. A key stored twice keeps its last amount.
void LoadTable(std::map<int32_t, int32_t>& table, std::string_view keysKey, std::string_view valuesKey) {
    table.clear();
    const auto keys = BaseProfile::ResolveArray<int32_t>(keysKey);
    const auto values = BaseProfile::ResolveArray<int32_t>(valuesKey);
    if (!keys) return;
    if (!values || values->size() != keys->size())
        engine::Log::Error(std::string(keysKey) + " and " + std::string(valuesKey) + " differ in length; missing amounts read as 0");
    for (std::size_t i = 0; i < keys->size(); ++i) table[(*keys)[i]] = values && i < values->size() ? (*values)[i] : 0;
}

// One walk over the map fills both arrays, so equal indexes belong together, which is the pairing
// LoadTable relies on.
void StoreTable(const std::map<int32_t, int32_t>& table, std::string_view keysKey, std::string_view valuesKey) {
    std::vector<int32_t> keys, values;
    keys.reserve(table.size());
    values.reserve(table.size());
    for (const auto& [id, amount] : table) {
        keys.push_back(id);
        values.push_back(amount);
    }
    BaseProfile::StoreArray(keys, keysKey);
    BaseProfile::StoreArray(values, valuesKey);
}

// The item must not be null. Reads and writes share this choice, so an item whose price kind
// changes between money and gems is looked up in the other table from then on.
std::map<int32_t, int32_t>& TableOf(const GameItem* item) {
    return item->ShopVariables.gemPrice ? ShopManager::BoughtItemsGems : ShopManager::BoughtItemsCoins;
}

struct ShopTables final : GlobalComponent::ProcessState {
    void Reset() override {
        ShopManager::BoughtItemsCoins.clear();
        ShopManager::BoughtItemsGems.clear();
        ShopManager::BoughtItemsTry.clear();
        ShopManager::BoughtItemsTryTime.clear();
        // Has to go back to false together with the tables: empty tables still marked as read
        // would make items look unowned, and the next SaveBI would store that.
        ShopManager::biLoaded = false;
        ShopManager::ShopOpeningEvent.Clear();
        ShopManager::ShopCloseningEvent.Clear();
    }
} shopTables;

uint64_t Clock() { return GlobalComponent::SDKManager::Instance().CurTime(); }

// A handle that yields no widget is skipped here and in Show, so the shop's rules run on with part
// of the screen absent.
void SetText(const engine::Handle<engine::Text>& text, std::string_view value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

void Show(const engine::Handle<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

// The number in a stored trial text; a bad one reads as 0.
template <typename T>
T Number(std::string_view text) {
    // The whole text has to be a number: "12" gives 12, while "12x" stops after two characters and
    // gives 0. Text on which the conversion throws, such as an empty one, gives 0 as well.
    T value{};
    try {
        std::size_t used = 0;
        const std::string s(text);
        if constexpr (std::is_same_v<T, uint64_t>) value = std::stoull(s, &used);
        else value = static_cast<T>(std::stol(s, &used));
        if (used != s.size()) value = T{};
    } catch (const std::exception&) {
        value = T{};
    }
    return value;
}

// "7_1700_600" gives "7", "1700" and "600", and text without an underscore gives one part, so
// callers check the count. The parts are views into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('_', from)) != std::string_view::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}
}  // namespace

ShopManager* ShopManager::Instance() { return instance.Get(); }

void ShopManager::Awake() { Init(); }

void ShopManager::Start() {
    if (!equipPending) return;
    equipPending = false;
    // Init put the loadout off for want of a default model, so that model is set up before the
    // abilities are switched on it.
    if (auto* players = Character::PlayerManager::Instance()) players->EnsureDefaultSetUp();
    EquipLoadout();
}

void ShopManager::EquipLoadout() {
    if (StuffManager* stuff = StuffManager::Instance()) stuff->Init();
    Character::Superpowers::PlayerAbilityManager::LoadAbilities();
    Character::Superpowers::PlayerAbilityManager::EnableEbilities();
}

void ShopManager::OnDestroy() { instance.Release(this); }

// Runs once per shop object: after an earlier direct call, Awake finds inited set and does
// nothing. Ownership questions that come up before LoadBI below are still answered, because
// BoughtAlredy reads the stored tables on demand.
void ShopManager::Init() {
    if (inited) return;
    instance.Take(this);
    if (auto* items = Items::ItemsManager::Instance()) items->Init();
    // Before every object of the scene has woken, the default model may not be set up: the
    // loadout then waits for the shop's start.
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    // Without a player manager there is no model to wait for, so the loadout goes on at once.
    if (!players || players->DefaulPlayer.Get()) EquipLoadout();
    else equipPending = true;
    LoadBI();
    LoadTryItem();
    if (auto* sales = SalesManager::Instance()) sales->Init();
    inited = true;
}

bool ShopManager::BoughtAlredy(const GameItem* item) {
    if (!item) return false;
    if (!biLoaded) LoadBI();
    return TableOf(item).contains(item->ID);
}

// An ID the catalogue does not know gives no item and so counts as not owned, even if SetBIValue
// has put an amount for it in the money table.
bool ShopManager::BoughtAlredy(int32_t id) {
    const Items::ItemsManager* items = Items::ItemsManager::Instance();
    return BoughtAlredy(items ? items->GetItem(id) : nullptr);
}

void ShopManager::LoadBI() {
    biLoaded = true;
    LoadTable(BoughtItemsCoins, "BoughtItemsKeys", "BoughtItemsValues");
    LoadTable(BoughtItemsGems, "GemsBoughtItemsKeys", "GemsBoughtItemsValues");
}

void ShopManager::SaveBI() {
    // Keys and amounts reach the disk together, or a crash between them leaves them unequal.
    engine::PrefsStore::Batch batch(engine::PlayerPrefs::Current());
    StoreTable(BoughtItemsCoins, "BoughtItemsKeys", "BoughtItemsValues");
    StoreTable(BoughtItemsGems, "GemsBoughtItemsKeys", "GemsBoughtItemsValues");
}

int32_t ShopManager::GetBIValue(int32_t id, bool inGems) {
    if (!biLoaded) LoadBI();
    const std::map<int32_t, int32_t>& table = inGems ? BoughtItemsGems : BoughtItemsCoins;
    const auto at = table.find(id);
    return at == table.end() ? 0 : at->second;
}

void ShopManager::SetBIValue(int32_t id, int32_t amount) {
    if (!biLoaded) LoadBI();
    const Items::ItemsManager* items = Items::ItemsManager::Instance();
    const GameItem* item = items ? items->GetItem(id) : nullptr;
    // The table BoughtAlredy and Give use; the money table for an ID the catalogue does not know.
    (item ? TableOf(item) : BoughtItemsCoins)[id] = amount;
    SaveBI();
}

// The caller picks the table here, unlike in SetBIValue, where the item's price kind decides. The
// entry goes whatever its amount, and with it the ownership.
void ShopManager::DeleteFromBI(int32_t id, bool fromGems) {
    if (!biLoaded) LoadBI();
    (fromGems ? BoughtItemsGems : BoughtItemsCoins).erase(id);
    SaveBI();
}

// Erasing the keys is enough: LoadTable makes entries only from keys, so amounts left in the value
// arrays bring nothing back.
void ShopManager::ClearBI(bool coinsOnly) {
    BaseProfile::ClearArray<int32_t>("BoughtItemsKeys");
    if (!coinsOnly) BaseProfile::ClearArray<int32_t>("GemsBoughtItemsKeys");
    // The next read rebuilds the tables from what is left.
    biLoaded = false;
}

void ShopManager::SavePlayerInfo() {
    if (ShowDebug) engine::Log::Info("Saving player info");
    SaveBI();
}

// The sale is a percentage and the fraction of the result is dropped: a price of 99 at 10 percent
// off is 89.1 and becomes 89. Without a sales manager the full price holds. The item must not be
// null.
int32_t ShopManager::SalePrice(const GameItem* item) {
    const SalesManager* sales = SalesManager::Instance();
    const float sale = sales ? sales->GetSale(item->ID) : 0.0f;
    const float price = float(item->ShopVariables.price);
    return int32_t(price - sale / 100.0f * price);
}

bool ShopManager::EnoughMoneyToBuyItem(const GameItem* item) const {
    if (!item) return false;
    const int32_t balance = item->ShopVariables.gemPrice ? PlayerInfoManager::Gems() : PlayerInfoManager::Money();
    return balance >= SalePrice(item);
}

// A MaxAmount of 1 marks an item that is owned once, and 0 sets no limit. For other limits the
// next stack must stay below the maximum: with a limit of 100 and stacks of 30, holding 60 passes
// at 90, while holding 70 is refused at 100. The player's level matters only for the first
// purchase, and CanBeBought has the last word.
bool ShopManager::ItemAvailableForBuy(const GameItem* item) const {
    if (!item) return false;
    const Items::ShopVariables& v = item->ShopVariables;
    if (BoughtAlredy(item)) {
        if (v.MaxAmount == 1) return false;
        if (v.MaxAmount != 0 && !(GetBIValue(item->ID, v.gemPrice) + v.PerStackAmount < v.MaxAmount)) return false;
    } else if (PlayerInfoManager::Level() < v.playerLvl) {
        return false;
    }
    return item->CanBeBought();
}

// Items with InstantEquip are left out because Give already puts them on when they are received.
bool ShopManager::ItemAvailableForEquip(const GameItem* item) const {
    return item && BoughtAlredy(item) && !item->ShopVariables.InstantEquip && item->CanBeEquiped();
}

GameItem* ShopManager::SelectedItem() const {
    const ShopItem* entry = currentItem.Get();
    return entry ? entry->GameItem.Get() : nullptr;
}

void ShopManager::ShowOffer(std::string_view message) {
    if (auto* panel = UI::UniversalYesNoPanel::Instance()) panel->DisplayOffer(message, nullptr);
    else engine::Log::Info(std::string(message));
}

// Charges first and grants second. Checking the balance is up to the caller: UpdateInfo shows the
// buy button only when EnoughMoneyToBuyItem holds, and Exchange buys the money bonus beforehand.
void ShopManager::Buy(GameItem* item) {
    if (!item) item = SelectedItem();
    if (!item) {
        engine::Log::Error("Buy: no item");
        return;
    }
    if (ShowDebug) engine::Log::Infof("try buy item {0}", item->ShopVariables.Name);
    const int32_t cost = SalePrice(item);
    if (item->ShopVariables.gemPrice) {
        PlayerInfoManager::SetGems(PlayerInfoManager::Gems() - cost);
    } else {
        PlayerInfoManager::SetMoney(PlayerInfoManager::Money() - cost);
        if (PlayerInfoManager* info = PlayerInfoManager::Instance()) info->AddSpendMoney(-cost);
    }
    // Both events are raised before Give, so a listener that runs at once and asks BoughtAlredy
    // still sees the holdings from before this purchase.
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) {
        events->Event.GetShopEvent();
        events->Event.BuyItemEvent(item);
    }
    Give(ItemGainType::Shop, item, true);
}

// Grants without charging, so Buy has to take the price beforehand; SelectItem calls it directly
// for free items.
void ShopManager::Give(ItemGainType gainType, GameItem* item, bool onBuy) {
    if (!item) {
        engine::Log::Error("Give: no item");
        return;
    }
    std::map<int32_t, int32_t>& table = TableOf(item);
    const Items::ShopVariables& v = item->ShopVariables;
    // This question also reads the stored tables if that has not happened yet. Writing the amount
    // before it would lose the write, as LoadTable clears the map first. The reference taken above
    // stays valid because loading refills the same map.
    const bool owned = BoughtAlredy(item);
    // A second copy of an item that is owned once is paid out as ItemCost in money. The tables
    // stay as they are, so nothing is stored on this path.
    if (owned && v.MaxAmount == 1) {
        ShowOffer(AlreadyOwnedOffer);
        PlayerInfoManager::SetMoney(PlayerInfoManager::Money() + item->ItemCost);
        return;
    }
    if (owned) {
        table[item->ID] += v.PerStackAmount;
    } else {
        GlobalComponent::SDKManager::Instance().RecordItemGain(gainType, item->ID, 1);
        table[item->ID] = v.PerStackAmount;
    }
    // Owning the item ends its trial. A trial entry left behind would expire later, and
    // ReturnTrialItem would then take the owned weapon out of its slots.
    RemoveTryData(item->ID);
    // Comes after the table change because Equip calls UpdateInfo, which reads the ownership to
    // choose the buttons.
    if (v.InstantEquip || StuffManager::CanEquipInstantly(item, onBuy)) Equip(item, true);
    item->OnBuy();
    SaveBI();
    UpdateInfo();
}

void ShopManager::Equip(GameItem* item, bool equipOnly) {
    if (!item) item = SelectedItem();
    if (StuffManager* stuff = StuffManager::Instance()) stuff->EquipItem(item, equipOnly);
    else engine::Log::Warning("No StuffManager in the scene: nothing is put on");
    UpdateInfo();
}

void ShopManager::Try() {
    GameItem* item = SelectedItem();
    if (!item) return;
    // For an item already on trial the same button puts it on or off through Equip, matching the
    // label ManagerTryBtn gives it, and no new video is asked for.
    if (BoughtItemsTry.contains(item->ID)) {
        Equip(item, false);
        return;
    }
    // The answer may come after the selection moved on: the trial is for the item asked for.
    const engine::Handle<GameItem> asked(item);
    // The callback tests both handles before use, as the shop or the item may be gone by the time
    // the answer comes.
    const engine::Handle<ShopManager> self(this);
    GlobalComponent::SDKManager::Instance().WatchBillboard(
        [asked, self](const std::string&) {
            ShopManager* shop = self.Get();
            GameItem* earned = asked.Get();
            if (!shop || !earned) return;
            if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) {
                events->Event.GetShopEvent();
                events->Event.BuyItemEvent(earned);
            }
            shop->TryGive(earned, true);
        },
        ZintuSDK::SDKCmd::TRY_ITEM, [](const std::string&) {});
}

void ShopManager::TryGive(GameItem* item, bool onBuy) {
    if (!item) return;
    // Usually filled in by ManagerTryBtn, which takes the component from the selected row, so an
    // item that has not been shown in the shop may have none.
    const Items::TryItemCtrl* tic = item->tic.Get();
    if (!tic) {
        engine::Log::Error("Can't Try This Item " + item->ShopVariables.Name);
        return;
    }
    // The count of trials a day comes with the activity manager.
    const Items::ShopVariables& v = item->ShopVariables;
    // The item may have been bought while the video was running. The trial is then paid out in
    // money, and neither trial table changes.
    if (BoughtItemsCoins.contains(item->ID) || BoughtItemsGems.contains(item->ID)) {
        ShowOffer(AlreadyOwnedOffer);
        PlayerInfoManager::SetMoney(PlayerInfoManager::Money() + item->ItemCost);
    } else {
        const auto window = BoughtItemsTryTime.find(item->ID);
        if (BoughtItemsTry.contains(item->ID) && window != BoughtItemsTryTime.end()) {
            // For an item owned once, another trial lengthens the running window: 600 seconds
            // become 1200 from the same start. For stackable items only the amount grows and the
            // end stays where it was.
            if (v.MaxAmount == 1) window->second.ContinuedTime += tic->TryOutTime;
            BoughtItemsTry[item->ID] += v.PerStackAmount;
        } else {
            // Also reached when only one of the two tables knows the item: both entries are
            // written afresh, so they agree again.
            BoughtItemsTryTime[item->ID] = ItemTimeLimit{Clock(), tic->TryOutTime};
            BoughtItemsTry[item->ID] = v.PerStackAmount;
        }
        if (v.InstantEquip || StuffManager::CanEquipInstantly(item, onBuy)) Equip(item, true);
        item->OnBuy();
        UpdateInfo();
    }
    SaveTryItem();
}

// An ID absent from either table counts as over. A trial started at 1000 for 600 seconds still
// runs at 1600 and is over at 1601.
bool ShopManager::TryTimeOver(int32_t id) {
    const auto window = BoughtItemsTryTime.find(id);
    if (!BoughtItemsTry.contains(id) || window == BoughtItemsTryTime.end()) return true;
    return window->second.startTime + window->second.ContinuedTime < Clock();
}

uint64_t ShopManager::CurTryTime(int32_t id) {
    const auto window = BoughtItemsTryTime.find(id);
    if (window == BoughtItemsTryTime.end()) return 0;
    const uint64_t end = window->second.startTime + window->second.ContinuedTime;
    const uint64_t now = Clock();
    // The times are unsigned, so subtracting after the end would wrap to a huge number; the
    // comparison gives 0 instead.
    return end > now ? end - now : 0;
}

void ShopManager::RemoveTryData(int32_t id) {
    // The sum makes both erasures run; a short-circuiting "or" would skip the second once the
    // first had found something. Saving is left out when neither table held the ID.
    const bool had = BoughtItemsTry.erase(id) + BoughtItemsTryTime.erase(id) > 0;
    if (had) SaveTryItem();
}

// The entries must be erased before UpdateInfo. Its event makes rows on trial call
// ShopItem::GetTime, which would otherwise find the expired trial again and come back here without
// end.
void ShopManager::NotifyTryTimeOut(int32_t id) {
    BoughtItemsTry.erase(id);
    BoughtItemsTryTime.erase(id);
    UpdateInfo();
    SaveTryItem();
}

int32_t ShopManager::ReturnTrialItem(const GameItem* item) {
    if (!item) return 0;
    // With a shop in the scene the buttons and rows are refreshed too; without one only the tables
    // and their stored form change.
    if (ShopManager* shop = Instance()) shop->NotifyTryTimeOut(item->ID);
    else RemoveTryData(item->ID);
    if (item->Type == Items::ItemsTypes::Vehicle) {
        // Back to the vehicle saved as the player's own, without the garage's check.
        if (Vehicle::GarageManager* garage = Vehicle::GarageManager::Instance()) garage->ResetVehicle();
        return 0;
    }
    if (item->Type != Items::ItemsTypes::Weapon) return 0;
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    Weapons::WeaponController* holder = players ? players->DefaultWeaponController.Get() : nullptr;
    if (!holder) return 0;
    int32_t emptied = 0;
    std::vector<Weapons::WeaponSlot>& slots = holder->WeaponSet.Slots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].GameItemCfg.Get() != item) continue;
        holder->UnEquipWeapon(int32_t(i));
        // UnEquipWeapon may leave the weapon in place, so the slot is read again and counts only
        // if it no longer holds the item.
        emptied += slots[i].GameItemCfg.Get() != item;
    }
    return emptied;
}

// Item 7 with amount 1, started at 1700 for 600 seconds, is stored as "7_1" and "7_1700_600". Each
// record carries its own ID, so loading does not depend on the two lists lining up. Records of an
// earlier, longer list may remain under higher indexes, but LoadTryItem stops at the stored count.
void ShopManager::SaveTryItem() {
    const std::size_t count = std::min(BoughtItemsTry.size(), BoughtItemsTryTime.size());
    engine::PlayerPrefs::SetInt(std::string(TryListLengthKey), int32_t(count));
    auto amount = BoughtItemsTry.begin();
    auto window = BoughtItemsTryTime.begin();
    for (std::size_t i = 0; i < count; ++i, ++amount, ++window) {
        const std::string index = std::to_string(i);
        engine::PlayerPrefs::SetString(std::string(TryListKey) + index,
                                       std::to_string(amount->first) + "_" + std::to_string(amount->second));
        engine::PlayerPrefs::SetString(std::string(TryListTimeKey) + index,
                                       std::to_string(window->first) + "_" + std::to_string(window->second.startTime) +
                                           "_" + std::to_string(window->second.ContinuedTime));
    }
    engine::PlayerPrefs::Save();
}

// An empty record is skipped, and one with too few parts is logged and skipped, while the others
// still load. An ID that ends up with an amount but no window counts as expired in TryTimeOver, so
// its row hands it back.
void ShopManager::LoadTryItem() {
    BoughtItemsTry.clear();
    BoughtItemsTryTime.clear();
    const int32_t count = engine::PlayerPrefs::GetInt(std::string(TryListLengthKey), 0);
    for (int32_t i = 0; i < count; ++i) {
        const std::string index = std::to_string(i);
        const std::string amount = engine::PlayerPrefs::GetString(std::string(TryListKey) + index);
        if (!amount.empty()) {
            const auto parts = Split(amount);
            if (parts.size() >= 2) BoughtItemsTry[Number<int32_t>(parts[0])] = Number<int32_t>(parts[1]);
            else engine::Log::Error("LoadTryItem Error !!");
        }
        const std::string window = engine::PlayerPrefs::GetString(std::string(TryListTimeKey) + index);
        if (!window.empty()) {
            const auto parts = Split(window);
            if (parts.size() >= 3)
                BoughtItemsTryTime[Number<int32_t>(parts[0])] =
                    ItemTimeLimit{Number<uint64_t>(parts[1]), Number<uint64_t>(parts[2])};
            else engine::Log::Error("BoughtItemsTryTime Error !!");
        }
    }
}

void ShopManager::OpenExchangePanel() {
    const GameItem* item = SelectedItem();
    if (!item) return;
    // Without a panel in the scene the message goes to the log.
    auto dialog = [](std::string_view header) {
        if (auto* panel = UI::UniversalYesNoPanel::Instance()) panel->DisplayModelDlg(header, "", nullptr, false);
        else engine::Log::Info(std::string(header));
    };
    // The exchange only turns gems into money, so it cannot help with an item priced in gems.
    if (item->ShopVariables.gemPrice) {
        dialog("钻石不足!");
        return;
    }
    const int32_t missing = SalePrice(item) - PlayerInfoManager::Money();
    // Rounds up to whole gems, so the money covers the gap: 250 missing gives 2.5, hence 3 gems
    // for 300 money. Both numbers stay in the members, where Exchange picks them up when the
    // player confirms.
    gems = int32_t(std::ceil(missing / float(MoneyPerGem)));
    money = gems * MoneyPerGem;
    if (PlayerInfoManager::Gems() < gems) {
        dialog("金钱不足!");
        return;
    }
    if (ShopLinks* links = Links.Get()) {
        SetText(links->NeedMoneyText, "购买这件商品还需要" + std::to_string(missing) + "金钱");
        SetText(links->MoneyText, std::to_string(money));
        SetText(links->GemText, std::to_string(gems));
        Show(links->ExchangePanel, true);
    }
}

void ShopManager::CloseExchangePanel() {
    if (ShopLinks* links = Links.Get()) Show(links->ExchangePanel, false);
}

void ShopManager::Exchange() {
    // Tested again because the gem balance may have changed since the panel was opened.
    if (PlayerInfoManager::Gems() < gems) return;
    Items::GameItemBonus* exchange = ExchangeItem.Get();
    if (!exchange) {
        engine::Log::Error("Exchange: no ExchangeItem set");
        return;
    }
    // The one bonus item is rewritten for each exchange with the amounts OpenExchangePanel worked
    // out, so that method has to run first.
    exchange->ShopVariables.price = gems;
    exchange->BonusValue = money;
    // The bonus comes first because the second call charges the selected item, which the player
    // could not afford without the exchanged money.
    Buy(exchange);
    Buy(nullptr);
}

void ShopManager::Enable() {
    // The flag changes before the event, here and in Disable, so a listener that asks IsOpen gets
    // the new state.
    isOpen = true;
    ShopOpeningEvent();
    // Selecting the first category comes with the shop screens.
}

void ShopManager::Disable() {
    isOpen = false;
    ShopCloseningEvent();
    // Otherwise an exchange panel left open would still be switched on when the shop is next
    // shown.
    CloseExchangePanel();
}

void ShopManager::SelectItem(ShopItem* entry) {
    if (!entry) return;
    currentItem = entry;
    GameItem* item = entry->GameItem.Get();
    if (!item) return;
    item->UpdateItem();
    if (ShowDebug) engine::Log::Infof("item selected {0}", item->ShopVariables.Name);
    // A free item is granted by selecting it, and selecting a free stackable one again adds a
    // stack while ItemAvailableForBuy allows it. Give refreshes the screen itself, so UpdateInfo
    // is called only on the other path.
    if (item->ShopVariables.price == 0 && ItemAvailableForBuy(item)) Give(ItemGainType::Unknow, item, false);
    else UpdateInfo();
}

// Does nothing without a selected item, and then the event is not raised either. With one, the
// event goes out even when the scene has no ShopLinks, so the rows stay up to date.
void ShopManager::UpdateInfo() {
    const ShopItem* entry = currentItem.Get();
    GameItem* item = entry ? entry->GameItem.Get() : nullptr;
    if (!item) return;
    const bool available = ItemAvailableForBuy(item);
    const bool owned = BoughtAlredy(item);
    const bool equipped = StuffManager::AlredyEquiped(item);
    const bool vehicle = item->Type == Items::ItemsTypes::Vehicle;
    if (ShopLinks* links = Links.Get()) {
        const bool affordable = EnoughMoneyToBuyItem(item);
        Show(links->BuyPanel, available && entry->Selling);
        Show(links->BuyButton, available && affordable);
        Show(links->OpenExchangeButton, available && !affordable);
        SetText(links->PriceText, std::to_string(SalePrice(item)));
        // The equip button waits until nothing more can be bought, and it is hidden for a vehicle
        // already in use.
        Show(links->EquipButton, ItemAvailableForEquip(item) && !available && !(vehicle && equipped));
    }
    ManagerTryBtn(owned, equipped);
    OnShopUpdateEvent();
}

void ShopManager::ManagerTryBtn(bool owned, bool equipped) {
    ShopLinks* links = Links.Get();
    ShopItem* entry = currentItem.Get();
    GameItem* item = entry ? entry->GameItem.Get() : nullptr;
    if (!links || !item) return;
    engine::Button* button = links->TryButton.Get();
    // Hidden first, so the early returns below leave no button from the item selected before.
    if (button) button->GetGameObject()->SetActive(false);
    if (owned) return;
    SetText(links->TryCountText, "");
    // Keeps the row's trial component in the item, where TryGive looks for it later.
    if (!item->tic.Get()) item->tic = entry->GetComponent<Items::TryItemCtrl>();
    const Items::TryItemCtrl* tic = item->tic.Get();
    const bool onTrial = BoughtItemsTry.contains(item->ID);
    if (!tic && !onTrial) return;
    if (!button) return;
    if (onTrial) {
        if (equipped) return;
        button->GetGameObject()->SetActive(true);
        SetText(links->TryButtonText, "装备");
        return;
    }
    button->GetGameObject()->SetActive(true);
    SetText(links->TryButtonText, "试用");
    // Trials used today are counted by the activity manager; none counted yet.
    const int32_t used = 0;
    // tic cannot be null here: without it only an item on trial gets past the check above, and
    // that case has returned. A DayLimitCnt of 0 means no daily limit, so no count is shown.
    if (tic->DayLimitCnt == 0) {
        button->SetInteractable(true);
    } else {
        SetText(links->TryCountText, fmt::format("今日剩余{0}次", tic->DayLimitCnt - used));
        button->SetInteractable(used < tic->DayLimitCnt);
    }
}

namespace {

// The wipe deletes the stat and weapon keys first, then the bought items.
[[maybe_unused]] const bool statKeysWiped = GlobalComponent::NewGameWipe::Register(100, "StatsList keys", [] {
    // Only the name of each pair is used, as the key of the stored value; the weapon list below
    // works the same way.
    for (const auto& [value, name] : StatsListNames) BaseProfile::ClearValue(name);
    return GlobalComponent::NewGameWipe::AfterWipe{};
});
[[maybe_unused]] const bool weaponKeysWiped = GlobalComponent::NewGameWipe::Register(200, "WeaponNameList keys", [] {
    for (const auto& [value, name] : WeaponNameListNames) BaseProfile::ClearValue(name);
    return GlobalComponent::NewGameWipe::AfterWipe{};
});
// The constant exists for its initialiser, which registers the step. Passing false erases the keys
// of both price kinds, and a shop that is already running reads its tables anew at the next
// ownership question.
[[maybe_unused]] const bool boughtItemsWiped = GlobalComponent::NewGameWipe::Register(500, "ShopManager.ClearBI", [] {
    ShopManager::ClearBI(false);
    return GlobalComponent::NewGameWipe::AfterWipe{};
});

}  // namespace

}  // namespace Game::Shop

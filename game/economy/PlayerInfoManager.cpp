/*
 * Keeps the player's counters in memory and mirrors them into BaseProfile. The static getters and
 * setters go through the one adopted manager; a change passes through SetInfoValue or
 * ChangeInfoValue to CallChangeEvents, which stores first and calls listeners after. written_
 * remembers what was last stored, so the full save on pause, scene unload, quit or destruction can
 * skip unchanged counters. Awake must adopt the instance and load the counters before they can be
 * used, and listeners last until a play scene unloads.
 */
#include "game/economy/PlayerInfoManager.h"

#include <algorithm>
#include <exception>

#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"
#include "game/economy/IQuitWeaponRelease.h"
#include "game/hud/UIGame.h"
#include "game/platform/SDKManager.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::PersistentSingleton<PlayerInfoManager> PlayerInfoManager::instance{"PlayerInfoManager"};

// lastValueChange keeps the requested amount, not the part that fitted: at 90 with a maximum of
// 100, adding 20 gives 100 and a last change of 20.
void PlayerInfoManager::InfoItem::ChangeCurrentValue(int32_t amount) {
    lastValueChange = amount;
    // The sum is made in 64 bits, so it cannot overflow before it is clamped.
    const int64_t v = std::clamp<int64_t>(int64_t(currentValue) + amount, minValue, maxValue);
    currentValue = static_cast<int32_t>(v);
}

// Counters without a row here take the fallback in DefaultItem. The level starts at 1, and
// TotalSpentMoney has a range that reaches below 0.
const std::map<PlayerInfoType, PlayerInfoManager::InfoItem>& PlayerInfoManager::ItemDefaultValues() {
    static const std::map<PlayerInfoType, InfoItem> defaults{
        {PlayerInfoType::Money, InfoItem(0, MoneyMaxValue, 0, 100)},
        {PlayerInfoType::Experience, InfoItem(0, UniversalMaxValue, 0, 100)},
        {PlayerInfoType::LvL, InfoItem(1, LevelMaxValue, 1, 1)},
        {PlayerInfoType::TotalSpentMoney, InfoItem(-UniversalMaxValue, UniversalMaxValue, 0, 100)},
    };
    return defaults;
}

PlayerInfoManager::InfoItem PlayerInfoManager::DefaultItem(PlayerInfoType type) {
    const auto& d = ItemDefaultValues();
    if (auto it = d.find(type); it != d.end()) return it->second;
    return InfoItem(0, UniversalMaxValue, 0, 1);
}

PlayerInfoManager* PlayerInfoManager::Instance() { return instance.Get(); }

namespace {

// Counters saturate instead of wrapping.
int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Without a manager every counter reads 0, even the level, whose default is 1.
int32_t Read(PlayerInfoType type) {
    if (PlayerInfoManager* m = PlayerInfoManager::Instance()) return m->GetInfoValue(type);
    engine::Log::Errorf("PlayerInfoManager: no manager in the scene; '{}' reads 0", ToString(type));
    return 0;
}

// Setters used through here ask for saving, so they also set the counter's canSave.
void Write(PlayerInfoType type, int32_t v) {
    if (PlayerInfoManager* m = PlayerInfoManager::Instance()) {
        m->SetInfoValue(type, v, true);
        return;
    }
    engine::Log::Errorf("PlayerInfoManager: no manager in the scene; '{}' = {} is dropped", ToString(type), v);
}

}  // namespace

int32_t PlayerInfoManager::Money() { return Read(PlayerInfoType::Money); }
// The qualifier is needed: inside the class a bare Write would find the member that takes an
// InfoItem.
void PlayerInfoManager::SetMoney(int32_t v) { GlobalComponent::Write(PlayerInfoType::Money, v); }
int32_t PlayerInfoManager::Gems() { return Read(PlayerInfoType::Gems); }
void PlayerInfoManager::SetGems(int32_t v) { GlobalComponent::Write(PlayerInfoType::Gems, v); }
int32_t PlayerInfoManager::Experience() { return Read(PlayerInfoType::Experience); }
void PlayerInfoManager::SetExperience(int32_t v) { GlobalComponent::Write(PlayerInfoType::Experience, v); }
int32_t PlayerInfoManager::Level() { return Read(PlayerInfoType::LvL); }
void PlayerInfoManager::SetLevel(int32_t v) { GlobalComponent::Write(PlayerInfoType::LvL, v); }
int32_t PlayerInfoManager::UpgradePoints() { return Read(PlayerInfoType::UpgradePoints); }
void PlayerInfoManager::SetUpgradePoints(int32_t v) { GlobalComponent::Write(PlayerInfoType::UpgradePoints, v); }
int32_t PlayerInfoManager::AllRecievedGems() { return Read(PlayerInfoType::AllReceivedGems); }
void PlayerInfoManager::SetAllRecievedGems(int32_t v) { GlobalComponent::Write(PlayerInfoType::AllReceivedGems, v); }
int32_t PlayerInfoManager::TotalReceivedMoney() { return Read(PlayerInfoType::TotalReceivedMoney); }
void PlayerInfoManager::SetTotalReceivedMoney(int32_t v) {
    GlobalComponent::Write(PlayerInfoType::TotalReceivedMoney, v);
}
int32_t PlayerInfoManager::TotalSpentMoney() { return Read(PlayerInfoType::TotalSpentMoney); }
void PlayerInfoManager::SetTotalSpentMoney(int32_t v) { GlobalComponent::Write(PlayerInfoType::TotalSpentMoney, v); }
int32_t PlayerInfoManager::TotalTimeInGame() { return Read(PlayerInfoType::TotalTimeInGame); }
void PlayerInfoManager::SetTotalTimeInGame(int32_t v) { GlobalComponent::Write(PlayerInfoType::TotalTimeInGame, v); }

// The source is not used for money; AddGems is the one that reports it. At the int32_t limit the
// sum stays at the limit instead of turning negative.
void PlayerInfoManager::AddMoneys(ItemGainType, int32_t addMoneys) {
    SetMoney(ClampToInt32(int64_t(Money()) + addMoneys));
}

void PlayerInfoManager::AddGems(ItemGainType _type, int32_t addgems) {
    // A zero grant returns before it can be reported as a gain or wake the listeners.
    if (addgems == 0) return;
    SDKManager::Instance().RecordItemGain(_type, SDKManager::GemID, addgems);
    SetGems(ClampToInt32(int64_t(Gems()) + addgems));
}

// The counter's name is part of the key, so renaming it in ToString would leave the stored value
// unreachable.
std::string PlayerInfoManager::SavedKey(PlayerInfoType type) {
    return std::string(GlobalComponent::ToString(type)) + std::string(SavedInfoSubstring);
}

// None covers both an absent key and an unreadable value; callers fall back to a default in either
// case.
std::optional<int32_t> PlayerInfoManager::ReadStored(PlayerInfoType type) {
    const std::string key = SavedKey(type);
    if (!BaseProfile::HasKey(key)) return std::nullopt;
    try {
        // Wider than a counter so that an out-of-range stored number is clamped, not refused.
        const int64_t v = BaseProfile::GetValue<int64_t>(key);
        // A stored 3000000000 comes back as 2147483647; the counter's own limits are applied
        // later, in InitInfoDictionary.
        return ClampToInt32(v);
    } catch (const std::exception&) {
        engine::Log::Errorf("PlayerInfoManager: the stored counter '{}' cannot be read; it starts at {}", key,
                            DefaultItem(type).currentValue);
        return std::nullopt;
    }
}

// Works on the store first and reloads the counters last, so that memory follows what was cleared.
void PlayerInfoManager::ClearPlayerInfo() {
    for (const auto& [type, name] : PlayerInfoTypeNames) {
        if (std::find(NotClearedInfo.begin(), NotClearedInfo.end(), type) != NotClearedInfo.end()) continue;
        BaseProfile::ClearValue(SavedKey(type));
    }
    // A new game starts with every gem ever received.
    const int32_t allGems = ReadStored(PlayerInfoType::AllReceivedGems).value_or(0);
    BaseProfile::StoreValue<int32_t>(allGems, SavedKey(PlayerInfoType::Gems));
    if (PlayerInfoManager* m = Instance()) m->InitInfoDictionary();
}

// Counters with nothing stored are left out, so StoreKeptInfo does not create entries for them.
PlayerInfoManager::KeptInfo PlayerInfoManager::ReadKeptInfo() {
    KeptInfo kept;
    for (PlayerInfoType t : NotClearedInfo)
        if (auto v = ReadStored(t)) kept.emplace_back(t, *v);
    // A new game starts with every gem ever received, as ClearPlayerInfo stores it.
    if (auto v = ReadStored(PlayerInfoType::AllReceivedGems)) kept.emplace_back(PlayerInfoType::Gems, *v);
    return kept;
}

void PlayerInfoManager::StoreKeptInfo(const KeptInfo& kept) {
    for (const auto& [type, value] : kept) BaseProfile::StoreValue<int32_t>(value, SavedKey(type));
    // The reload is needed because the values went straight to the store, past the counters in
    // memory.
    if (PlayerInfoManager* m = Instance()) m->InitInfoDictionary();
}

namespace {
// The wipe empties the whole store. For a new game the lifetime totals and the gems it keeps
// are written back and read again; otherwise the counters learn that nothing is stored, so the
// next save writes them.
[[maybe_unused]] const bool countersWiped = NewGameWipe::Register(800, "PlayerInfoManager.ClearPlayerInfo", [] {
    // Must come before the wipe: when the returned step runs, these values can no longer be read
    // from the store.
    PlayerInfoManager::KeptInfo kept = PlayerInfoManager::ReadKeptInfo();
    PlayerInfoManager::ClearPlayerInfo();
    // The list is moved into the closure because that step runs after this function has returned.
    return NewGameWipe::AfterWipe([kept = std::move(kept)](bool newGame) {
        if (newGame) {
            PlayerInfoManager::StoreKeptInfo(kept);
        } else if (PlayerInfoManager* m = PlayerInfoManager::Instance()) {
            m->ForgetStoredValues();
        }
    });
});
}  // namespace

// With no record left, SaveAllInfoValues compares the counters with their defaults instead. Their
// values in memory stay as they are.
void PlayerInfoManager::ForgetStoredValues() { written_.clear(); }

void PlayerInfoManager::InitInfoDictionary() {
    written_.clear();
    for (const auto& [type, name] : PlayerInfoTypeNames) {
        const InfoItem def = DefaultItem(type);
        // Starts again from the default, which also discards the old canSave and last change.
        InfoItem& item = InfoItems.insert_or_assign(type, InfoItem(def)).first->second;
        const std::optional<int32_t> stored = ReadStored(type);
        const int32_t value = stored.value_or(def.currentValue);
        // Applied as a difference so that the limits hold: a stored level 5 is a change of 4 from
        // the default 1, and a stored 0 is clamped back to 1. Listeners are not called.
        item.ChangeCurrentValue(ClampToInt32(int64_t(value) - def.currentValue));
        // Records the raw stored number, not the clamped one, so a corrected counter counts as
        // changed and the next full save writes it.
        if (stored) written_[type] = *stored;
    }
}

// An unknown counter yields a shared, default-built item, so the getters need no check of their
// own.
const PlayerInfoManager::InfoItem& PlayerInfoManager::Item(PlayerInfoType type) const {
    static const InfoItem none;
    auto it = InfoItems.find(type);
    return it == InfoItems.end() ? none : it->second;
}

int32_t PlayerInfoManager::GetInfoValue(PlayerInfoType type) const { return Item(type).currentValue; }

int32_t PlayerInfoManager::GetMaxValue(PlayerInfoType type) const { return Item(type).GetMaxValue(); }

// With save false the value is not stored at once, but a later SaveAllInfoValues still writes it
// if it differs from the last one stored.
void PlayerInfoManager::SetInfoValue(PlayerInfoType type, int32_t value, bool save) {
    auto it = InfoItems.find(type);
    if (it == InfoItems.end()) {
        engine::Log::Errorf("PlayerInfoManager: unknown counter {}", static_cast<int32_t>(type));
        return;
    }
    it->second.canSave = save;
    it->second.SetValue(value);
    CallChangeEvents(type, save);
}

void PlayerInfoManager::ChangeInfoValue(PlayerInfoType type, int32_t amount) {
    auto it = InfoItems.find(type);
    if (it == InfoItems.end()) {
        engine::Log::Errorf("PlayerInfoManager: unknown counter {}", static_cast<int32_t>(type));
        return;
    }
    // Unlike SetInfoValue this leaves canSave alone; whether the change is stored now is up to
    // AvaibleToSave.
    it->second.ChangeCurrentValue(amount);
    CallChangeEvents(type, true);
}

// Store and record must change together, or the next full save would misjudge what is already
// stored.
void PlayerInfoManager::Write(PlayerInfoType type, InfoItem& item) {
    BaseProfile::StoreValue<int32_t>(item.currentValue, SavedKey(type));
    written_[type] = item.currentValue;
}

void PlayerInfoManager::CallChangeEvents(PlayerInfoType type, bool save) {
    InfoItem& item = InfoItems[type];
    // Storing comes before the listeners, so one that reads the profile finds this value when a
    // save took place.
    if (save && item.AvaibleToSave()) {
        Write(type, item);
        item.OnValueSave();
    }
    auto it = infoEvents.find(type);
    if (it == infoEvents.end()) return;
    // Taken once: if a listener changes this same counter, a nested round passes on the newer
    // value, and the rest of this round still gets the older one.
    const int32_t value = item.currentValue;
    // By index: a listener may register another one on the same counter.
    std::vector<Listener>& listeners = it->second;
    for (size_t i = 0; i < listeners.size();) {
        if (!listeners[i].Alive()) {
            // The index stays put, as the next listener has moved into this place.
            listeners.erase(listeners.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Copied before the call, because a registration during it may reallocate the vector and
        // destroy the function that is running.
        OnInfoValueChanged listener = listeners[i].call;
        ++i;
        if (listener) listener(value);
    }
}

void PlayerInfoManager::AddOnValueChangedEvent(PlayerInfoType type, OnInfoValueChanged listener) {
    infoEvents[type].push_back({std::move(listener), {}});
}

void PlayerInfoManager::AddOnValueChangedEvent(PlayerInfoType type, const engine::Object& owner,
                                               OnInfoValueChanged listener) {
    std::vector<Listener>& listeners = infoEvents[type];
    // Dead listeners are dropped here as well; a counter that seldom changes would otherwise
    // gather them with each new registration.
    std::erase_if(listeners, [](const Listener& l) { return !l.Alive(); });
    listeners.push_back({std::move(listener), owner.Id()});
}

// Dead listeners may still sit in the list, so its size would be too high.
size_t PlayerInfoManager::ListenerCount(PlayerInfoType type) const {
    auto it = infoEvents.find(type);
    return it == infoEvents.end() ? 0 : size_t(std::count_if(it->second.begin(), it->second.end(),
                                                              [](const Listener& l) { return l.Alive(); }));
}

void PlayerInfoManager::AddSpendMoney(int32_t money) {
    SetTotalSpentMoney(ClampToInt32(int64_t(TotalSpentMoney()) + money));
}

// Writes straight to the store without calling listeners, so it can run after they have been
// cleared.
void PlayerInfoManager::SaveAllInfoValues() {
    // A manager that was not adopted, or has been released, must not overwrite the counters of the
    // current one.
    if (!runtime_.isInstance || instance.Get() != this) return;
    for (auto& [type, item] : InfoItems) {
        auto w = written_.find(type);
        // A counter never stored is compared with its default: Money at 0 is not a change, at 50
        // it is. One stored as 50 and still at 50 is written again only if canSave is set.
        const bool changed = w == written_.end() ? item.currentValue != DefaultItem(type).currentValue
                                                 : w->second != item.currentValue;
        if (item.canSave || changed) Write(type, item);
    }
}

bool PlayerInfoManager::IsPlayScene(std::string_view sceneName) {
    return sceneName == MenuSceneName || sceneName == GameSceneName;
}

// Runs on each play scene load, and the unload removes the listeners again. Two registrations
// without a clear between them would count each gain twice.
void PlayerInfoManager::RegisterBookkeeping() {
    AddOnValueChangedEvent(PlayerInfoType::Gems, [this](int32_t) {
        const int32_t change = Item(PlayerInfoType::Gems).GetLastValueChange();
        // Spending is left out: a change of 30 adds 30 to the lifetime total, a change of -30
        // nothing.
        if (change >= 1) ChangeInfoValue(PlayerInfoType::AllReceivedGems, change);
    });
    AddOnValueChangedEvent(PlayerInfoType::Money, [this](int32_t) {
        const int32_t change = Item(PlayerInfoType::Money).GetLastValueChange();
        if (change >= 0) ChangeInfoValue(PlayerInfoType::TotalReceivedMoney, change);
    });
}

void PlayerInfoManager::OnPlaySceneLoaded(std::string_view sceneName) {
    if (!runtime_.isInstance || !IsPlayScene(sceneName)) return;
    // Needed anew for each play scene because the previous unload emptied infoEvents.
    RegisterBookkeeping();
    if (sceneName == GameSceneName) {
        if (UI::UIGame* game = UI::UIGame::Instance())
            game->OnPausePanelOpen().Add([this] { SaveAllInfoValues(); }, this);
    }
}

void PlayerInfoManager::OnPlaySceneUnloaded(std::string_view sceneName) {
    if (!runtime_.isInstance || !IsPlayScene(sceneName)) return;
    // Removes the listeners of all counters, the manager's own bookkeeping included, not just
    // those of the scene's objects.
    infoEvents.clear();
    SaveAllInfoValues();
}

void PlayerInfoManager::Awake() {
    // A manager that is refused stops here with isInstance false, so it subscribes to nothing and
    // its later saves return at once.
    if (!instance.Adopt(this)) return;
    runtime_.isInstance = true;
    runtime_.loadedToken = engine::SceneManager::SceneLoaded().Add(
        [this](engine::Scene& s) { OnPlaySceneLoaded(s.Name()); }, this);
    runtime_.unloadedToken = engine::SceneManager::SceneUnloaded().Add(
        [this](engine::Scene& s) { OnPlaySceneUnloaded(s.Name()); }, this);
    InitInfoDictionary();
}

void PlayerInfoManager::OnDestroy() {
    if (!runtime_.isInstance) return;
    // Has to come before Release and the reset of isInstance, since SaveAllInfoValues writes only
    // for the current instance.
    SaveAllInfoValues();
    engine::SceneManager::SceneLoaded().Remove(runtime_.loadedToken);
    engine::SceneManager::SceneUnloaded().Remove(runtime_.unloadedToken);
    instance.Release(this);
    runtime_.isInstance = false;
}

void PlayerInfoManager::OnApplicationPause(bool pause) {
    // Saves on the way into the pause; the return from it changes nothing in the store.
    if (pause) SaveAllInfoValues();
}

namespace {
// A function-local static is set up on first use, so a namespace-scope object in another source
// can install its release whatever the initialisation order.
IQuitWeaponRelease*& QuitWeaponRelease() {
    static IQuitWeaponRelease* release = nullptr;
    return release;
}
}  // namespace

IQuitWeaponRelease* IQuitWeaponRelease::Current() { return QuitWeaponRelease(); }

// The returned release lets a temporary installer put the former one back.
IQuitWeaponRelease* IQuitWeaponRelease::Install(IQuitWeaponRelease* release) {
    IQuitWeaponRelease* before = QuitWeaponRelease();
    QuitWeaponRelease() = release;
    return before;
}

void PlayerInfoManager::OnApplicationQuit() {
    // The default weapon is let go before the counters are written (once, by the kept copy).
    if (runtime_.isInstance && instance.Get() == this) {
        if (IQuitWeaponRelease* release = IQuitWeaponRelease::Current()) release->DeInitDefaultWeaponController();
    }
    // Runs with or without a release; for a manager that is not the current instance it does
    // nothing.
    SaveAllInfoValues();
}

}  // namespace Game::GlobalComponent

#pragma once
// The player's counters: money, gems, experience, level, upgrade points and the lifetime
// totals. Each is clamped to its range, written to the saved profile once it has risen by its
// save step, and announced to listeners on every change. A scene component kept across scene
// loads; the first copy takes Instance and later copies remove themselves.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "game/economy/ItemGainType.h"
#include "game/economy/PlayerInfoType.h"
#include "game/core/Singletons.h"

namespace engine {
class Scene;
}

namespace Game::GlobalComponent {

class PlayerInfoManager : public engine::Behaviour {
public:
    static constexpr int ExecutionOrder = -500;

    static constexpr int32_t UniversalMaxValue = 1000000;
    static constexpr int32_t MoneyMaxValue = 2147000000;
    static constexpr int32_t LevelMaxValue = 50;
    static constexpr std::string_view SavedInfoSubstring = "PlayerInfo";
    // The lifetime totals, which survive a new game.
    static constexpr std::array<PlayerInfoType, 4> NotClearedInfo{
        PlayerInfoType::AllReceivedGems, PlayerInfoType::TotalReceivedMoney, PlayerInfoType::TotalSpentMoney,
        PlayerInfoType::TotalTimeInGame};
    // Scenes whose load registers the bookkeeping listeners and whose unload saves.
    static constexpr std::string_view MenuSceneName = "Menu";
    static constexpr std::string_view GameSceneName = "Game_light_final";

    using OnInfoValueChanged = std::function<void(int32_t)>;

    class InfoItem {
    public:
        int32_t minValue = 0;
        int32_t maxValue = UniversalMaxValue;
        int32_t changeToSave = 1;
        int32_t currentValue = 0;
        int32_t lastSavedValue = 0;
        int32_t lastValueChange = 0;
        bool canSave = false;

        InfoItem() = default;
        InfoItem(int32_t min, int32_t max, int32_t start, int32_t step)
            : minValue(min), maxValue(max), changeToSave(step), currentValue(start), lastSavedValue(start) {}
        // The live copy of a default: value, clamps and step; saved at its own value.
        InfoItem(const InfoItem& o)
            : minValue(o.minValue),
              maxValue(o.maxValue),
              changeToSave(o.changeToSave),
              currentValue(o.currentValue),
              lastSavedValue(o.currentValue) {}
        InfoItem& operator=(const InfoItem&) = default;

        int32_t Value() const { return currentValue; }
        // Applies the difference through the change rule.
        void SetValue(int32_t v) { ChangeCurrentValue(static_cast<int32_t>(int64_t(v) - int64_t(currentValue))); }
        void ChangeCurrentValue(int32_t amount);
        bool AvaibleToSave() const { return int64_t(currentValue) - int64_t(lastSavedValue) >= changeToSave; }
        void OnValueSave() { lastSavedValue = currentValue; }
        int32_t GetLastValueChange() const { return lastValueChange; }
        int32_t GetMaxValue() const { return maxValue; }
    };

    // The defaults that differ from the universal one (0 .. 1000000, start 0, step 1).
    static const std::map<PlayerInfoType, InfoItem>& ItemDefaultValues();
    static InfoItem DefaultItem(PlayerInfoType type);

    PlayerInfoManager() = default;
    PlayerInfoManager(const PlayerInfoManager&) = default;

    // The live manager, or none.
    static PlayerInfoManager* Instance();

    // Static counter properties; without a manager they read 0 and writes are dropped (logged).
    static int32_t Money();
    static void SetMoney(int32_t v);
    static int32_t Gems();
    static void SetGems(int32_t v);
    static int32_t Experience();
    static void SetExperience(int32_t v);
    static int32_t Level();
    static void SetLevel(int32_t v);
    static int32_t UpgradePoints();
    static void SetUpgradePoints(int32_t v);
    static int32_t AllRecievedGems();
    static void SetAllRecievedGems(int32_t v);
    static int32_t TotalReceivedMoney();
    static void SetTotalReceivedMoney(int32_t v);
    static int32_t TotalSpentMoney();
    static void SetTotalSpentMoney(int32_t v);
    static int32_t TotalTimeInGame();
    static void SetTotalTimeInGame(int32_t v);

    static void AddMoneys(ItemGainType _type, int32_t addMoneys);
    // Reports a non-zero grant to the platform bridge, then adds it.
    static void AddGems(ItemGainType _type, int32_t addgems);

    // The profile key of a counter: its value name + "PlayerInfo".
    static std::string SavedKey(PlayerInfoType type);

    // New game: erases every counter but the lifetime totals, stores the lifetime received
    // gems as the current gems and reloads the live manager.
    static void ClearPlayerInfo();
    // The lifetime totals and the gems a new game keeps, as stored now (absent ones left out).
    using KeptInfo = std::vector<std::pair<PlayerInfoType, int32_t>>;
    static KeptInfo ReadKeptInfo();
    // Writes them back after the wipe has emptied the store.
    static void StoreKeptInfo(const KeptInfo& kept);
    // The store was emptied behind the counters: the next save writes every counter that is
    // not at its default.
    void ForgetStoredValues();

    int32_t GetInfoValue(PlayerInfoType type) const;
    int32_t GetMaxValue(PlayerInfoType type) const;
    void SetInfoValue(PlayerInfoType type, int32_t value, bool save);
    void ChangeInfoValue(PlayerInfoType type, int32_t amount);
    void AddOnValueChangedEvent(PlayerInfoType type, OnInfoValueChanged listener);
    // The same, dropped once its owner is destroyed: screens rebuilt with each scene do not
    // pile up listeners on this manager, which outlives them.
    void AddOnValueChangedEvent(PlayerInfoType type, const engine::Object& owner, OnInfoValueChanged listener);
    size_t ListenerCount(PlayerInfoType type) const;
    void AddSpendMoney(int32_t money);
    // Writes every counter whose save flag is set and every counter changed since its last
    // write, so rises below the save step reach the store at pause, quit and scene change.
    void SaveAllInfoValues();

    const InfoItem& Item(PlayerInfoType type) const;
    // Scene notices (public so that a scene built outside the loader can report itself).
    void OnPlaySceneLoaded(std::string_view sceneName);
    void OnPlaySceneUnloaded(std::string_view sceneName);
    static bool IsPlayScene(std::string_view sceneName);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;

private:
    void InitInfoDictionary();
    void CallChangeEvents(PlayerInfoType type, bool save);
    void Write(PlayerInfoType type, InfoItem& item);
    void RegisterBookkeeping();
    static std::optional<int32_t> ReadStored(PlayerInfoType type);

    std::map<PlayerInfoType, InfoItem> InfoItems;
    struct Listener {
        OnInfoValueChanged call;
        engine::HandleId owner;  // null: kept for the manager's life
        bool Alive() const { return owner.IsNull() || engine::HandleTable::Resolve(owner) != nullptr; }
    };
    std::map<PlayerInfoType, std::vector<Listener>> infoEvents;
    // The value last written to the store per counter (none: never written since loading).
    std::map<PlayerInfoType, int32_t> written_;
    struct Runtime {
        engine::DelegateToken loadedToken = 0, unloadedToken = 0, pauseToken = 0;
        bool isInstance = false;
    };
    engine::NotCopied<Runtime> runtime_;

    static Game::GlobalComponent::PersistentSingleton<PlayerInfoManager> instance;
};

}  // namespace Game::GlobalComponent

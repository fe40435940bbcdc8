#pragma once
// The game's gateway to the platform SDK: rewarded videos, banners, the review state, the
// rating prompt, tracking points, item-gain reports and the exit notice; and the game clock
// in seconds since 1970 with the total play time. Made on first use, kept across scenes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/platform/DateTime.h"
#include "game/core/MainThreadExecuter.h"
#include "game/economy/ItemGainType.h"
#include "game/platform/ZintuSDK/SDKCmd.h"
#include "game/platform/ZintuSDK/SDKPOINT_TYPE.h"
#include "game/platform/ZintuSDK/SdkCallBack.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class SDKManager : public engine::Behaviour {
public:
    using Action = std::function<void(const std::string&)>;
    using SDKCmd = ZintuSDK::SDKCmd;
    using SDKPOINT_TYPE = ZintuSDK::SDKPOINT_TYPE;

    static constexpr std::string_view ErrorTime = "2011-1-1 0:00:00";
    static constexpr int32_t GemID = 1;
    static constexpr std::string_view GameRunTimeKey = "GAME_RUN_TIME_KEY_QOR_V1";
    static constexpr std::string_view OpenCommentCountKey = "OPEN_COMMENT_COUNT_KEY_QOR_V1";
    static constexpr std::string_view RecoredKeyPrefix = "QOR_SDK_RECORED_KEY_V1";
    static constexpr std::string_view OpenCommentText = "觉得不错的话快来评价吧，\n您的支持是我们前进的动力!";

    bool DebugSDK = true;
    bool ShowADS = false;
    bool ShowBanner = false;
    bool GUIDebug = true;
    bool TestExamineVersion = false;
    bool ToExamineVersion = false;
    bool UseSDKExamineVersion = false;
    bool beginLocalTick = false;
    uint64_t TimeTick = 0;
    float CurTick = 0;
    uint64_t GameLongTime = 0;
    int32_t OpenCommentCount = 0;
    int32_t SkipOpenCommentCount = 3;
    int32_t OpenCommentTime = 600;

    SDKManager() = default;
    // Copies settings and counters; answers and handlers belong to the running manager.
    SDKManager(const SDKManager&) = default;

    // The manager; made on an object "SDKManager" when none exists.
    static SDKManager& Instance();
    // The manager if one exists; never makes one.
    static SDKManager* Existing();

    // Plays a rewarded video: _action runs when it was watched, _faild when it failed.
    // Each request answers once; an answer to an earlier request, or a repeated one, pays
    // nothing. A new request replaces a pending one.
    void WatchBillboard(Action _action, SDKCmd cmd, Action _faild);

    void GameBanner(bool enter);
    void ShowBannerADS(SDKCmd cmd);
    void CloseBanner();
    void OpenComment();
    void RecoredPoint(SDKPOINT_TYPE type, std::string param);
    void RecordItemGain(ItemGainType _type, int32_t id, int32_t count);
    void NotifySDKExit();

    // Feed lines for what a reward paid, in the given order: "Money", "Experience" and "Gems"
    // show their amount when it is at least 1; other keys are skipped. Items join when the
    // item catalogue does.
    using RewardData = std::vector<std::pair<std::string, int32_t>>;
    static void RewardTip(const RewardData& data);

    // Sets the clock from the device's clock and starts it.
    void InitTime();
    uint64_t CurTime() const { return TimeTick; }

    // 1970-01-01 00:00 plus dtVal seconds.
    static engine::DateTime dtVal2Bcd(uint64_t dtVal);
    // 0 for an empty text; else the trimmed text (or its first "-?\d+" when not fullMatch)
    // as a decimal integer, 0 when that fails.
    static int32_t GetInt(std::string_view origin, bool fullMatch);

    // The date and time read from the time web page (gb2312 text: "2024年3月5日" and the first
    // "hrs = 9", "min = 5", "sec = 30"), as China's civil time. On a network or parse failure
    // a warning and today's local date at midnight.
    static engine::DateTime GetChineseDateTime();
    // Where GetChineseDateTime asks, and how long it waits for the whole answer.
    static std::string TimePageAddress;
    static double TimePageTimeoutSeconds;

    // The yes/no dialog's offer (message, yes action); nothing happens until it is connected.
    using DisplayOfferHandler = std::function<void(const std::string& message, std::function<void()> onYesAction)>;
    static void SetDisplayOffer(DisplayOfferHandler handler);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Send(int32_t cmd, std::optional<std::string> data, const ZintuSDK::SdkCallBack* callBack);
    // Wraps a handler so that it runs on the main thread with the live manager.
    Action OnMainThread(void (SDKManager::*handler)(uint64_t, const std::string&), uint64_t request) const;
    void BillboardSuccess(uint64_t request, const std::string& text);
    void BillboardFaild(uint64_t request, const std::string& text);
    void AnswerVideo(uint64_t request, const std::string& text, bool success);
    void ExamineSucess(uint64_t, const std::string& text);
    void ExamineFaild(uint64_t, const std::string& text);
    void AcceptComment();

    // Answers and handlers of the running manager.
    struct Runtime {
        std::optional<ZintuSDK::SdkCallBack> ExamineCallBack;
        Action SucAct;
        Action FaildAct;
        uint64_t pendingVideo = 0;  // request whose handlers SucAct / FaildAct are; 0 for none
        uint64_t lastVideo = 0;
        std::shared_ptr<MainThreadExecuter::RunQueue> answers;
        std::thread::id mainThread;
        bool isInstance = false;
    };
    engine::NotCopied<Runtime> runtime_;

    static Game::GlobalComponent::PersistentSingleton<SDKManager> instance;
};

}  // namespace Game::GlobalComponent

/*
 * Passes numbered commands to the native SDK, brings its answers back to the main thread, and
 * keeps a one-second clock and the play time. Commands leave through Send; answers return through
 * wrappers from OnMainThread that carry a request number and find the manager by handle. Awake has
 * to run first: it sets the thread id and queue those wrappers copy, loads the play time and
 * starts the clock that Update advances. Separate helpers read a date from a web page, and hooks
 * for the platform bridge are installed during static initialisation.
 */
#include "game/platform/SDKManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <cctype>
#include <string_view>

#include <fmt/format.h>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PlatformBridge.h"
#include "game/hud/InGameLogManager.h"
#include "game/platform/HttpText.h"
#include "game/platform/ZintuSDK/SDK.h"

namespace Game::GlobalComponent {
namespace {

using ZintuSDK::SDK;
using ZintuSDK::SdkCallBack;

// A function-local static is built on first use, so SetDisplayOffer finds it ready even when
// called during static initialisation elsewhere.
SDKManager::DisplayOfferHandler& DisplayOffer() {
    static SDKManager::DisplayOfferHandler handler;
    return handler;
}

constexpr int32_t kChinaOffsetSeconds = 8 * 3600;

engine::DateTime Today() {
    engine::DateTime now = engine::DeviceClock::LocalNow();
    return engine::DateTime{now.year, now.month, now.day, 0, 0, 0, 0, 0, 1, now.offsetSeconds}.AddSeconds(0);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits starting at i, at most max of them (at least one), as a number; i moves past them.
std::optional<int32_t> Digits(std::string_view text, size_t& i, size_t max) {
    size_t n = 0;
    // The callers here ask for at most 4 digits, so v stays at or below 9999 and cannot overflow.
    int32_t v = 0;
    while (i < text.size() && n < max && IsDigit(text[i])) v = v * 10 + (text[i++] - '0'), ++n;
    if (n == 0) return std::nullopt;
    return v;
}

// Needs i to be no larger than text.size(), or substr throws. At the very end the piece is empty
// and simply does not match. i moves only on a match, so a failed try leaves the position alone.
bool Skip(std::string_view text, size_t& i, std::string_view word) {
    if (text.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
}

// The first "<name> = <1 or 2 digits>" (blanks around the sign required), or an empty text.
std::string FirstClockField(std::string_view page, std::string_view name) {
    // In "hrs = 9;" the scan passes a blank, the sign, a blank and one digit, and returns "hrs =
    // 9". In "hrs=9" i still equals blanks, so that spot is refused and the search goes on one
    // byte further.
    for (size_t at = page.find(name); at != std::string_view::npos; at = page.find(name, at + 1)) {
        size_t i = at + name.size();
        const size_t blanks = i;
        while (i < page.size() && std::isspace(static_cast<unsigned char>(page[i]))) ++i;
        if (i == blanks || !Skip(page, i, "=")) continue;
        const size_t afterSign = i;
        while (i < page.size() && std::isspace(static_cast<unsigned char>(page[i]))) ++i;
        if (i == afterSign || !Digits(page, i, 2)) continue;
        return std::string(page.substr(at, i - at));
    }
    return {};
}

struct PageDate {
    int32_t y, mo, d;
    std::string text;
};

// The first "<4 digits>年<1-2 digits>月<1-2 digits>日".
std::optional<PageDate> FirstDate(std::string_view page) {
    static constexpr std::string_view kYear = "年", kMonth = "月", kDay = "日";
    // Works back from the year sign: the four bytes before it must all be digits, which the test
    // of i against at proves. In "2024年3月5日" at is 4 and start is 0, and Digits moves i from 0 to
    // 4. On a mismatch the next year sign is tried.
    for (size_t at = page.find(kYear); at != std::string_view::npos; at = page.find(kYear, at + 1)) {
        if (at < 4) continue;
        size_t start = at - 4, i = start;
        const std::optional<int32_t> y = Digits(page, i, 4);
        if (!y || i != at) continue;
        i += kYear.size();
        const std::optional<int32_t> mo = Digits(page, i, 2);
        if (!mo || !Skip(page, i, kMonth)) continue;
        const std::optional<int32_t> d = Digits(page, i, 2);
        if (!d || !Skip(page, i, kDay)) continue;
        return PageDate{*y, *mo, *d, std::string(page.substr(start, i - start))};
    }
    return std::nullopt;
}

// The page's date and clock, or an explanation of why there is none.
std::optional<engine::DateTime> ParseTimePage(const std::string& page, std::string& error) {
    const std::optional<PageDate> date = FirstDate(page);
    if (!date) {
        error = "no date on the page";
        return std::nullopt;
    }
    const int32_t y = date->y, mo = date->mo, d = date->d;
    int32_t cy = 0, cmo = 0, cd = 0;
    // Turning the date into a day number and back changes a date that does not exist, such as 30
    // February, so the comparison below can refuse it.
    engine::CivilFromDays(engine::DaysFromCivil(y, mo, d), cy, cmo, cd);
    if (mo < 1 || mo > 12 || cy != y || cmo != mo || cd != d) {
        error = "no such date: " + date->text;
        return std::nullopt;
    }
    // A missing field comes back as an empty text, which GetInt turns into 0, so a page with only
    // a date gives midnight. Fields of 9, 5 and 30 give 32400 + 300 + 30 = 32730 seconds.
    const int64_t seconds = int64_t(SDKManager::GetInt(FirstClockField(page, "hrs"), false)) * 3600 +
                            int64_t(SDKManager::GetInt(FirstClockField(page, "min"), false)) * 60 +
                            SDKManager::GetInt(FirstClockField(page, "sec"), false);
    return engine::DateTime{y, mo, d, 0, 0, 0, 0, 0, 1, kChinaOffsetSeconds}.AddSeconds(double(seconds));
}

// These four values bypass the once-only key that RecoredPoint uses for the other points.
bool IsQuestPoint(ZintuSDK::SDKPOINT_TYPE type) {
    const int32_t v = int32_t(type);
    return v >= 10100 && v <= 10103;
}

}  // namespace

Game::GlobalComponent::PersistentSingleton<SDKManager> SDKManager::instance{"SDKManager"};
std::string SDKManager::TimePageAddress = "http://www.time.ac.cn/";
double SDKManager::TimePageTimeoutSeconds = 5.0;

SDKManager& SDKManager::Instance() {
    return instance.GetOrCreate("SDKManager");
}

SDKManager* SDKManager::Existing() { return instance.Get(); }

void SDKManager::SetDisplayOffer(DisplayOfferHandler handler) { DisplayOffer() = std::move(handler); }

void SDKManager::Awake() {
    // A copy that is not adopted stops here with isInstance false, before it makes a call to the
    // SDK.
    if (!instance.Adopt(this)) return;
    runtime_.isInstance = true;

    // Native answers may come on other threads; they are handed to the main-thread queue.
    runtime_.mainThread = std::this_thread::get_id();
    // OnMainThread copies the queue and the thread id by value, so both must be set before the
    // first wrapper is made further down.
    MainThreadExecuter* executer = MainThreadExecuter::Instance();
    if (!executer) executer = engine::GameObject::Create("MainThreadExecuter")->AddComponent<MainThreadExecuter>();
    runtime_.answers = executer->Queue();

    if (DebugSDK) SDK::Instance().SetDebug(SDK::Type::suc);
    SDK::Instance().Init(nullptr, "");

    const std::string stored = engine::PlayerPrefs::GetString(GameRunTimeKey, "0");
    uint64_t playTime = 0;
    // from_chars stops at the first bad character without reporting an error, so the end position
    // is compared too: "12x" parses as 12 but is refused.
    auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), playTime);
    if (ec != std::errc() || end != stored.data() + stored.size()) {
        engine::Log::Warningf("SDKManager: unreadable play time '{}', starting from 0", stored);
        playTime = 0;
    }
    GameLongTime = playTime;

    // Both handlers ignore the request number, so 0 is passed.
    runtime_.ExamineCallBack.emplace(OnMainThread(&SDKManager::ExamineSucess, 0), OnMainThread(&SDKManager::ExamineFaild, 0));
    Send(int32_t(SDKCmd::EXAMINE_MODE), std::nullopt, &*runtime_.ExamineCallBack);

    // The clock runs from here, so readers made before the shop sets it see the right time.
    InitTime();
}

void SDKManager::OnDestroy() {
    if (!runtime_.isInstance) return;  // a second copy never loaded the play time: it must not write it
    // Stored as decimal text, the form that Awake parses.
    engine::PlayerPrefs::SetString(GameRunTimeKey, std::to_string(GameLongTime));
    engine::PlayerPrefs::Save();
    instance.Release(this);
}

void SDKManager::Update() {
    // Until InitTime accepts the device clock, neither TimeTick nor the play time moves.
    if (!beginLocalTick) return;
    // The real frame time, not the capped one: the clock must keep up at any frame rate.
    CurTick += engine::Engine::Get().TimeData().realDeltaTime;
    // At most one second is taken per frame and the rest stays in CurTick. A frame of 2.5 s
    // starting from 0 adds one second and leaves 1.5, and the next frame takes another.
    if (CurTick >= 1.0f) {
        CurTick -= 1.0f;
        ++TimeTick;
        ++GameLongTime;
    }
}

void SDKManager::Send(int32_t cmd, std::optional<std::string> data, const SdkCallBack* callBack) {
    SDK::Instance().NxlToSdk(cmd, data, callBack, "");
}

// The closure copies the queue, thread id and request instead of reading them from the manager,
// because it may be called on another thread after the manager is gone. The handle is resolved
// only inside run, which is called directly on the main thread and queued from elsewhere. With no
// queue, an answer from another thread is dropped.
SDKManager::Action SDKManager::OnMainThread(void (SDKManager::*handler)(uint64_t, const std::string&),
                                            uint64_t request) const {
    engine::Handle<SDKManager> self(const_cast<SDKManager*>(this));
    return [self, handler, request, queue = runtime_.answers, main = runtime_.mainThread](const std::string& text) {
        auto run = [self, handler, request, text] {
            if (SDKManager* m = self.Get()) (m->*handler)(request, text);
        };
        if (std::this_thread::get_id() == main) run();
        else if (queue) queue->Push(std::move(run));
    };
}

// The number tells a late answer from the current one. If video 4 is pending and 5 is requested, 5
// takes over both handler slots, the handlers of 4 are dropped without being called, and an answer
// for 4 then fails the comparison in AnswerVideo.
void SDKManager::WatchBillboard(Action _action, SDKCmd cmd, Action _faild) {
    // Incrementing first makes the first request 1, which leaves 0 free to mean that none is
    // pending.
    const uint64_t request = ++runtime_.lastVideo;
    if (runtime_.pendingVideo != 0) engine::Log::Infof("SDKManager: rewarded video {} replaced by {}", runtime_.pendingVideo, request);
    runtime_.SucAct = std::move(_action);
    runtime_.FaildAct = std::move(_faild);
    runtime_.pendingVideo = request;
    // In debug mode nothing is sent and the success handler runs at once with an empty text. The
    // state is cleared before the call, so a handler that starts another video does not have its
    // new request wiped.
    if (DebugSDK) {
        Action act = std::move(runtime_.SucAct);
        runtime_.SucAct = nullptr;
        runtime_.FaildAct = nullptr;
        runtime_.pendingVideo = 0;
        if (act) act("");
        return;
    }
    const SdkCallBack callBack(OnMainThread(&SDKManager::BillboardSuccess, request),
                               OnMainThread(&SDKManager::BillboardFaild, request));
    Send(int32_t(cmd), std::nullopt, &callBack);
}

void SDKManager::BillboardSuccess(uint64_t request, const std::string& text) { AnswerVideo(request, text, true); }

void SDKManager::BillboardFaild(uint64_t request, const std::string& text) { AnswerVideo(request, text, false); }

void SDKManager::AnswerVideo(uint64_t request, const std::string& text, bool success) {
    const char tag = success ? 'S' : 'F';
    // Only the pending request is answered, and only once.
    if (request != runtime_.pendingVideo) {
        engine::Log::Warningf("SDKManager: answer {}{} of rewarded video {} ignored (not pending)", tag, text, request);
        return;
    }
    // The chosen handler is taken out and the state cleared before it runs. A repeated answer then
    // no longer matches, and a handler that calls WatchBillboard keeps the request it has just
    // stored.
    Action act = std::move(success ? runtime_.SucAct : runtime_.FaildAct);
    runtime_.SucAct = nullptr;
    runtime_.FaildAct = nullptr;
    runtime_.pendingVideo = 0;
    if (act) act(text);
    engine::Log::Info(tag + text);
}

void SDKManager::ExamineSucess(uint64_t, const std::string& text) {
    if (text == "formal") ToExamineVersion = false;
    else if (text == "check") ToExamineVersion = true;
    // Set for other texts too: those leave ToExamineVersion as it was, but the ReviewMode hook now
    // returns that flag instead of no answer.
    UseSDKExamineVersion = true;
    engine::Log::Info("ExamineSucess  -- > " + text);
}

// A failed query changes no flag, so the ReviewMode hook keeps giving the answer it gave before.
void SDKManager::ExamineFaild(uint64_t, const std::string& text) {
    engine::Log::Info("ExamineFaild  -- > " + text);
}

void SDKManager::GameBanner(bool enter) {
    // With ShowBanner off, this and the other two banner methods send nothing, so BannerTag can
    // call them without checking.
    if (!ShowBanner) return;
    Send(int32_t(enter ? SDKCmd::EnterGameBanner : SDKCmd::LeaveGameBanner), std::nullopt, nullptr);
}

void SDKManager::ShowBannerADS(SDKCmd cmd) {
    if (!ShowBanner) return;
    Send(int32_t(cmd), std::nullopt, nullptr);
}

void SDKManager::CloseBanner() {
    if (!ShowBanner) return;
    Send(int32_t(SDKCmd::CloseBanner), std::nullopt, nullptr);
}

// With a limit of 3, stored counts 0 to 3 still get the offer and 4 ends it. Only accepting raises
// the count, so an offer that was turned down can come up again.
void SDKManager::OpenComment() {
    OpenCommentCount = engine::PlayerPrefs::GetInt(OpenCommentCountKey, 0);
    // The clamp matters because a negative OpenCommentTime cast to uint64_t would become a huge
    // number that the play time could not reach.
    if (OpenCommentCount > SkipOpenCommentCount || GameLongTime < uint64_t(std::max(0, OpenCommentTime))) return;
    if (!DisplayOffer()) return;
    // The dialog may be answered after this manager is gone, so the yes action holds a handle and
    // not this.
    engine::Handle<SDKManager> self(this);
    DisplayOffer()(std::string(OpenCommentText), [self] {
        if (SDKManager* m = self.Get()) m->AcceptComment();
    });
}

void SDKManager::AcceptComment() {
    engine::Log::Info("OpenComment");
    // The stored count is read again, since time may have passed between the offer and the answer.
    OpenCommentCount = engine::PlayerPrefs::GetInt(OpenCommentCountKey, 0) + 1;
    engine::PlayerPrefs::SetInt(OpenCommentCountKey, OpenCommentCount);
    Send(int32_t(SDKCmd::OPEN_COMMENT), std::nullopt, nullptr);
}

// Quest points go out on every call with their first '#' removed, so "12#3" is sent as "123".
// Other points go out once: the prefs key built from the prefix and the type's text is set after
// sending and stops later calls. With ShowADS off nothing is sent and no key is set, so the point
// can still be recorded later.
void SDKManager::RecoredPoint(SDKPOINT_TYPE type, std::string param) {
    if (!ShowADS) return;
    if (IsQuestPoint(type)) {
        if (size_t at = param.find('#'); at != std::string::npos) param.erase(at, 1);
        Send(int32_t(type), std::move(param), nullptr);
        return;
    }
    const std::string key = std::string(RecoredKeyPrefix) + std::string(ZintuSDK::ToString(type));
    if (engine::PlayerPrefs::GetInt(key, 0) != 0) return;
    Send(int32_t(type), std::move(param), nullptr);
    engine::PlayerPrefs::SetInt(key, 1);
}

// Gems are reported from every source but Unknow, as command 2000 plus the source's number with
// the count as data. Other items are reported only from the shop, with the id as data and the
// count left out. The early returns also skip the log line.
void SDKManager::RecordItemGain(ItemGainType _type, int32_t id, int32_t count) {
    if (id == GemID) {
        if (_type == ItemGainType::Unknow) return;
        Send(2000 + int32_t(_type), std::to_string(count), nullptr);
    } else {
        if (_type != ItemGainType::Shop) return;
        Send(int32_t(SDKCmd::ItemGain), std::to_string(id), nullptr);
    }
    engine::Log::Infof("+++ 获取方式：{0} ， 物品id： {1}  数量 : {2}", GlobalComponent::ToString(_type), id, count);
}

void SDKManager::RewardTip(const RewardData& data) {
    InGameLogManager* feed = InGameLogManager::Existing();
    // Without a feed the lines are dropped, with a warning only when there was something to show.
    if (!feed) {
        if (!data.empty()) engine::Log::Warning("RewardTip: no message feed in this scene");
        return;
    }
    for (const auto& [key, value] : data) {
        MessageType type;
        if (key == "Money") type = MessageType::Money;
        else if (key == "Experience") type = MessageType::Experience;
        else if (key == "Gems") type = MessageType::Gems;
        else continue;
        if (value >= 1) feed->RegisterNewMessage(type, std::to_string(value));
    }
}

void SDKManager::NotifySDKExit() {
    engine::Log::Info("NotifySDKExit cmd - 1031");
    Send(1031, std::nullopt, nullptr);
    // A phone's platform side ends the application on this notice; a desktop has none.
    if (engine::Platform::Current() == engine::RuntimePlatform::Desktop) engine::Platform::Quit();
}

void SDKManager::InitTime() {
    const engine::DateTime now = engine::DeviceClock::LocalNow();
    // The pattern has to keep the layout of ErrorTime, with month, day and hour unpadded, or the
    // two texts could never match.
    if (now.Format("yyyy-M-d H:mm:ss") == ErrorTime) {
        engine::Log::Warning("Get Server Time Faild!");
        return;
    }
    const double seconds = engine::DeviceClock::UtcNowSeconds();
    // Written as a negation so that NaN is refused too; a plain test for less than 0 would let it
    // through to the integer cast.
    if (!(seconds >= 0)) {
        engine::Log::Warningf("SDKManager: device clock {} is before 1970, clock left unset", seconds);
        return;
    }
    // Reached only after both checks, so a failed call leaves a clock that is already running
    // untouched.
    TimeTick = uint64_t(seconds);
    beginLocalTick = true;
}

engine::DateTime SDKManager::dtVal2Bcd(uint64_t dtVal) {
    constexpr uint64_t maxSeconds = 253'402'300'799;  // 9999-12-31 23:59:59
    if (dtVal > maxSeconds) {
        engine::Log::Errorf("SDKManager: time value {} out of range, clamped", dtVal);
        // Also keeps the multiplication by 1000 below at about 2.5e14, well inside int64_t.
        dtVal = maxSeconds;
    }
    return engine::DateTime::FromUnixMilliseconds(int64_t(dtVal) * 1000, 0);
}

// Blocks the caller while the page is fetched. Download, conversion and parsing each leave their
// reason in error when they fail, and the one warning at the end reports it. The conversion has to
// come before the parsing, because FirstDate searches for the date signs in UTF-8.
engine::DateTime SDKManager::GetChineseDateTime() {
    const HttpTextResult answer = HttpGetText(TimePageAddress, TimePageTimeoutSeconds);
    std::string error = answer.error;
    std::optional<engine::DateTime> time;
    if (answer.body) {
        if (const std::optional<std::string> text = Gb2312ToUtf8(*answer.body))
            time = ParseTimePage(*text, error);
        else
            error = "the page is not gb2312 text";
    }
    if (time) return *time;
    engine::Log::Warningf("GetChineseDateTime: {} ({}); using today's date", error, TimePageAddress);
    return Today();
}

// With fullMatch the whole trimmed text must be a number, so "12x" gives 0. Without it the first
// run of digits counts, with a minus directly before it: "hrs = 9" gives 9 and "a-12b" gives -12.
int32_t SDKManager::GetInt(std::string_view origin, bool fullMatch) {
    if (origin.empty()) return 0;
    std::string_view token;
    if (fullMatch) {
        size_t b = 0, e = origin.size();
        while (b < e && std::isspace(static_cast<unsigned char>(origin[b]))) ++b;
        while (e > b && std::isspace(static_cast<unsigned char>(origin[e - 1]))) --e;
        token = origin.substr(b, e - b);
        // from_chars takes a minus but no plus, so a plus is dropped, and only before a digit:
        // "+5" gives 5, while "+-5" keeps its plus and ends as 0.
        if (token.size() > 1 && token.front() == '+' && std::isdigit(static_cast<unsigned char>(token[1])))
            token.remove_prefix(1);
    } else {
        size_t d = 0;
        while (d < origin.size() && !std::isdigit(static_cast<unsigned char>(origin[d]))) ++d;
        if (d == origin.size()) return 0;
        size_t e = d;
        while (e < origin.size() && std::isdigit(static_cast<unsigned char>(origin[e]))) ++e;
        const size_t b = d > 0 && origin[d - 1] == '-' ? d - 1 : d;
        token = origin.substr(b, e - b);
    }
    int32_t value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // A number too large for int32_t sets ec, so "3000000000" gives 0 and not a clipped value.
    if (ec != std::errc() || end != token.data() + token.size() || token.empty()) return 0;
    return value;
}

namespace {

// The core reaches the bridge through these; the manager is created on first use as before.
[[maybe_unused]] const bool bridgeInstalled = [] {
    // Runs during static initialisation, so no other code has to install the hooks. Only the
    // lambdas are stored here; the manager is not made until one of them is called.
    PlatformBridge& bridge = PlatformBridge::Current();
    bridge.ReviewMode = []() -> std::optional<bool> {
        SDKManager& sdk = SDKManager::Instance();
        // The test switch wins over the SDK's answer; an empty result means that no answer has
        // come yet.
        if (sdk.TestExamineVersion) return true;
        if (sdk.UseSDKExamineVersion) return sdk.ToExamineVersion;
        return std::nullopt;
    };
    bridge.RecordStartGame = [] { SDKManager::Instance().RecoredPoint(SDKManager::SDKPOINT_TYPE::START_GAME, ""); };
    bridge.NotifyExit = [] { SDKManager::Instance().NotifySDKExit(); };
    return true;
}();

}  // namespace

}  // namespace Game::GlobalComponent

/*
 * Plays the native SDK class on a desktop. The constructor registers a handler with the native
 * bridge; HandleCall then records the call, picks an answer under the lock and gives it through
 * the bridge after the lock is released. Video answers set to Hold keep their proxy name in the
 * shared state until Release answers it.
 */
#include "game/platform/ZintuSDK/DesktopSdkStandIn.h"

#include <algorithm>
#include <charconv>
#include <mutex>

#include "engine/platform/NativeBridge.h"
#include "game/platform/ZintuSDK/Android.h"

namespace Game::ZintuSDK {

// The mutex guards all the other fields, since calls, settings and releases may come from
// different threads.
struct DesktopSdkStandIn::State {
    mutable std::mutex mutex;
    std::vector<Call> calls;
    std::vector<std::string> held;
    std::string reviewAnswer = "formal";
    Answer videoAnswer = Answer::Success;
    std::string videoText;
};

namespace {

std::optional<std::string> HandleCall(DesktopSdkStandIn::State& s, const std::string& method,
                                  const std::vector<std::string>& args) {
    DesktopSdkStandIn::Call call;
    call.method = method;
    if (method == "nxlToSdk" && !args.empty()) {
        call.commandText = args[0];
        call.cmd = DesktopSdkStandIn::ParseCmd(args[0]);
    }
    // init carries the proxy as its first argument, other methods as their second, after the
    // command text.
    const size_t proxyArg = method == "init" ? 0 : 1;
    if (args.size() > proxyArg) call.proxy = args[proxyArg];

    std::string answerMethod, answerText;
    {
        std::lock_guard guard(s.mutex);
        s.calls.push_back(call);
        // The call is recorded before this exit, so Calls also shows init and commands without a
        // proxy.
        if (method != "nxlToSdk" || call.proxy.empty()) return std::nullopt;
        if (call.cmd && *call.cmd == 1030) {
            answerMethod = "onSuccess";
            answerText = s.reviewAnswer;
        } else if (call.cmd && DesktopSdkStandIn::IsRewardedVideo(*call.cmd)) {
            if (s.videoAnswer == DesktopSdkStandIn::Answer::Hold) {
                s.held.push_back(call.proxy);
                return std::nullopt;
            }
            answerMethod = s.videoAnswer == DesktopSdkStandIn::Answer::Success ? "onSuccess" : "onFail";
            answerText = s.videoText;
        } else {
            // A command of no special kind succeeds at once with an empty text.
            answerMethod = "onSuccess";
        }
    }
    // Outside the lock: the answer runs game code.
    engine::NativeBridge::CallProxy(call.proxy, answerMethod, {answerText});
    return std::nullopt;
}

}  // namespace

DesktopSdkStandIn::DesktopSdkStandIn() : state_(std::make_shared<State>()) {
    // The handler holds the state weakly: a call arriving after destruction finds nothing and
    // returns no value, while a running one keeps the state alive until it ends.
    std::weak_ptr<State> weak = state_;
    engine::NativeBridge::RegisterStandIn(
        Android::JAVA_CLASS, [weak](const std::string& method, const std::vector<std::string>& args) {
            std::shared_ptr<State> s = weak.lock();
            return s ? HandleCall(*s, method, args) : std::nullopt;
        });
}

DesktopSdkStandIn::~DesktopSdkStandIn() { engine::NativeBridge::UnregisterStandIn(Android::JAVA_CLASS); }

void DesktopSdkStandIn::SetReviewAnswer(std::string text) {
    std::lock_guard guard(state_->mutex);
    state_->reviewAnswer = std::move(text);
}

void DesktopSdkStandIn::SetVideoAnswer(Answer answer, std::string text) {
    std::lock_guard guard(state_->mutex);
    state_->videoAnswer = answer;
    state_->videoText = std::move(text);
}

std::vector<DesktopSdkStandIn::Call> DesktopSdkStandIn::Calls() const {
    std::lock_guard guard(state_->mutex);
    return state_->calls;
}

std::vector<std::string> DesktopSdkStandIn::HeldProxies() const {
    std::lock_guard guard(state_->mutex);
    return state_->held;
}

bool DesktopSdkStandIn::Release(const std::string& proxy, bool success, const std::string& text) {
    {
        std::lock_guard guard(state_->mutex);
        auto it = std::find(state_->held.begin(), state_->held.end(), proxy);
        if (it == state_->held.end()) return false;
        // Taken off the list before answering, so two threads releasing the same proxy give one
        // answer; the second gets false.
        state_->held.erase(it);
    }
    return engine::NativeBridge::CallProxy(proxy, success ? "onSuccess" : "onFail", {text});
}

bool DesktopSdkStandIn::IsRewardedVideo(int32_t cmd) {
    switch (cmd) {
        case 1001: case 1002: case 1003: case 1004: case 1005:
        case 1022: case 1023: case 1024: case 1025: case 1038:
            return true;
        default:
            return false;
    }
}

std::optional<int32_t> DesktopSdkStandIn::ParseCmd(std::string_view commandText) {
    constexpr std::string_view key = "\"cmd\":";
    // Build writes the number first and escapes quotes inside the data, so the first match is the
    // real key.
    const size_t at = commandText.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const char* begin = commandText.data() + at + key.size();
    const char* end = commandText.data() + commandText.size();
    int32_t value = 0;
    // Reading stops at the first character that is not a digit: {"cmd":1030,"data":null} gives
    // 1030. A blank after the colon or a number beyond 32 bits gives no value.
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr == begin) return std::nullopt;
    return value;
}

}  // namespace Game::ZintuSDK

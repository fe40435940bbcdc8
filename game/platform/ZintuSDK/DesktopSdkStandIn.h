#pragma once
// Stands in for the phone SDK's native class on a desktop: records every call and answers
// the commands the game waits for (the review query, rewarded videos) at once, or holds
// video answers so that they can be given later, from any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::ZintuSDK {

class DesktopSdkStandIn {
public:
    enum class Answer { Success, Failure, Hold };
    struct Call {
        std::string method;       // "init" or "nxlToSdk"
        std::string commandText;  // nxlToSdk only
        std::optional<int32_t> cmd;
        std::string proxy;        // empty for a null proxy
    };

    // Registers itself for the native class; unregisters when destroyed.
    DesktopSdkStandIn();
    ~DesktopSdkStandIn();
    DesktopSdkStandIn(const DesktopSdkStandIn&) = delete;
    DesktopSdkStandIn& operator=(const DesktopSdkStandIn&) = delete;

    // The review query's answer text ("formal" by default).
    void SetReviewAnswer(std::string text);
    // How rewarded videos answer (success with an empty text by default).
    void SetVideoAnswer(Answer answer, std::string text = {});

    std::vector<Call> Calls() const;
    // Proxies of held video answers, oldest first.
    std::vector<std::string> HeldProxies() const;
    // Answers a held video now, on the calling thread; false when it is not held.
    bool Release(const std::string& proxy, bool success, const std::string& text);

    static bool IsRewardedVideo(int32_t cmd);
    // The "cmd" number of a command text.
    static std::optional<int32_t> ParseCmd(std::string_view commandText);

    struct State;  // shared with the registered call handler

private:
    std::shared_ptr<State> state_;
};

}  // namespace Game::ZintuSDK

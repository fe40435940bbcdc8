#pragma once
// Callback proxy handed to the native SDK with a command; native code calls onSuccess or
// onFail on it, on any thread. It answers once: later calls are ignored with a warning.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/NativeCallbackProxy.h"

namespace Game::ZintuSDK {

class AndroidCallBack final : public engine::NativeCallbackProxy {
public:
    using Action = std::function<void(const std::string&)>;
    static constexpr const char* JAVA_INTERFACE = "com.tesk.zintu.NexilCallBack";

    AndroidCallBack(std::string name, Action suc, Action fail);

    void onSuccess(const std::string& param);
    void onFail(const std::string& param);
    // "onSuccess" / "onFail" with one text argument.
    void OnCall(const std::string& method, const std::vector<std::string>& args) override;

    const std::string& Name() const { return name_; }
    bool Answered() const { return answered_.load(); }

private:
    bool TakeAnswer(const char* method);

    std::string name_;
    Action suc;
    Action fail;
    std::atomic<bool> answered_{false};
};

}  // namespace Game::ZintuSDK

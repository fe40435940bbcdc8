#pragma once
// The native back end: static calls of the SDK's class through the engine's native bridge,
// each command with its own callback proxy.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/platform/ZintuSDK/AndroidCallBack.h"
#include "game/platform/ZintuSDK/ISDK.h"

namespace Game::ZintuSDK {

class Android final : public ISDK {
public:
    static constexpr const char* JAVA_CLASS = "com.tesk.zintu.Nexil";
    // A null proxy argument travels as an empty name.
    static constexpr const char* NullArgument = "";

    Android();
    ~Android() override;

    // init: one argument, the proxy or null.
    void Init(const SdkCallBack* sdkCallBack, const std::string& defaultActionParam) override;
    // nxlToSdk: the command text and the proxy or null. defaultActionParam is not used.
    void NxlToSdk(int32_t cmd, const std::optional<std::string>& data, const SdkCallBack* sdkCallBack,
                  const std::string& defaultActionParam) override;

private:
    std::string MakeProxy(const SdkCallBack* sdkCallBack);

    std::string qorSdk;
    std::mutex mutex_;
    // Kept for the back end's life: native code may still hold an answered proxy.
    std::vector<std::unique_ptr<AndroidCallBack>> proxies_;
    uint64_t nextProxy_ = 0;
};

}  // namespace Game::ZintuSDK

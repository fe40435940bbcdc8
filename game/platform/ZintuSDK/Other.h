#pragma once
// The immediate back end (desktop and debug runs): logs each call and answers it at once
// with the default text, as success or failure according to the bridge's debug type.
#include "game/platform/ZintuSDK/ISDK.h"

namespace Game::ZintuSDK {

class SDK;

class Other final : public ISDK {
public:
    explicit Other(const SDK& owner) : owner_(owner) {}
    void Init(const SdkCallBack* sdkCallBack, const std::string& defaultActionParam) override;
    void NxlToSdk(int32_t cmd, const std::optional<std::string>& data, const SdkCallBack* sdkCallBack,
                  const std::string& defaultActionParam) override;

private:
    void Answer(const SdkCallBack* sdkCallBack, const std::string& defaultActionParam) const;
    const SDK& owner_;
};

}  // namespace Game::ZintuSDK

#pragma once
// A back end of the platform bridge.
#include <cstdint>
#include <optional>
#include <string>

#include "game/platform/ZintuSDK/SdkCallBack.h"

namespace Game::ZintuSDK {

class ISDK {
public:
    virtual ~ISDK() = default;
    // sdkCallBack may be null: the call then gets no answer.
    virtual void Init(const SdkCallBack* sdkCallBack, const std::string& defaultActionParam) = 0;
    // data: none, or a text.
    virtual void NxlToSdk(int32_t cmd, const std::optional<std::string>& data, const SdkCallBack* sdkCallBack,
                          const std::string& defaultActionParam) = 0;
};

}  // namespace Game::ZintuSDK

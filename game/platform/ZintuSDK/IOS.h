#pragma once
// The iPhone back end: nothing is sent and nothing answers.
#include "game/platform/ZintuSDK/ISDK.h"

namespace Game::ZintuSDK {

class IOS final : public ISDK {
public:
    void Init(const SdkCallBack*, const std::string&) override {}
    void NxlToSdk(int32_t, const std::optional<std::string>&, const SdkCallBack*, const std::string&) override {}
};

}  // namespace Game::ZintuSDK

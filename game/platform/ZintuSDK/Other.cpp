/*
 * Logs a call and answers it on the calling thread, before the call returns, with the caller's
 * default text.
 */
#include "game/platform/ZintuSDK/Other.h"

#include "engine/platform/Log.h"
#include "game/platform/ZintuSDK/SDK.h"

namespace Game::ZintuSDK {

void Other::Init(const SdkCallBack* sdkCallBack, const std::string& defaultActionParam) {
    engine::Log::Warning("call method=Init");
    Answer(sdkCallBack, defaultActionParam);
}

void Other::NxlToSdk(int32_t cmd, const std::optional<std::string>& data, const SdkCallBack* sdkCallBack,
                     const std::string& defaultActionParam) {
    engine::Log::Warningf("call method=NxlToSdk,cmd={0},data={1}", cmd, data.value_or(""));
    Answer(sdkCallBack, defaultActionParam);
}

void Other::Answer(const SdkCallBack* sdkCallBack, const std::string& defaultActionParam) const {
    // A callback without a success action gets no answer at all, not even a failure.
    if (!sdkCallBack || !sdkCallBack->successAction()) return;
    // The type is read from the owner at each answer, so a later SetDebug takes effect on the next
    // call.
    switch (owner_.type()) {
        case SDK::Type::suc: sdkCallBack->successAction()(defaultActionParam); break;
        case SDK::Type::fail:
            if (sdkCallBack->failAction()) sdkCallBack->failAction()(defaultActionParam);
            break;
        case SDK::Type::none: break;
    }
}

}  // namespace Game::ZintuSDK

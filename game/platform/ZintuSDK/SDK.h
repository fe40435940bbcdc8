#pragma once
// The platform bridge's entry object: forwards Init and numbered commands to a back end
// chosen once, on the first forwarded call.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "game/platform/ZintuSDK/ISDK.h"

namespace Game::ZintuSDK {

class SDK {
public:
    // How the immediate back end answers: suc, fail, or not at all.
    enum class Type : int32_t { suc = 0, fail = 1, none = 2 };

    SDK() = default;
    ~SDK();
    SDK(const SDK&) = delete;
    SDK& operator=(const SDK&) = delete;

    static SDK& Instance();
    // A fresh bridge with no back end chosen (tests; the back end otherwise holds for the run).
    static void ResetInstance();

    // Before the first call it also decides the back end; later it only changes how the
    // immediate back end answers.
    void SetDebug(Type type) { type_.store(type); }

    void Init(const SdkCallBack* sdkCallBack, const std::string& defaultActionParam);
    void NxlToSdk(int32_t cmd, const std::optional<std::string>& data, const SdkCallBack* sdkCallBack,
                  const std::string& defaultActionParam);

    Type type() const { return type_.load(); }
    // Chosen on first read: the native back end on a phone, or on a desktop where a stand-in
    // for the native class is registered, when no debug answer type is set; the silent one
    // on an iPhone without it; otherwise the immediate one.
    ISDK* isdk();

private:
    std::atomic<Type> type_{Type::none};
    std::atomic<ISDK*> isdk_{nullptr};
    std::unique_ptr<ISDK> owned_;
    std::mutex lock_;
};

}  // namespace Game::ZintuSDK

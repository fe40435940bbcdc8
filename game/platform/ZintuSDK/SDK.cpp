/*
 * Holds the one bridge object and creates its back end on first use. Init and NxlToSdk both go
 * through isdk, which picks by platform and debug type under a lock and publishes the result in an
 * atomic pointer. Later calls read that pointer without locking.
 */
#include "game/platform/ZintuSDK/SDK.h"

#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "game/core/Singletons.h"
#include "game/platform/ZintuSDK/Android.h"
#include "game/platform/ZintuSDK/IOS.h"
#include "game/platform/ZintuSDK/Other.h"

namespace Game::ZintuSDK {
namespace {

Game::GlobalComponent::PlainSingleton<SDK> slot;

}  // namespace

SDK::~SDK() = default;

SDK& SDK::Instance() { return slot.Get(); }

void SDK::ResetInstance() { slot.Reset(); }

ISDK* SDK::isdk() {
    if (ISDK* chosen = isdk_.load(std::memory_order_acquire)) return chosen;
    std::lock_guard guard(lock_);
    // Another thread may have finished the choice while this one waited for the lock.
    if (ISDK* chosen = isdk_.load(std::memory_order_acquire)) return chosen;
    const engine::RuntimePlatform platform = engine::Platform::Current();
    // Any debug answer type leads to Other, even on a phone. A desktop without the native class
    // gets Other too, which stays silent while the type is none.
    const bool noDebugAnswers = type_.load() == Type::none;
    std::unique_ptr<ISDK> made;
    if (noDebugAnswers && (platform == engine::RuntimePlatform::Android ||
                           (platform == engine::RuntimePlatform::Desktop &&
                            engine::NativeBridge::HasNativeClass(Android::JAVA_CLASS))))
        made = std::make_unique<Android>();
    else if (noDebugAnswers && platform == engine::RuntimePlatform::IPhone)
        made = std::make_unique<IOS>();
    else
        made = std::make_unique<Other>(*this);
    owned_ = std::move(made);
    // Stored last, with release order, so a thread that reads the pointer sees a fully built back
    // end.
    isdk_.store(owned_.get(), std::memory_order_release);
    return owned_.get();
}

void SDK::Init(const SdkCallBack* sdkCallBack, const std::string& defaultActionParam) {
    isdk()->Init(sdkCallBack, defaultActionParam);
}

void SDK::NxlToSdk(int32_t cmd, const std::optional<std::string>& data, const SdkCallBack* sdkCallBack,
                   const std::string& defaultActionParam) {
    isdk()->NxlToSdk(cmd, data, sdkCallBack, defaultActionParam);
}

}  // namespace Game::ZintuSDK

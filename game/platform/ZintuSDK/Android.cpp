/*
 * Sends bridge commands to the SDK's class as static calls. A call with a callback first gets a
 * newly named proxy, which is registered under that name before the call leaves, so an answer
 * arriving during the call still finds it.
 */
#include "game/platform/ZintuSDK/Android.h"

#include <fmt/format.h>

#include "engine/platform/NativeBridge.h"
#include "game/platform/ZintuSDK/CommandText.h"

namespace Game::ZintuSDK {

Android::Android() : qorSdk(JAVA_CLASS) {}

Android::~Android() {
    std::lock_guard guard(mutex_);
    // A proxy that has answered unregistered itself already, so its name goes through here a
    // second time.
    for (auto& p : proxies_) engine::NativeBridge::UnregisterProxy(p->Name());
}

std::string Android::MakeProxy(const SdkCallBack* sdkCallBack) {
    if (!sdkCallBack) return NullArgument;
    std::lock_guard guard(mutex_);
    // The counter advances under the lock, so names stay distinct for this object: the first ends
    // in #1.
    std::string name = fmt::format("{}#{}", AndroidCallBack::JAVA_INTERFACE, ++nextProxy_);
    auto proxy = std::make_unique<AndroidCallBack>(name, sdkCallBack->successAction(), sdkCallBack->failAction());
    engine::NativeBridge::RegisterProxy(name, proxy.get());
    proxies_.push_back(std::move(proxy));
    return name;
}

void Android::Init(const SdkCallBack* sdkCallBack, const std::string&) {
    engine::NativeBridge::CallStatic(qorSdk, "init", {MakeProxy(sdkCallBack)});
}

void Android::NxlToSdk(int32_t cmd, const std::optional<std::string>& data, const SdkCallBack* sdkCallBack,
                       const std::string&) {
    std::string text = CommandText::Build(cmd, data);
    engine::NativeBridge::CallStatic(qorSdk, "nxlToSdk", {std::move(text), MakeProxy(sdkCallBack)});
}

}  // namespace Game::ZintuSDK

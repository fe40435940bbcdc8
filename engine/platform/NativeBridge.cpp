#include "engine/platform/NativeBridge.h"

#include <exception>
#include <map>
#include <memory>
#include <mutex>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct BridgeState {
    std::mutex mutex;
    // Shared ownership lets a call in progress keep its function alive while another thread
    // replaces or unregisters it.
    std::map<std::string, std::shared_ptr<NativeBridge::StandIn>, std::less<>> standIns;
    std::map<std::string, NativeCallbackProxy*, std::less<>> proxies;
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

}  // namespace

std::optional<std::string> NativeBridge::CallStatic(const std::string& className, const std::string& method,
                                                    const std::vector<std::string>& args) {
    std::shared_ptr<StandIn> standIn;
    {
        BridgeState& s = State();
        std::lock_guard lock(s.mutex);
        auto it = s.standIns.find(className);
        // Copying the pointer under the lock gives this call its own share before the map can
        // change.
        if (it != s.standIns.end()) standIn = it->second;
    }
    if (!standIn) {
        Log::Warningf("no native class {} on this platform", className);
        return std::nullopt;
    }
    // Called outside the lock: the stand-in may call back through the bridge.
    try {
        return (*standIn)(method, args);
    } catch (const std::exception& e) {
        Log::Errorf("Native call {}.{} failed: {}", className, method, e.what());
    } catch (...) {
        Log::Errorf("Native call {}.{} failed: unknown exception", className, method);
    }
    return std::nullopt;
}

bool NativeBridge::HasNativeClass(const std::string& className) {
    BridgeState& s = State();
    std::lock_guard lock(s.mutex);
    return s.standIns.count(className) != 0;
}

void NativeBridge::RegisterStandIn(const std::string& className, StandIn standIn) {
    // An empty function is refused here, since calling it later would throw. A refused
    // registration leaves an earlier one for the same name in place.
    if (className.empty() || !standIn) {
        Log::Errorf("Native stand-in refused for class '{}': {}", className,
                    className.empty() ? "empty class name" : "empty function");
        return;
    }
    BridgeState& s = State();
    std::lock_guard lock(s.mutex);
    // A second registration under the same name replaces the first; calls already running finish
    // with the old function.
    s.standIns[className] = std::make_shared<StandIn>(std::move(standIn));
}

void NativeBridge::UnregisterStandIn(const std::string& className) {
    BridgeState& s = State();
    std::lock_guard lock(s.mutex);
    s.standIns.erase(className);
}

void NativeBridge::RegisterProxy(const std::string& name, NativeCallbackProxy* proxy) {
    if (name.empty() || !proxy) {
        Log::Errorf("Native callback proxy refused for '{}': {}", name, name.empty() ? "empty name" : "null proxy");
        return;
    }
    BridgeState& s = State();
    std::lock_guard lock(s.mutex);
    s.proxies[name] = proxy;
}

void NativeBridge::UnregisterProxy(const std::string& name) {
    BridgeState& s = State();
    std::lock_guard lock(s.mutex);
    s.proxies.erase(name);
}

NativeCallbackProxy* NativeBridge::FindProxy(const std::string& name) {
    BridgeState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.proxies.find(name);
    // The lock protects the map, not the object behind the pointer, so the proxy's owner must keep
    // it alive while a caller may still use the result.
    return it == s.proxies.end() ? nullptr : it->second;
}

bool NativeBridge::CallProxy(const std::string& name, const std::string& method, const std::vector<std::string>& args) {
    // FindProxy has released the lock by the time OnCall runs, so the proxy may register,
    // unregister or call through the bridge itself.
    NativeCallbackProxy* proxy = FindProxy(name);
    if (!proxy) {
        Log::Warningf("no native callback proxy {} for {}", name, method);
        return false;
    }
    try {
        proxy->OnCall(method, args);
    } catch (const std::exception& e) {
        Log::Errorf("Native callback {}.{} failed: {}", name, method, e.what());
    } catch (...) {
        Log::Errorf("Native callback {}.{} failed: unknown exception", name, method);
    }
    // True means that a proxy was found, even if its OnCall threw.
    return true;
}

void NativeBridge::Clear() {
    BridgeState& s = State();
    std::lock_guard lock(s.mutex);
    s.standIns.clear();
    // Only the pointers are dropped; the proxy objects stay with their owners.
    s.proxies.clear();
}

}  // namespace engine

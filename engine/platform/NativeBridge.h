#pragma once
// Calls into the phone platform's native classes (static methods, text in and out) and
// named callback proxies for calls coming back. On a desktop there are no native classes:
// a registered stand-in answers for a class name instead.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/NativeCallbackProxy.h"

namespace engine {

class NativeBridge {
public:
    using StandIn =
        std::function<std::optional<std::string>(const std::string& method, const std::vector<std::string>& args)>;

    // nullopt when the class is unknown (warning logged), the call gives nothing, or it threw.
    static std::optional<std::string> CallStatic(const std::string& className, const std::string& method,
                                                 const std::vector<std::string>& args = {});
    static bool HasNativeClass(const std::string& className);

    static void RegisterStandIn(const std::string& className, StandIn standIn);
    static void UnregisterStandIn(const std::string& className);

    // The bridge does not own proxies: unregister one before destroying it.
    static void RegisterProxy(const std::string& name, NativeCallbackProxy* proxy);
    static void UnregisterProxy(const std::string& name);
    static NativeCallbackProxy* FindProxy(const std::string& name);
    // How native code (or a stand-in) calls back; false with a warning when no proxy has the name.
    static bool CallProxy(const std::string& name, const std::string& method, const std::vector<std::string>& args = {});

    // Drops every stand-in and proxy.
    static void Clear();
};

}  // namespace engine

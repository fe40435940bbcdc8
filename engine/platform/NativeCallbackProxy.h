#pragma once
// Receiver of calls from native platform code back into the game.
#include <string>
#include <vector>

namespace engine {

class NativeCallbackProxy {
public:
    virtual ~NativeCallbackProxy() = default;
    // May arrive on any thread; implementations hand work to the main thread themselves.
    virtual void OnCall(const std::string& method, const std::vector<std::string>& args) = 0;
};

}  // namespace engine

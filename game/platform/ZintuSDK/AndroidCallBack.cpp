/*
 * Turns a native answer, given by method name, into one run of the matching action. Both answers
 * pass through TakeAnswer, which lets one call through and unregisters the proxy.
 */
#include "game/platform/ZintuSDK/AndroidCallBack.h"

#include "engine/platform/Log.h"
#include "engine/platform/NativeBridge.h"

namespace Game::ZintuSDK {

AndroidCallBack::AndroidCallBack(std::string name, Action suc, Action fail)
    : name_(std::move(name)), suc(std::move(suc)), fail(std::move(fail)) {}

bool AndroidCallBack::TakeAnswer(const char* method) {
    // The exchange sets the flag and returns its old value in one step, so of two threads
    // answering together just one reads false.
    if (answered_.exchange(true)) {
        engine::Log::Warningf("{}: second answer {} ignored", name_, method);
        return false;
    }
    // Answered: the SDK no longer holds the proxy.
    engine::NativeBridge::UnregisterProxy(name_);
    return true;
}

void AndroidCallBack::onSuccess(const std::string& param) {
    if (!TakeAnswer("onSuccess")) return;
    // Only the answering thread touches the actions from here on.
    Action run = std::move(suc);
    // Both actions are dropped, which frees what they captured; the local copy lives until its run
    // ends.
    suc = nullptr;
    fail = nullptr;
    if (run) run(param);
}

void AndroidCallBack::onFail(const std::string& param) {
    if (!TakeAnswer("onFail")) return;
    Action run = std::move(fail);
    suc = nullptr;
    fail = nullptr;
    if (run) run(param);
}

void AndroidCallBack::OnCall(const std::string& method, const std::vector<std::string>& args) {
    const std::string param = args.empty() ? std::string() : args.front();
    if (method == "onSuccess") onSuccess(param);
    else if (method == "onFail") onFail(param);
    else engine::Log::Warningf("{}: unknown callback method {}", name_, method);
}

}  // namespace Game::ZintuSDK

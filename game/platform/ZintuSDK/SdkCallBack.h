#pragma once
// The two answers of a bridge command: success and failure, each with one text.
#include <functional>
#include <string>

namespace Game::ZintuSDK {

class SdkCallBack {
public:
    using Action = std::function<void(const std::string&)>;

    SdkCallBack(Action successAction, Action failAction)
        : successAction_(std::move(successAction)), failAction_(std::move(failAction)) {}

    const Action& successAction() const { return successAction_; }
    const Action& failAction() const { return failAction_; }

private:
    Action successAction_;
    Action failAction_;
};

}  // namespace Game::ZintuSDK

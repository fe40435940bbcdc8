#pragma once
// An event of a UI control: persistent calls stored as data (target object, method name,
// argument; readable by developer tools, copied with the control) and run-time listeners
// (member functions or lambdas; a copy of the control starts without them). Persistent
// calls run first, each as SendMessage of the method to the target. A persistent call
// without a stored argument passes the event's value when it is a bool, int, float or text.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object/Delegate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Message.h"

namespace engine {

struct PersistentCall {
    Handle<GameObject> target;
    std::string methodName;
    MessageArg argument;
};

template <typename... Args>
class UIEvent {
public:
    template <typename T>
    void AddListener(T* target, void (T::*method)(Args...)) { listeners_ += Bind(target, method); }
    template <typename T>
    void RemoveListener(T* target, void (T::*method)(Args...)) { listeners_ -= Bind(target, method); }
    DelegateToken AddListener(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        return listeners_.Add(std::move(fn), owner);
    }
    void RemoveListener(DelegateToken token) { listeners_.Remove(token); }
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t ListenerCount() const { return listeners_.Count(); }

    void AddPersistentListener(GameObject* target, std::string methodName, MessageArg argument = {}) {
        persistent_.push_back({Handle<GameObject>(target), std::move(methodName), std::move(argument)});
    }
    const std::vector<PersistentCall>& PersistentCalls() const { return persistent_; }
    void RemovePersistentListeners() { persistent_.clear(); }

    void Invoke(Args... args) {
        for (size_t i = 0; i < persistent_.size(); ++i) {
            const PersistentCall& call = persistent_[i];
            GameObject* go = call.target.Get();
            if (!go) continue;
            if (std::holds_alternative<std::monostate>(call.argument)) go->SendMessage(call.methodName, Dynamic(args...));
            else go->SendMessage(call.methodName, call.argument);
        }
        listeners_.Invoke(args...);
    }

private:
    static MessageArg Dynamic() { return {}; }
    template <typename A>
    static MessageArg Dynamic(const A& a) {
        if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int32_t> || std::is_same_v<A, float> ||
                      std::is_same_v<A, std::string>)
            return MessageArg(a);
        else
            return {};
    }

    std::vector<PersistentCall> persistent_;
    Delegate<void(Args...)> listeners_;
};

}  // namespace engine

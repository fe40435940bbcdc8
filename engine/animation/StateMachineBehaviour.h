#pragma once
// Code attached to animator states by name. Each animator owns its own instances, made
// when its controller is assigned and dropped on a swap.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorStateInfo.h"

namespace engine {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // The state was entered (its first evaluation), is playing, or was left.
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int32_t /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int32_t /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int32_t /*layerIndex*/) {}
    // On behaviours of a state machine (a layer or a group of states) when it is entered or left.
    virtual void OnStateMachineEnter(Animator&, int32_t /*stateMachinePathHash*/) {}
    virtual void OnStateMachineExit(Animator&, int32_t /*stateMachinePathHash*/) {}

    // The registered name this instance was made under.
    const std::string& BehaviourName() const { return name_; }

private:
    friend class StateMachineBehaviourRegistry;
    std::string name_;
};

class StateMachineBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    // Replaces an earlier registration of the same name.
    static void Register(std::string name, Factory factory);
    template <typename T>
    static void Register(std::string name) {
        Register(std::move(name), [] { return std::make_unique<T>(); });
    }
    static void Unregister(std::string_view name);
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> RegisteredNames();
    // Empty when the name is unknown.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);
};

}  // namespace engine

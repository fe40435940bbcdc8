/*
 * Keeps a process-wide map from names to factories and builds state behaviours from it on request.
 * A created instance is stamped with the key it was found under, and the caller owns it.
 */
#include "engine/animation/StateMachineBehaviour.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, StateMachineBehaviourRegistry::Factory, std::less<>>& Factories() {
    // Built on first use, so a registration run during static initialisation elsewhere finds a
    // ready map.
    static std::map<std::string, StateMachineBehaviourRegistry::Factory, std::less<>> f;
    return f;
}
}  // namespace

void StateMachineBehaviourRegistry::Register(std::string name, Factory factory) {
    Factories()[std::move(name)] = std::move(factory);
}

void StateMachineBehaviourRegistry::Unregister(std::string_view name) {
    auto it = Factories().find(name);
    if (it != Factories().end()) Factories().erase(it);
}

bool StateMachineBehaviourRegistry::IsRegistered(std::string_view name) { return Factories().count(name) > 0; }

std::vector<std::string> StateMachineBehaviourRegistry::RegisteredNames() {
    std::vector<std::string> out;
    for (auto& [n, f] : Factories()) out.push_back(n);
    return out;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviourRegistry::Create(std::string_view name) {
    auto it = Factories().find(name);
    // An empty factory gives the same result as an unknown name, although IsRegistered still
    // reports it.
    if (it == Factories().end() || !it->second) return nullptr;
    std::unique_ptr<StateMachineBehaviour> b = it->second();
    if (b) b->name_ = it->first;
    return b;
}

}  // namespace engine

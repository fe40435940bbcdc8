/*
 * Keeps the process-wide registry of component types, found by index or by name.
 * ComponentType<T>() calls Create on a type's first use, and entries are never removed, so indices
 * and pointers stay valid. An execution order set by name before that waits in pendingOrders.
 */
#include "engine/object/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct Registry {
    std::vector<ComponentTypeInfo*> byIndex{nullptr};  // index 0 means "not a component"
    std::vector<ComponentTypeInfo*> all;
    std::unordered_map<std::string, int32_t> pendingOrders;
};

// Built on first call, so types can register during static initialisation, whatever order the
// files are initialised in.
Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

ComponentTypeInfo* ComponentTypeInfo::ByIndex(uint32_t index) {
    auto& r = Reg();
    // Index 0 holds null, so it gives the same answer as an index out of range.
    return index < r.byIndex.size() ? r.byIndex[index] : nullptr;
}

const std::vector<ComponentTypeInfo*>& ComponentTypeInfo::All() { return Reg().all; }

ComponentTypeInfo* ComponentTypeInfo::FindByName(std::string_view name) {
    // Scans in registration order, so the first of two types sharing a name wins.
    for (ComponentTypeInfo* i : Reg().all)
        if (i->name == name) return i;
    return nullptr;
}

void ComponentTypeInfo::SetExecutionOrder(std::string_view name, int32_t order) {
    if (ComponentTypeInfo* i = FindByName(name)) i->executionOrder = order;
    else Reg().pendingOrders[std::string(name)] = order;
}

ComponentTypeInfo& ComponentTypeInfo::Create(const std::type_info&, std::string name, int32_t order, bool behaviour,
                                             Component* (*clone)(const Component&)) {
    auto& r = Reg();
    auto* info = new ComponentTypeInfo();  // lives for the process, like the type itself
    // Taken before the push below, so it equals the slot the entry will get; the first type gets
    // 1.
    info->index = uint32_t(r.byIndex.size());
    info->name = std::move(name);
    info->executionOrder = order;
    info->isBehaviour = behaviour;
    info->clone = clone;
    auto it = r.pendingOrders.find(info->name);
    // An order set by name beats the one the type declares.
    if (it != r.pendingOrders.end()) info->executionOrder = it->second;
    r.byIndex.push_back(info);
    r.all.push_back(info);
    return *info;
}

std::string ComponentTypeInfo::DefaultName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // "Game::Core::PoolManager" reads as "Game.Core.PoolManager".
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out.push_back('.');
            ++i;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

}  // namespace engine

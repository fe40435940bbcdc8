/*
 * Maps each registered slot type to its operations in one process-wide table, created on first
 * use.
 */
#include "game/core/SharedReference.h"

#include <unordered_map>

namespace Game::GlobalComponent {
namespace {

std::unordered_map<std::type_index, SharedSlotOps>& Table() {
    static std::unordered_map<std::type_index, SharedSlotOps> table;
    return table;
}

}  // namespace

// Later additions leave a returned pointer valid, since the map's elements do not move.
const SharedSlotOps* SharedReference::Find(std::type_index slotType) {
    auto& t = Table();
    auto it = t.find(slotType);
    return it == t.end() ? nullptr : &it->second;
}

void SharedReference::Add(std::type_index slotType, const SharedSlotOps& ops) { Table().insert_or_assign(slotType, ops); }

}  // namespace Game::GlobalComponent

/*
 * Keeps the slot table behind weak handles and the pair list that redirects ids during a copy.
 * Releasing a slot raises its generation, so ids handed out earlier stop matching once the slot is
 * reused. A remap is filled with Add and must then be sorted before Map, which does a binary
 * search.
 */
#include "engine/object/Handle.h"

#include <algorithm>

namespace engine {

// Starts with one slot that is never handed out, so slot 0 can mean null.
std::vector<HandleSlot> HandleTable::slots_(1);
std::vector<uint32_t> HandleTable::free_;

HandleId HandleTable::Allocate(Object* object, uint32_t typeIndex) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    HandleSlot& s = slots_[slot];
    s.object = object;
    s.typeIndex = typeIndex;
    return HandleId{slot, s.generation};
}

void HandleTable::Bind(HandleId id, Object* object, uint32_t typeIndex) {
    if (id.slot >= slots_.size() || slots_[id.slot].generation != id.generation) return;
    slots_[id.slot].object = object;
    slots_[id.slot].typeIndex = typeIndex;
}

void HandleTable::Release(HandleId id) {
    if (id.slot == 0 || id.slot >= slots_.size()) return;
    HandleSlot& s = slots_[id.slot];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    s.typeIndex = 0;
    ++s.generation;
    // Skips 0 on overflow: 0xFFFFFFFF is followed by 1.
    if (s.generation == 0) s.generation = 1;
    free_.push_back(id.slot);
}

size_t HandleTable::LiveCount() {
    size_t n = 0;
    for (auto& s : slots_)
        if (s.object) ++n;
    return n;
}

void HandleRemap::Add(HandleId from, HandleId to) { entries_.emplace_back(from.Key(), to); }

void HandleRemap::Sort() {
    std::sort(entries_.begin(), entries_.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

HandleId HandleRemap::Map(HandleId id) const {
    // Records the id before the search, so ids without an entry, which come back unchanged, are
    // recorded too.
    if (record_) record_->push_back(id);
    uint64_t key = id.Key();
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key, [](auto& e, uint64_t k) { return e.first < k; });
    if (it != entries_.end() && it->first == key) return it->second;
    return id;
}

}  // namespace engine

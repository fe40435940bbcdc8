/*
 * Maps keys to values by linear probing in a power-of-two array, so mask_ can wrap an index. An
 * entry counts as empty when its value is kNone, so kNone must never be inserted. The table stays
 * at most half full, which guarantees that each probe reaches an empty entry and ends.
 */
#include "engine/physics/PairTable.h"

namespace engine::detail {

PairTable::PairTable(uint32_t capacity) {
    // A capacity of 1024 gives 2048 entries, enough for 1024 keys before the table grows.
    uint32_t cap = 16;
    while (cap < capacity * 2) cap <<= 1;
    entries_.resize(cap);
    mask_ = cap - 1;
}

uint64_t PairTable::Hash(uint64_t key) {
    // Folds the high half into the low bits, the only ones the mask keeps.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return key;
}

uint32_t PairTable::Find(uint64_t key) const {
    for (uint32_t i = uint32_t(Hash(key)) & mask_;; i = (i + 1) & mask_) {
        const Entry& e = entries_[i];
        if (e.value == kNone) return kNone;
        if (e.key == key) return e.value;
    }
}

void PairTable::Insert(uint64_t key, uint32_t value) {
    if ((size_ + 1) * 2 > entries_.size()) Grow();
    for (uint32_t i = uint32_t(Hash(key)) & mask_;; i = (i + 1) & mask_) {
        Entry& e = entries_[i];
        if (e.value == kNone) {
            e.key = key;
            e.value = value;
            ++size_;
            return;
        }
        if (e.key == key) {
            e.value = value;
            return;
        }
    }
}

void PairTable::Erase(uint64_t key) {
    uint32_t i = uint32_t(Hash(key)) & mask_;
    for (;; i = (i + 1) & mask_) {
        if (entries_[i].value == kNone) return;
        if (entries_[i].key == key) break;
    }
    // Backward-shift deletion keeps probe chains intact without tombstones.
    uint32_t hole = i;
    for (uint32_t j = (i + 1) & mask_; entries_[j].value != kNone; j = (j + 1) & mask_) {
        uint32_t home = uint32_t(Hash(entries_[j].key)) & mask_;
        // An entry may fill the hole unless its home lies after the hole, up to its own place.
        // With the hole at 5 and the entry at 7, home 5 moves and home 6 stays. The second form
        // handles a probe that has wrapped past the end.
        bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (movable) {
            entries_[hole] = entries_[j];
            hole = j;
        }
    }
    entries_[hole] = Entry{};
    --size_;
}

void PairTable::Clear() {
    for (Entry& e : entries_) e = Entry{};
    size_ = 0;
}

void PairTable::Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    entries_.resize(old.size() * 2);
    mask_ = uint32_t(entries_.size() - 1);
    // Insert counts the entries again and finds their homes under the new mask.
    size_ = 0;
    for (const Entry& e : old)
        if (e.value != kNone) Insert(e.key, e.value);
}

}  // namespace engine::detail

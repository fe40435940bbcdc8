#pragma once
// Storage for the physics world's records. A record is owned by its pool and recycled, never
// freed while the world lives, so taking one out of play is constant-time and allocates
// nothing once the pool is warm. Work lists keep (record, generation) pairs: an entry whose
// record was released since reads empty and is skipped, instead of being searched out.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::detail {

struct PooledRecord {
    uint32_t poolIndex = 0;   // place in the pool's live list
    uint32_t generation = 0;  // bumped on every release
};

template <typename T>
class RecordPool {
public:
    T* Acquire() {
        T* r;
        if (free_.empty()) {
            storage_.push_back(std::make_unique<T>());
            r = storage_.back().get();
        } else {
            r = free_.back();
            free_.pop_back();
        }
        r->poolIndex = uint32_t(live_.size());
        live_.push_back(r);
        return r;
    }
    // The record is reset to a fresh one (containers keep their capacity) and waits for reuse.
    void Release(T* r) {
        T* last = live_.back();
        live_[r->poolIndex] = last;
        last->poolIndex = r->poolIndex;
        live_.pop_back();
        const uint32_t generation = r->generation + 1;
        r->Recycle();
        r->generation = generation;
        free_.push_back(r);
    }
    // Live records; the order is not meaningful.
    const std::vector<T*>& Live() const { return live_; }
    void Clear() {
        live_.clear();
        free_.clear();
        storage_.clear();
    }

private:
    std::vector<std::unique_ptr<T>> storage_;
    std::vector<T*> live_;
    std::vector<T*> free_;
};

template <typename T>
struct RecordRef {
    T* record = nullptr;
    uint32_t generation = 0;
    T* Get() const { return record->generation == generation ? record : nullptr; }
};

// Records queued for one piece of work, cleared when the work is done.
template <typename T>
class WorkList {
public:
    void Push(T& r) { items_.push_back({&r, r.generation}); }
    bool Empty() const { return items_.empty(); }
    // Runs f on each entry whose record was not released since it was queued, entries queued
    // meanwhile included, then empties the list.
    template <typename F>
    void Drain(F&& f) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (T* r = items_[i].Get()) f(*r);
        items_.clear();
    }

private:
    std::vector<RecordRef<T>> items_;
};

inline constexpr uint32_t kNoPlace = 0xffffffffu;

// A lasting membership kept in insertion order; each record holds its place in the list (the
// member Place), so a removal leaves a hole that walks skip. Holes are squeezed out on an
// addition once they are the greater part, never during a walk.
template <typename T, uint32_t T::*Place>
class OrderedList {
public:
    void Add(T& r) {
        if (r.*Place != kNoPlace) return;
        if (walks_ == 0 && holes_ * 2 > items_.size()) Compact();
        r.*Place = uint32_t(items_.size());
        items_.push_back(&r);
    }
    void Remove(T& r) {
        const uint32_t i = r.*Place;
        if (i == kNoPlace) return;
        items_[i] = nullptr;
        r.*Place = kNoPlace;
        ++holes_;
    }
    // Records added during the walk are visited too; removed ones are not.
    template <typename F>
    void ForEach(F&& f) {
        ++walks_;
        for (size_t i = 0; i < items_.size(); ++i)
            if (T* r = items_[i]) f(*r);
        --walks_;
    }

private:
    void Compact() {
        size_t n = 0;
        for (T* r : items_)
            if (r) {
                r->*Place = uint32_t(n);
                items_[n++] = r;
            }
        items_.resize(n);
        holes_ = 0;
    }

    std::vector<T*> items_;
    size_t holes_ = 0;
    int walks_ = 0;
};

}  // namespace engine::detail

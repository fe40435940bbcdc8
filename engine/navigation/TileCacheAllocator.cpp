/*
 * Hands out scratch memory by advancing an offset through one buffer, with malloc for what does
 * not fit. Blocks last until the next reset, the one place where the buffer may grow and move.
 */
#include "engine/navigation/TileCacheAllocator.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
constexpr size_t kAlign = 16;
size_t AlignUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
}  // namespace

TileCacheAllocator::TileCacheAllocator(size_t capacity) : buffer_(AlignUp(capacity)) { spilled_.reserve(16); }

TileCacheAllocator::~TileCacheAllocator() {
    for (void* p : spilled_) std::free(p);
}

void TileCacheAllocator::reset() {
    for (void* p : spilled_) std::free(p);
    spilled_.clear();
    // A high-water mark of 1600 gives 1600 + 400 = 2000 bytes.
    if (high_ > buffer_.size()) buffer_.resize(AlignUp(high_ + high_ / 4));
    top_ = 0;
}

void* TileCacheAllocator::alloc(size_t size) {
    const size_t n = AlignUp(std::max<size_t>(size, 1));
    high_ = std::max(high_, top_ + n);
    if (top_ + n <= buffer_.size()) {
        void* p = buffer_.data() + top_;
        top_ += n;
        return p;
    }
    // Leaves top_ beyond the buffer's end, so later requests spill too until reset.
    top_ += n;  // counted for the high-water mark
    void* p = std::malloc(n);
    if (p) spilled_.push_back(p);
    return p;
}

}  // namespace engine

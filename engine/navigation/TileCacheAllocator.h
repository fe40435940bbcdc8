#pragma once
// Linear scratch allocator for tile rebuilds: one buffer reset before every tile.
// A tile that needs more spills to the heap once, and the buffer grows to the
// high-water mark at the next reset, so rebuilds never fail for lack of memory.
#include <cstddef>
#include <vector>

#include <DetourTileCacheBuilder.h>

namespace engine {

class TileCacheAllocator : public dtTileCacheAlloc {
public:
    explicit TileCacheAllocator(size_t capacity);
    ~TileCacheAllocator() override;
    TileCacheAllocator(const TileCacheAllocator&) = delete;
    TileCacheAllocator& operator=(const TileCacheAllocator&) = delete;

    void reset() override;
    void* alloc(size_t size) override;
    void free(void*) override {}

    size_t Capacity() const { return buffer_.size(); }
    size_t HighWater() const { return high_; }

private:
    std::vector<unsigned char> buffer_;
    size_t top_ = 0;
    size_t high_ = 0;
    std::vector<void*> spilled_;
};

}  // namespace engine

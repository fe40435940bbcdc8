/*
 * Carves allocations from counted blocks by moving a pointer forward. The block's address is
 * stored just before each allocation, so Deallocate can find the count without an arena. Whichever
 * of Release and Deallocate drops the last count frees the block.
 */
#include "engine/types/SharedArena.h"

#include <cstdint>

namespace engine {
namespace {

// RoundUp(20, 16) is 35 / 16 * 16 = 32.
constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

SharedArena::Block* SharedArena::NewBlock(std::size_t bytes) {
    void* memory = ::operator new(bytes);
    return new (memory) Block{{1}};
}

void SharedArena::Drop(Block* b) noexcept {
    if (b->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        b->~Block();
        ::operator delete(b);
    }
}

void SharedArena::Release() noexcept {
    if (current_) Drop(current_);
    current_ = nullptr;
    next_ = end_ = nullptr;
}

void* SharedArena::Allocate(std::size_t bytes) {
    const std::size_t need = kHeader + RoundUp(bytes, kAlignment);
    const std::size_t blockHeader = RoundUp(sizeof(Block), kAlignment);
    Block* owner = nullptr;
    char* at = nullptr;
    // The limit is 4096 bytes, header included. With 16-byte alignment, 4080 bytes need 4096 and
    // share a block, while 4081 need 4112 and get their own.
    if (need > kBlockBytes / 4) {
        owner = NewBlock(blockHeader + need);  // its one allocation holds the only count
        at = reinterpret_cast<char*>(owner) + blockHeader;
    } else {
        if (!current_ || static_cast<std::size_t>(end_ - next_) < need) {
            Release();
            current_ = NewBlock(kBlockBytes);
            next_ = reinterpret_cast<char*>(current_) + blockHeader;
            end_ = reinterpret_cast<char*>(current_) + kBlockBytes;
        }
        owner = current_;
        // Relaxed is enough here: the arena's own count already keeps the block alive.
        owner->live.fetch_add(1, std::memory_order_relaxed);
        at = next_;
        next_ += need;
    }
    *reinterpret_cast<Block**>(at) = owner;
    return at + kHeader;
}

void SharedArena::Deallocate(void* p) noexcept {
    if (!p) return;
    Drop(*reinterpret_cast<Block**>(static_cast<char*>(p) - kHeader));
}

}  // namespace engine

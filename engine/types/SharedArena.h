#pragma once
// Memory for many small shared objects made together (the records of one read): carved from
// blocks of a few kilobytes instead of one heap allocation each. A block is freed when the
// last object carved from it is, whichever thread frees it and whether or not the arena is
// still there; the arena only hands out memory while it lives.
#include <atomic>
#include <cstddef>
#include <new>

namespace engine {

class SharedArena {
public:
    // What one allocation may align to.
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);

    SharedArena() = default;
    SharedArena(const SharedArena&) = delete;
    SharedArena& operator=(const SharedArena&) = delete;
    ~SharedArena() { Release(); }

    // `bytes` aligned to kAlignment; a request larger than a quarter block gets a block of its own.
    void* Allocate(std::size_t bytes);
    // Memory from any arena's Allocate.
    static void Deallocate(void* p) noexcept;

private:
    struct Block {
        std::atomic<std::size_t> live;  // allocations not yet freed, plus one while current
    };
    static constexpr std::size_t kHeader = kAlignment;  // the block's address, before each allocation
    static constexpr std::size_t kBlockBytes = 16 * 1024;

    static Block* NewBlock(std::size_t bytes);
    static void Drop(Block* b) noexcept;
    void Release() noexcept;

    Block* current_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

// A standard allocator over an arena, for std::allocate_shared. Freeing needs no arena.
template <class T>
struct SharedArenaAllocator {
    using value_type = T;
    SharedArena* arena = nullptr;

    explicit SharedArenaAllocator(SharedArena* a) : arena(a) {}
    template <class U>
    SharedArenaAllocator(const SharedArenaAllocator<U>& other) : arena(other.arena) {}  // NOLINT: rebinding

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= SharedArena::kAlignment, "over-aligned types are not carved from an arena");
        return static_cast<T*>(arena->Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { SharedArena::Deallocate(p); }

    template <class U>
    friend bool operator==(const SharedArenaAllocator& a, const SharedArenaAllocator<U>& b) {
        return a.arena == b.arena;
    }
};

}  // namespace engine

/*
 * Gives Bullet a heap in which blocks of up to 1 KiB are kept for reuse once freed. Allocate()
 * writes a size class into a header just ahead of the pointer it hands out, and Free() reads it
 * back to choose between a free list and the heap. The lists are shared by all threads under one
 * mutex, and blocks on them are not returned to the heap.
 */
#include "engine/physics/BulletMemory.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace engine::detail {

namespace {

constexpr size_t kHeader = 16;  // keeps the block 16-byte aligned and holds its size class
constexpr size_t kGranule = 16;
constexpr size_t kClasses = 64;  // blocks up to 1 KiB are recycled
constexpr uint32_t kLarge = 0xffffffffu;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* lists[kClasses] = {};
};

Pool& ThePool() {
    // Never destroyed: Bullet objects may outlive static destruction order.
    static Pool* pool = new Pool;
    return *pool;
}

void* Allocate(size_t size) {
    // Sizes 1 to 16 give class 0, 17 gives class 1 and 1024 gives class 63; zero is handled apart
    // because size - 1 would wrap.
    const size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
    if (cls >= kClasses) {
        auto* raw = static_cast<unsigned char*>(::operator new(size + kHeader));
        *reinterpret_cast<uint32_t*>(raw) = kLarge;
        return raw + kHeader;
    }
    Pool& pool = ThePool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (FreeBlock* b = pool.lists[cls]) {
            pool.lists[cls] = b->next;
            // The header still holds the class written when the block was first made.
            return b;
        }
    }
    auto* raw = static_cast<unsigned char*>(::operator new((cls + 1) * kGranule + kHeader));
    *reinterpret_cast<uint32_t*>(raw) = uint32_t(cls);
    return raw + kHeader;
}

void Free(void* p) {
    if (!p) return;
    auto* raw = static_cast<unsigned char*>(p) - kHeader;
    const uint32_t cls = *reinterpret_cast<uint32_t*>(raw);
    if (cls == kLarge) {
        ::operator delete(raw);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pool.lists[cls];
    pool.lists[cls] = b;
}

}  // namespace

void InstallBulletAllocator() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&Allocate, &Free);
        return true;
    }();
    (void)installed;
}

}  // namespace engine::detail

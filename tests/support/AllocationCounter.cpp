/*
 * Replaces the program's global operator new and delete with versions built on malloc and free,
 * which count allocations while a counter is armed. The counters share two thread-local numbers,
 * so each sees only allocations made on its own thread. Direct malloc calls are not counted.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int64_t t_allocations = 0;
// This is a depth and not a flag, so the end of an inner counter leaves an outer one armed.
thread_local int32_t t_armed = 0;

void* Allocate(std::size_t size) {
    if (t_armed) ++t_allocations;
    if (size == 0) size = 1;
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (t_armed) ++t_allocations;
    if (size == 0) size = 1;
    std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc expects a multiple of the alignment, so the size is rounded up: 100 bytes at
    // alignment 64 become 128.
    void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The nothrow forms must report failure as null, so the bad_alloc is swallowed here.
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace testsupport {

// The running total is never reset; each counter remembers where it started and reports the
// difference.
AllocationCounter::AllocationCounter() : start_(t_allocations) { ++t_armed; }
AllocationCounter::~AllocationCounter() { --t_armed; }
int64_t AllocationCounter::Count() const { return t_allocations - start_; }
void AllocationCounter::Reset() { start_ = t_allocations; }

}  // namespace testsupport

#include "engine/types/SharedArena.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::SharedArena;
using engine::SharedArenaAllocator;

struct alignas(SharedArena::kAlignment) Counted {
    static inline std::atomic<int> alive{0};
    Counted() { ++alive; }
    ~Counted() { --alive; }
    int32_t value = 0;
    char payload[100] = {};
};

template <class T>
std::shared_ptr<T> Make(SharedArena& arena) {
    return std::allocate_shared<T>(SharedArenaAllocator<T>(&arena));
}

// Blocks are freed by their last object, not by the arena: the objects here span many
// blocks and one of their own, outlive the arena and are freed out of order, partly on
// another thread (the sanitizer and leak builds see any block freed early or never).
TEST(SharedArenaTest, ObjectsOutliveTheArenaAndAreFreedInAnyOrderOnAnyThread) {
    constexpr int kCount = 2000;
    std::vector<std::shared_ptr<Counted>> objects;
    std::shared_ptr<std::array<char, 8192>> large;
    {
        SharedArena arena;
        for (int i = 0; i < kCount; ++i) {
            objects.push_back(Make<Counted>(arena));
            objects.back()->value = i;
        }
        large = Make<std::array<char, 8192>>(arena);
        large->fill('x');
    }
    ASSERT_EQ(Counted::alive, kCount);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(objects[i]->value, i);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(objects[i].get()) % SharedArena::kAlignment, 0u);
        EXPECT_EQ(objects[i]->payload[99], 0);
    }
    EXPECT_EQ((*large)[8191], 'x');

    for (int i = 0; i < kCount; i += 2) objects[i].reset();
    EXPECT_EQ(Counted::alive, kCount / 2);
    std::thread other([&] {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) it->reset();
        large.reset();
    });
    other.join();
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace

#pragma once
// Open-addressing map from a 64-bit pair key to a slot index; it only allocates when it grows.
#include <cstdint>
#include <vector>

namespace engine::detail {

class PairTable {
public:
    static constexpr uint32_t kNone = 0xffffffffu;

    explicit PairTable(uint32_t capacity = 1024);
    uint32_t Find(uint64_t key) const;
    void Insert(uint64_t key, uint32_t value);
    void Erase(uint64_t key);
    void Clear();
    uint32_t Size() const { return size_; }

private:
    struct Entry {
        uint64_t key = 0;
        uint32_t value = kNone;
    };
    static uint64_t Hash(uint64_t key);
    void Grow();

    std::vector<Entry> entries_;
    uint32_t mask_ = 0;
    uint32_t size_ = 0;
};

}  // namespace engine::detail

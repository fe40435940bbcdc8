#pragma once
// Counts heap allocations on the calling thread while a counter is armed.
#include <cstdint>

namespace testsupport {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    int64_t Count() const;
    void Reset();

private:
    int64_t start_;
};

}  // namespace testsupport

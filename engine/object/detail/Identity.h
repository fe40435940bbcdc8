#pragma once
// Process-wide counters behind instance ids and creation order (engine-internal).
#include <cstdint>

namespace engine::detail {

// Instance ids are unique for the process and never reused, across engines.
int32_t NextInstanceId();
// Creation order of components; execution-order ties fall back to it.
uint64_t NextSequence();

}  // namespace engine::detail

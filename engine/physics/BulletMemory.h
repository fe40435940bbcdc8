#pragma once
// Bullet's heap use goes through the C++ allocator, with small blocks recycled: a world in
// steady state keeps creating and dropping small objects (broadphase nodes, the caches of
// contact pairs that begin and end), and those come back from free lists instead of the heap.

namespace engine::detail {

// Idempotent; must run before the first Bullet object is made.
void InstallBulletAllocator();

}  // namespace engine::detail

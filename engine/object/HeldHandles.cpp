/*
 * Finds what a component refers to in two ways: by cloning it under a remap that records handle
 * copies, and by scanning its bytes for object addresses. Both depend on the component's type info
 * and return an empty list without it.
 */
#include "engine/object/HeldHandles.h"

#include <cstring>
#include <memory>

#include "engine/object/Component.h"

namespace engine {

std::vector<HandleId> HeldHandles(const Component& component) {
    std::vector<HandleId> held;
    const ComponentTypeInfo* info = ComponentTypeInfo::ByIndex(component.TypeIndex());
    if (!info || !info->clone) return held;
    HandleRemap recorder;  // no entries: every handle copies unchanged
    recorder.RecordInto(&held);
    const HandleRemap* outer = HandleRemap::Active();
    // Copying a handle consults the active remap, so the clone's handles land in held. The outer
    // remap must come back on both exits, as recorder is a local.
    HandleRemap::SetActive(&recorder);
    std::unique_ptr<Component> scratch;
    try {
        scratch.reset(info->clone(component));
    } catch (...) {
        HandleRemap::SetActive(outer);
        throw;
    }
    HandleRemap::SetActive(outer);
    return held;
}

std::vector<const Object*> MembersReferring(const Component& component, std::span<const Object* const> objects) {
    std::vector<const Object*> found;
    const ComponentTypeInfo* info = ComponentTypeInfo::ByIndex(component.TypeIndex());
    if (!info || info->size == 0) return found;
    const auto* bytes = static_cast<const unsigned char*>(dynamic_cast<const void*>(&component));
    for (const Object* o : objects) {
        const void* start = dynamic_cast<const void*>(o);
        bool hit = false;
        // Visits pointer-aligned offsets only: with 8-byte pointers and a size of 24, those are 0,
        // 8 and 16.
        for (size_t at = 0; !hit && at + sizeof(void*) <= info->size; at += alignof(void*)) {
            const void* p;
            std::memcpy(&p, bytes + at, sizeof p);
            // A member may hold the address of the complete object or of its Object base, and the
            // two can differ.
            hit = p == start || p == o;
        }
        if (hit) found.push_back(o);
    }
    return found;
}

}  // namespace engine

#pragma once
// Developer checks of what a component refers to, for the test that clones every
// template: the handles it copies through a remap (in containers and nested records
// too), and raw pointers among its own members. (Handle ids are not searched in raw
// bytes: small integer pairs would match them by chance.)
#include <span>
#include <vector>

#include "engine/object/Handle.h"

namespace engine {

class Component;
class Object;

// The ids of the handles the component's copy constructor copies, null ones included,
// found by copying it once under a recording remap; the scratch copy never joins the
// engine. Empty for a type that cannot be copied.
std::vector<HandleId> HeldHandles(const Component& component);

// Those of `objects` whose address appears in the component's own members (not in
// storage they own). Bytes no member sets read as zero: a component's storage starts zeroed.
std::vector<const Object*> MembersReferring(const Component& component, std::span<const Object* const> objects);

}  // namespace engine

#pragma once
// Registration of the types that stored JSON holds: the extra primitives, the untyped
// object, the engine's maths records and the collections of the saved profile, then the
// records and enumerations each subsystem stores, which it adds from its own source file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/types/TypeRegistry.h"

namespace Game {

// Adds RegisterCoreTypesInto to the default registry's registrars; call it at start-up,
// before anything uses the default registry.
void RegisterCoreTypes();
// The core types, then every subsystem's stored types in the order of their owners' names.
void RegisterCoreTypesInto(engine::TypeRegistry& registry);

// Adds the registrar of the types a subsystem stores; owner names it (one registrar each).
// Returns true so that a namespace-scope constant in the subsystem's source can make the call,
// beside the code that stores those types: whatever links that code links its registration.
bool AddStoredTypes(std::string_view owner, engine::TypeRegistry::Registrar registrar);

// The registry's value list from an enumeration's table of value names.
template <class E, std::size_t N>
std::vector<engine::EnumValue> EnumValuesOf(const std::array<std::pair<E, std::string_view>, N>& names) {
    std::vector<engine::EnumValue> values;
    values.reserve(N);
    for (const auto& [value, name] : names) {
        values.push_back({std::string(name), static_cast<int64_t>(value)});
    }
    return values;
}

}  // namespace Game

/*
 * Fills a type registry in two stages: a fixed list of primitives, value records and collections,
 * then whatever the subsystems have contributed. Contributions gather in one process-wide list,
 * which AddStoredTypes keeps sorted and RegisterCoreTypesInto replays into the registry it is
 * given. A subsystem must therefore have added its registrar before that replay, or its types are
 * absent from that registry.
 */
#include "game/core/CoreTypes.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "game/core/ObjectRef.h"

namespace Game {

using GlobalComponent::ObjectRef;

namespace {

struct StoredTypes {
    std::string_view owner;
    engine::TypeRegistry::Registrar registrar;
};

// The list is a function-local static, so it is constructed on first use. A namespace-scope
// variable could still be unconstructed when another source file's initialiser calls
// AddStoredTypes.
std::vector<StoredTypes>& SubsystemTypes() {
    // Filled during static initialisation, from other files.
    static std::vector<StoredTypes> list;
    return list;
}

}  // namespace

// The list keeps only a view of owner, so the characters must outlive it, as a string literal
// does.
bool AddStoredTypes(std::string_view owner, engine::TypeRegistry::Registrar registrar) {
    std::vector<StoredTypes>& list = SubsystemTypes();
    // Sorted by owner, so that the registry's order does not follow the link order.
    const auto at = std::lower_bound(list.begin(), list.end(), owner,
                                     [](const StoredTypes& t, std::string_view o) { return t.owner < o; });
    // lower_bound yields the first owner not less than the new one, which is both the place of a
    // duplicate and the insertion point: "npc" goes between "economy" and "vehicles". For a
    // repeated owner the first registrar stays, and a null registrar is dropped; the result is
    // true in each case.
    if (at != list.end() && at->owner == owner) return true;
    if (registrar) list.insert(at, StoredTypes{owner, registrar});
    return true;
}

void RegisterCoreTypes() { engine::TypeRegistry::AddRegistrar(&RegisterCoreTypesInto); }

void RegisterCoreTypesInto(engine::TypeRegistry& r) {
    r.Primitive<int8_t>("System.SByte");
    r.Primitive<uint16_t>("System.UInt16");
    r.Primitive<uint64_t>("System.UInt64");
    // DuvraSerializier looks this entry up to read text whose type is known only from the
    // document; without it the untyped JSONDeserialize logs an error and returns an empty
    // reference.
    r.Primitive<ObjectRef>("System.Object", engine::TypeKind::Record);

    // The engine's value records print as their fields.
    r.Record<engine::Vector2>("engine.Vector2").Field("x", &engine::Vector2::x).Field("y", &engine::Vector2::y).Sealed();
    r.Record<engine::Vector3>("engine.Vector3")
        .Field("x", &engine::Vector3::x)
        .Field("y", &engine::Vector3::y)
        .Field("z", &engine::Vector3::z)
        .Sealed();
    r.Record<engine::Vector4>("engine.Vector4")
        .Field("x", &engine::Vector4::x)
        .Field("y", &engine::Vector4::y)
        .Field("z", &engine::Vector4::z)
        .Field("w", &engine::Vector4::w)
        .Sealed();
    r.Record<engine::Quaternion>("engine.Quaternion")
        .Field("x", &engine::Quaternion::x)
        .Field("y", &engine::Quaternion::y)
        .Field("z", &engine::Quaternion::z)
        .Field("w", &engine::Quaternion::w)
        .Sealed();
    r.Record<engine::Color>("engine.Color")
        .Field("r", &engine::Color::r)
        .Field("g", &engine::Color::g)
        .Field("b", &engine::Color::b)
        .Field("a", &engine::Color::a)
        .Sealed();
    r.Record<engine::Color32>("engine.Color32")
        .Field("r", &engine::Color32::r)
        .Field("g", &engine::Color32::g)
        .Field("b", &engine::Color32::b)
        .Field("a", &engine::Color32::a)
        .Sealed();
    r.Record<engine::Vector2Int>("engine.Vector2Int")
        .Field("x", &engine::Vector2Int::x)
        .Field("y", &engine::Vector2Int::y)
        .Sealed();
    r.Record<engine::Vector3Int>("engine.Vector3Int")
        .Field("x", &engine::Vector3Int::x)
        .Field("y", &engine::Vector3Int::y)
        .Field("z", &engine::Vector3Int::z)
        .Sealed();

    // Untyped collections, for content read with no schema, and the profile's dictionaries.
    r.TypeOf<std::vector<ObjectRef>>();
    r.TypeOf<std::map<std::string, ObjectRef>>();
    r.TypeOf<std::map<int32_t, int32_t>>();
    r.TypeOf<std::map<std::string, bool>>();

    // Runs last, so a subsystem's registrar finds the core types already in place. The same list
    // can be replayed into several registries, since nothing is removed from it.
    for (const StoredTypes& t : SubsystemTypes()) t.registrar(r);
}

}  // namespace Game

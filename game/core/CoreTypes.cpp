#include "game/core/CoreTypes.h"

#include <map>
#include <string>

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

void RegisterCoreTypes() { engine::TypeRegistry::AddRegistrar(&RegisterCoreTypesInto); }

void RegisterCoreTypesInto(engine::TypeRegistry& r) {
    r.Primitive<int8_t>("System.SByte");
    r.Primitive<uint16_t>("System.UInt16");
    r.Primitive<uint64_t>("System.UInt64");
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
}

}  // namespace Game

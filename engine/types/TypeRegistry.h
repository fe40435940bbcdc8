#pragma once
// The closed set of serialisable types, looked up by full name or by C++ type.
//
// Registration happens once, at start-up: subsystems add registrar functions, and
// EnsureBuilt() runs them all and closes the registry; a registration after that is
// refused with an error. Tests build their own instances.
//
// Collection names are derived from their element names, so they are stable:
//   std::vector<E>                List       System.Collections.Generic.List`1[[E]]
//   std::array<E, N>              Array      E[]
//   std::map / unordered_map<K,V> Dictionary System.Collections.Generic.Dictionary`2[[K],[V]]
//   InsertionOrderedMap<K,V>      Dictionary (the same name; kept in insertion order)
//   std::pair<K, V>               KeyValuePair System.Collections.Generic.KeyValuePair`2[[K],[V]]
//   std::optional<E>              Nullable   System.Nullable`1[[E]]
// where E, K and V are the full names of the registered element types. Two C++ types
// may share a collection name (std::map and std::unordered_map, arrays of any length);
// Find returns the first registered one.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/types/SharedArena.h"
#include "engine/types/TypeInfo.h"
#include "engine/types/TypeTraits.h"

namespace engine {

template <class T>
class RecordBuilder;

class TypeRegistry {
public:
    using Registrar = void (*)(TypeRegistry&);

    // A registry holding only the built-in primitives; EnsureBuilt runs no registrars.
    TypeRegistry();
    // A registry whose EnsureBuilt runs exactly these registrars.
    explicit TypeRegistry(std::initializer_list<Registrar> registrars);
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The process-wide registry, built from AddRegistrar's list on first use.
    static TypeRegistry& Default();
    // Adds a registrar for Default(); refused once Default() has been built. Adding the
    // same function twice runs it once.
    static void AddRegistrar(Registrar registrar);

    // Runs the registrars once, then closes the registry.
    void EnsureBuilt();
    // Closes without running registrars; reports types referenced but never registered.
    void Close();
    bool IsClosed() const { return closed_; }

    // Registrations (refused with an error once closed, or when the name or type is taken).
    template <class T>
    RecordBuilder<T> Record(std::string_view fullName);
    template <class T>
    RecordBuilder<T> Interface(std::string_view fullName);
    template <class T>
    const TypeInfo* Enum(std::string_view fullName, std::initializer_list<EnumValue> values, bool flags = false) {
        return Enum<T>(fullName, std::vector<EnumValue>(values), flags);
    }
    template <class T>
    const TypeInfo* Enum(std::string_view fullName, std::vector<EnumValue> values, bool flags = false);
    template <class T>
    const TypeInfo* Primitive(std::string_view fullName, TypeKind kind = TypeKind::Primitive);

    // The entry for T: collections of registered types are registered on demand, any
    // other type not yet registered gets a forward entry that its registration fills in.
    // Once closed this is Get<T>() (nullptr, with an error, for an unknown type).
    template <class T>
    const TypeInfo* TypeOf() {
        return Resolve<std::remove_cv_t<T>>();
    }

    // nullptr for a name that is not registered.
    const TypeInfo* Find(std::string_view fullName) const;
    template <class T>
    const TypeInfo* Get() const {
        return Get(std::type_index(typeid(std::remove_cv_t<T>)));
    }
    const TypeInfo* Get(std::type_index cppType) const;
    // Every complete type, in registration order.
    const std::vector<const TypeInfo*>& All() const { return all_; }

    // A new instance of the named type; empty, with an error logged, when the name is
    // unknown or the type cannot be created.
    Box Create(std::string_view fullName) const;

private:
    template <class>
    friend class RecordBuilder;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    struct ProcessListTag {};
    explicit TypeRegistry(ProcessListTag);

    void RegisterPrimitives();
    bool CheckOpen(std::string_view what, std::string_view fullName) const;
    static void ReportClosed(std::type_index cppType);
    // The entry for a C++ type, created as a forward entry when missing.
    TypeInfo* Entry(std::type_index cppType);
    // Names a type and puts it in the indexes; false (error logged) when refused.
    bool Claim(TypeInfo* info, std::string_view fullName, TypeKind kind);
    void AddCollection(TypeInfo* info);
    void NamePendingCollections();
    static std::string CollectionName(const TypeInfo& info);

    template <class T>
    TypeInfo* Resolve();
    template <class T>
    static void FillValueOps(TypeInfo& info);
    template <class V>
    TypeInfo* MakeList();
    template <class V>
    TypeInfo* MakeArray();
    template <class V>
    TypeInfo* MakeDictionary();
    template <class V>
    TypeInfo* MakeNullable();
    template <class V>
    TypeInfo* MakePair();
    template <class T>
    RecordBuilder<T> StartRecord(std::string_view fullName, bool isInterface);

    std::vector<std::unique_ptr<TypeInfo>> owned_;
    std::unordered_map<std::type_index, TypeInfo*> byCpp_;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
    std::vector<const TypeInfo*> all_;
    std::vector<TypeInfo*> unnamedCollections_;
    std::vector<Registrar> registrars_;
    bool useProcessList_ = false;
    bool built_ = false;
    bool closed_ = false;
};

// --- templates ---

template <class T>
void TypeRegistry::FillValueOps(TypeInfo& info) {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create_ = []() -> void* { return new T(); };
        info.createShared_ = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
        if constexpr (alignof(T) <= SharedArena::kAlignment) {
            info.createSharedIn_ = [](SharedArena& arena) -> std::shared_ptr<void> {
                return std::allocate_shared<T>(SharedArenaAllocator<T>(&arena));
            };
        }
    }
    if constexpr (!std::is_abstract_v<T> && std::is_destructible_v<T>) {
        info.destroy_ = [](void* p) { delete static_cast<T*>(p); };
    }
    if constexpr (std::is_copy_assignable_v<T>) {
        info.copy_ = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    }
}

template <class T>
TypeInfo* TypeRegistry::Resolve() {
    static_assert(!std::is_reference_v<T> && !std::is_pointer_v<T>, "register value types, not pointers");
    if (auto it = byCpp_.find(std::type_index(typeid(T))); it != byCpp_.end()) return it->second;
    if (closed_) {
        ReportClosed(typeid(T));
        return nullptr;
    }
    if constexpr (detail::IsStdVector<T>::value) {
        return MakeList<T>();
    } else if constexpr (detail::IsStdArray<T>::value) {
        return MakeArray<T>();
    } else if constexpr (detail::IsStdMap<T>::value) {
        return MakeDictionary<T>();
    } else if constexpr (detail::IsStdOptional<T>::value) {
        return MakeNullable<T>();
    } else if constexpr (detail::IsStdPair<T>::value) {
        return MakePair<T>();
    } else {
        return Entry(std::type_index(typeid(T)));
    }
}

template <class V>
TypeInfo* TypeRegistry::MakeList() {
    using E = typename V::value_type;
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no addressable elements; use std::vector<uint8_t>");
    TypeInfo* element = Resolve<E>();
    if (!element) return nullptr;
    TypeInfo* info = Entry(std::type_index(typeid(V)));
    info->kind_ = TypeKind::List;
    info->element_ = element;
    FillValueOps<V>(*info);
    info->count_ = [](const void* o) -> std::size_t { return static_cast<const V*>(o)->size(); };
    info->at_ = [](void* o, std::size_t i) -> void* { return &(*static_cast<V*>(o))[i]; };
    info->data_ = [](void* o) -> void* { return static_cast<V*>(o)->data(); };
    info->stride_ = sizeof(E);
    info->resize_ = [](void* o, std::size_t n) { static_cast<V*>(o)->resize(n); };
    AddCollection(info);
    return info;
}

template <class V>
TypeInfo* TypeRegistry::MakeArray() {
    using E = typename V::value_type;
    TypeInfo* element = Resolve<E>();
    if (!element) return nullptr;
    TypeInfo* info = Entry(std::type_index(typeid(V)));
    info->kind_ = TypeKind::Array;
    info->element_ = element;
    info->fixedLength_ = std::tuple_size_v<V>;
    FillValueOps<V>(*info);
    info->count_ = [](const void*) -> std::size_t { return std::tuple_size_v<V>; };
    info->at_ = [](void* o, std::size_t i) -> void* { return &(*static_cast<V*>(o))[i]; };
    info->data_ = [](void* o) -> void* { return static_cast<V*>(o)->data(); };
    info->stride_ = sizeof(E);
    AddCollection(info);
    return info;
}

template <class V>
TypeInfo* TypeRegistry::MakeDictionary() {
    using K = typename V::key_type;
    using M = typename V::mapped_type;
    TypeInfo* key = Resolve<std::remove_cv_t<K>>();
    TypeInfo* value = Resolve<std::remove_cv_t<M>>();
    if (!key || !value) return nullptr;
    TypeInfo* info = Entry(std::type_index(typeid(V)));
    info->kind_ = TypeKind::Dictionary;
    info->key_ = key;
    info->value_ = value;
    FillValueOps<V>(*info);
    info->count_ = [](const void* o) -> std::size_t { return static_cast<const V*>(o)->size(); };
    info->slot_ = [](void* o, const void* k) -> void* { return &(*static_cast<V*>(o))[*static_cast<const K*>(k)]; };
    info->clear_ = [](void* o) { static_cast<V*>(o)->clear(); };
    info->dictForEach_ = [](const void* o, void* ctx, TypeInfo::VisitFn visit) {
        for (const auto& [k, v] : *static_cast<const V*>(o)) visit(ctx, &k, &v);
    };
    AddCollection(info);
    return info;
}

template <class V>
TypeInfo* TypeRegistry::MakeNullable() {
    using E = typename V::value_type;
    TypeInfo* element = Resolve<E>();
    if (!element) return nullptr;
    TypeInfo* info = Entry(std::type_index(typeid(V)));
    info->kind_ = TypeKind::Nullable;
    info->element_ = element;
    FillValueOps<V>(*info);
    info->hasValue_ = [](const void* o) { return static_cast<const V*>(o)->has_value(); };
    info->valueOf_ = [](void* o) -> void* {
        V* v = static_cast<V*>(o);
        return v->has_value() ? &**v : nullptr;
    };
    info->emplace_ = [](void* o) -> void* { return &static_cast<V*>(o)->emplace(); };
    info->resetValue_ = [](void* o) { static_cast<V*>(o)->reset(); };
    AddCollection(info);
    return info;
}

template <class V>
TypeInfo* TypeRegistry::MakePair() {
    using K = typename V::first_type;
    using M = typename V::second_type;
    TypeInfo* key = Resolve<std::remove_cv_t<K>>();
    TypeInfo* value = Resolve<std::remove_cv_t<M>>();
    if (!key || !value) return nullptr;
    TypeInfo* info = Entry(std::type_index(typeid(V)));
    info->kind_ = TypeKind::KeyValuePair;
    info->key_ = key;
    info->value_ = value;
    FillValueOps<V>(*info);
    info->pairKey_ = [](void* o) -> void* {
        return const_cast<void*>(static_cast<const void*>(&static_cast<V*>(o)->first));
    };
    info->pairValue_ = [](void* o) -> void* {
        return const_cast<void*>(static_cast<const void*>(&static_cast<V*>(o)->second));
    };
    AddCollection(info);
    return info;
}

template <class T>
const TypeInfo* TypeRegistry::Enum(std::string_view fullName, std::vector<EnumValue> values, bool flags) {
    static_assert(std::is_enum_v<T>, "Enum<T> registers enumerations");
    if (!CheckOpen("enumeration", fullName)) return nullptr;
    TypeInfo* info = Entry(std::type_index(typeid(T)));
    if (!Claim(info, fullName, TypeKind::Enumeration)) return nullptr;
    info->flags_ = flags;
    info->sealed_ = true;
    for (EnumValue& v : values) {
        if (info->FindEnumValue(v.name)) {
            Log::Errorf("TypeRegistry: enumeration '{}' names '{}' twice; the second is ignored", fullName, v.name);
            continue;
        }
        info->enumValues_.push_back(std::move(v));
    }
    using U = std::underlying_type_t<T>;
    info->enumGet_ = [](const void* o) { return static_cast<int64_t>(static_cast<U>(*static_cast<const T*>(o))); };
    info->enumSet_ = [](void* o, int64_t v) { *static_cast<T*>(o) = static_cast<T>(static_cast<U>(v)); };
    FillValueOps<T>(*info);
    info->complete_ = true;
    all_.push_back(info);
    NamePendingCollections();
    return info;
}

template <class T>
const TypeInfo* TypeRegistry::Primitive(std::string_view fullName, TypeKind kind) {
    if (!CheckOpen("primitive", fullName)) return nullptr;
    TypeInfo* info = Entry(std::type_index(typeid(T)));
    if (!Claim(info, fullName, kind)) return nullptr;
    info->sealed_ = true;
    FillValueOps<T>(*info);
    info->complete_ = true;
    all_.push_back(info);
    NamePendingCollections();
    return info;
}

template <class T>
RecordBuilder<T> TypeRegistry::Record(std::string_view fullName) {
    return StartRecord<T>(fullName, false);
}

template <class T>
RecordBuilder<T> TypeRegistry::Interface(std::string_view fullName) {
    return StartRecord<T>(fullName, true);
}

template <class T>
RecordBuilder<T> TypeRegistry::StartRecord(std::string_view fullName, bool isInterface) {
    static_assert(std::is_class_v<T>, "Record<T> and Interface<T> register classes");
    if (!CheckOpen(isInterface ? "interface" : "record", fullName)) return RecordBuilder<T>(this, nullptr);
    TypeInfo* info = Entry(std::type_index(typeid(T)));
    if (!Claim(info, fullName, TypeKind::Record)) return RecordBuilder<T>(this, nullptr);
    info->interface_ = isInterface;
    FillValueOps<T>(*info);
    if (isInterface) {
        info->create_ = nullptr;
        info->createShared_ = nullptr;
        info->createSharedIn_ = nullptr;
    }
    info->complete_ = true;
    all_.push_back(info);
    NamePendingCollections();
    return RecordBuilder<T>(this, info);
}

}  // namespace engine

#include "engine/types/RecordBuilder.h"

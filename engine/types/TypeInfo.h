#pragma once
// What the engine knows of one registered serialisable type: its name, kind, place in the
// type hierarchy, members, element types and the type-erased operations that build,
// copy and walk its instances.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/types/Box.h"
#include "engine/types/MemberInfo.h"

namespace engine {

class SharedArena;

enum class TypeKind { Primitive, String, Record, Enumeration, Nullable, Array, List, Dictionary, KeyValuePair };

std::string_view TypeKindName(TypeKind kind);

struct EnumValue {
    std::string name;  // UTF-8, may be any script
    int64_t value = 0;
};

class TypeInfo {
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    // Namespace segments joined with '.', nested types with '+'.
    const std::string& FullName() const { return fullName_; }
    // The last segment of the full name (after the last '.' or '+'), collections excepted.
    std::string_view ShortName() const;
    TypeKind Kind() const { return kind_; }
    std::type_index CppType() const { return cppType_; }
    template <class T>
    bool Is() const {
        return cppType_ == std::type_index(typeid(T));
    }
    // False for a type only referenced so far (a member or base named before its registration).
    bool IsComplete() const { return complete_; }

    const TypeInfo* Base() const { return base_; }
    std::span<const TypeInfo* const> Interfaces() const { return interfaces_; }
    bool IsSealed() const { return sealed_; }
    bool IsInterface() const { return interface_; }
    // True for itself, any type on its base chain and any interface of those (transitively).
    bool IsAssignableTo(const TypeInfo& other) const;
    // `object` (of this type) seen as `target`; nullptr when not assignable.
    void* UpcastTo(void* object, const TypeInfo& target) const;
    void* UpcastTo(void* object, std::type_index target) const;

    // Factory: a value-initialised instance; empty (with an error logged) for abstract types.
    bool CanCreate() const { return create_ != nullptr; }
    Box Create() const;
    // The same instance made together with its shared count, in one allocation: carved from
    // `arena` when one is given and the type's alignment allows it.
    std::shared_ptr<void> CreateShared(SharedArena* arena = nullptr) const;
    // Assigns *src to *dst (both of this type); false when the type cannot be copied.
    bool CopyValue(void* dst, const void* src) const;

    // Record members in declaration order (own members only; see CollectMembers).
    std::span<const MemberInfo> Members() const { return members_; }
    // Members of the base chain first, then own ones.
    void CollectMembers(std::vector<const MemberInfo*>& out) const;
    // Own members first, then up the base chain.
    const MemberInfo* FindMember(std::string_view name) const;

    // Enumerations.
    std::span<const EnumValue> EnumValues() const { return enumValues_; }
    bool IsFlags() const { return flags_; }
    const EnumValue* FindEnumValue(std::string_view name) const;
    const EnumValue* FindEnumName(int64_t value) const;
    int64_t EnumToInteger(const void* object) const;
    void EnumFromInteger(void* object, int64_t value) const;

    // Collections: element of Array / List, underlying type of Nullable.
    const TypeInfo* ElementType() const { return element_; }
    // Dictionary and KeyValuePair.
    const TypeInfo* KeyType() const { return key_; }
    const TypeInfo* ValueType() const { return value_; }
    // Array only: the fixed number of elements.
    std::size_t FixedLength() const { return fixedLength_; }

    // Array and List.
    std::size_t Count(const void* object) const;
    void* ElementAt(void* object, std::size_t index) const;
    const void* ElementAt(const void* object, std::size_t index) const {
        return ElementAt(const_cast<void*>(object), index);
    }
    // Array and List: the first element, the others following `ElementStride()` bytes apart,
    // for walks that make no call per element; nullptr when empty or not a collection.
    void* Elements(void* object) const {
        return data_ && object && complete_ ? data_(object) : nullptr;
    }
    std::size_t ElementStride() const { return stride_; }
    // List only (new elements are value-initialised).
    bool Resize(void* object, std::size_t count) const;
    // Appends a value-initialised element and returns it (List only).
    void* Append(void* object) const;

    // Dictionary: the value stored under `key`, inserted value-initialised when missing.
    void* Slot(void* object, const void* key) const;
    void Clear(void* object) const;
    template <class F>  // f(const void* key, const void* value)
    void ForEachEntry(const void* object, F&& f) const {
        if (!CheckKind(TypeKind::Dictionary, "ForEachEntry")) return;
        dictForEach_(object, &f, [](void* ctx, const void* k, const void* v) { (*static_cast<F*>(ctx))(k, v); });
    }

    // Nullable.
    bool HasValue(const void* object) const;
    void* ValueOf(void* object) const;  // nullptr when empty
    void* Emplace(void* object) const;  // sets a value-initialised value and returns it
    void ResetValue(void* object) const;

    // KeyValuePair.
    void* PairKey(void* object) const;
    void* PairValue(void* object) const;

private:
    friend class TypeRegistry;
    friend class Box;
    template <class>
    friend class RecordBuilder;

    using VisitFn = void (*)(void* ctx, const void* key, const void* value);

    explicit TypeInfo(std::type_index cppType) : cppType_(cppType) {}
    bool CheckKind(TypeKind kind, std::string_view operation) const;
    bool CheckCreatable() const;

    std::string fullName_;
    TypeKind kind_ = TypeKind::Record;
    std::type_index cppType_;
    bool complete_ = false;
    bool sealed_ = false;
    bool interface_ = false;
    bool flags_ = false;

    const TypeInfo* base_ = nullptr;
    void* (*baseUpcast_)(void*) = nullptr;
    std::vector<const TypeInfo*> interfaces_;
    std::vector<void* (*)(void*)> interfaceUpcasts_;

    void* (*create_)() = nullptr;
    std::shared_ptr<void> (*createShared_)() = nullptr;
    std::shared_ptr<void> (*createSharedIn_)(SharedArena&) = nullptr;
    void (*destroy_)(void*) = nullptr;
    void (*copy_)(void*, const void*) = nullptr;

    std::vector<MemberInfo> members_;
    std::vector<EnumValue> enumValues_;
    int64_t (*enumGet_)(const void*) = nullptr;
    void (*enumSet_)(void*, int64_t) = nullptr;

    const TypeInfo* element_ = nullptr;
    const TypeInfo* key_ = nullptr;
    const TypeInfo* value_ = nullptr;
    std::size_t fixedLength_ = 0;

    std::size_t (*count_)(const void*) = nullptr;
    void* (*at_)(void*, std::size_t) = nullptr;
    void* (*data_)(void*) = nullptr;
    std::size_t stride_ = 0;
    void (*resize_)(void*, std::size_t) = nullptr;
    void* (*slot_)(void*, const void*) = nullptr;
    void (*clear_)(void*) = nullptr;
    void (*dictForEach_)(const void*, void*, VisitFn) = nullptr;
    bool (*hasValue_)(const void*) = nullptr;
    void* (*valueOf_)(void*) = nullptr;
    void* (*emplace_)(void*) = nullptr;
    void (*resetValue_)(void*) = nullptr;
    void* (*pairKey_)(void*) = nullptr;
    void* (*pairValue_)(void*) = nullptr;
};

}  // namespace engine

#pragma once
// One serialisable member of a registered record: a field (addressable in place) or a
// property (getter / setter pair). Instances are passed as pointers to the declaring type.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace engine {

class TypeInfo;

enum class MemberKind { Field, Property };

class MemberInfo {
public:
    using AddressFn = std::function<void*(void*)>;
    using ReadFn = std::function<void(const void* instance, void* out)>;
    using WriteFn = std::function<void(void* instance, const void* value)>;

    MemberInfo(std::string name, MemberKind kind, const TypeInfo* type, std::type_index cppType,
               const TypeInfo* declaringType, int32_t order, bool serialized, AddressFn address, ReadFn read,
               WriteFn write, std::ptrdiff_t offset = -1)
        : name_(std::move(name)), kind_(kind), type_(type), cppType_(cppType), declaringType_(declaringType),
          order_(order), serialized_(serialized), offset_(offset), address_(std::move(address)),
          read_(std::move(read)), write_(std::move(write)) {}

    const std::string& Name() const { return name_; }
    MemberKind Kind() const { return kind_; }
    bool IsField() const { return kind_ == MemberKind::Field; }
    bool IsProperty() const { return kind_ == MemberKind::Property; }
    // The declared type (may still be a forward entry while the registry is being built).
    const TypeInfo* Type() const { return type_; }
    const TypeInfo* DeclaringType() const { return declaringType_; }
    // Position among the declaring type's members, from 0.
    int32_t Order() const { return order_; }
    bool IsSerialized() const { return serialized_; }
    bool CanRead() const { return static_cast<bool>(read_); }
    bool CanWrite() const { return static_cast<bool>(write_); }

    // Fields only: the member inside `instance`; nullptr for properties.
    void* Address(void* instance) const {
        if (!instance) return nullptr;
        if (offset_ >= 0) return static_cast<char*>(instance) + offset_;
        return address_ ? address_(instance) : nullptr;
    }
    const void* Address(const void* instance) const { return Address(const_cast<void*>(instance)); }

    // Copies the member into `out`, an object of the declared type.
    bool Read(const void* instance, void* out) const;
    // Assigns the member from `value`, an object of the declared type.
    bool Write(void* instance, const void* value) const;

    // Typed access; V must be the declared C++ type.
    template <class V>
    V GetValue(const void* instance) const {
        V out{};
        if (CheckValueType(typeid(V))) Read(instance, &out);
        return out;
    }
    template <class V>
    bool SetValue(void* instance, const V& value) const {
        return CheckValueType(typeid(V)) && Write(instance, &value);
    }

private:
    bool CheckValueType(std::type_index requested) const;

    std::string name_;
    MemberKind kind_;
    const TypeInfo* type_;
    std::type_index cppType_;
    const TypeInfo* declaringType_;
    int32_t order_;
    bool serialized_;
    // Bytes from the instance to a field, -1 where only `address_` can reach it: readers
    // address every field of every record, and a call per field adds up.
    std::ptrdiff_t offset_;
    AddressFn address_;
    ReadFn read_;
    WriteFn write_;
};

}  // namespace engine

/*
 * Fills in a TypeInfo through chained calls, turning member pointers, getters and setters into
 * functions that work on void pointers. A chained call first passes Usable, then resolves the C++
 * type it names, if it names one, and only then changes the record. A call that fails a check
 * leaves the record as it was and still returns the builder, so the rest of the chain runs. The
 * stored functions cast their instance straight back to T, so callers must pass a pointer to the
 * declaring type, not to a base of it.
 */
#pragma once
// Fluent registration of a record's base, interfaces and members:
//   r.Record<Foo>("Game.Foo").Base<Bar>().Interface<IThing>()
//    .Field("Health", &Foo::Health).Property("Name", &Foo::GetName, &Foo::SetName)
//    .NotSerialized("Cache", &Foo::cache).Sealed();
// A refused registration returns a builder whose calls do nothing.
#include <bit>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/types/TypeRegistry.h"

namespace engine {

template <class T>
class RecordBuilder {
public:
    RecordBuilder(TypeRegistry* registry, TypeInfo* info) : registry_(registry), info_(info) {}

    // nullptr when the registration was refused.
    const TypeInfo* Info() const { return info_; }

    template <class B>
    RecordBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of T");
        if (!Usable("Base")) return *this;
        // A record has one base at most: the first call wins and a later one is logged and
        // ignored.
        if (info_->base_) {
            Log::Errorf("TypeRegistry: '{}' already has a base type", info_->fullName_);
            return *this;
        }
        TypeInfo* base = registry_->template Resolve<B>();
        if (!base) return *this;
        info_->base_ = base;
        // The void pointer must become a T* before it becomes a B*, because the second cast may
        // shift the address. With B at offset 16 inside T, an object at 0x1000 is seen as B at
        // 0x1010.
        info_->baseUpcast_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    template <class I>
    RecordBuilder& Interface() {
        static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>, "Interface<I>: I must be a base class of T");
        if (!Usable("Interface")) return *this;
        TypeInfo* iface = registry_->template Resolve<I>();
        if (!iface) return *this;
        // Naming the same interface again is harmless and not logged, unlike a second base.
        for (const TypeInfo* existing : info_->interfaces_) {
            if (existing == iface) return *this;
        }
        // These two vectors run in parallel: TypeInfo::UpcastTo pairs them by index, so they must
        // grow together.
        info_->interfaces_.push_back(iface);
        info_->interfaceUpcasts_.push_back([](void* p) -> void* { return static_cast<I*>(static_cast<T*>(p)); });
        return *this;
    }

    RecordBuilder& Sealed(bool sealed = true) {
        if (Usable("Sealed")) info_->sealed_ = sealed;
        return *this;
    }

    template <class C, class M>
    RecordBuilder& Field(std::string_view name, M C::*member) {
        return AddField(name, member, true);
    }

    // A field that developer tools list but the serialiser skips.
    template <class C, class M>
    RecordBuilder& NotSerialized(std::string_view name, M C::*member) {
        return AddField(name, member, false);
    }

    // Getter: callable on T& returning the value (a const member function works);
    // setter: callable on (T&, const V&).
    template <class G, class S>
    RecordBuilder& Property(std::string_view name, G getter, S setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<G&, T&>>;
        static_assert(std::is_invocable_v<S&, T&, const V&>, "Property: the setter must accept the getter's type");
        // Neither cast is checked at run time, so the value must really be a V.
        // MemberInfo::SetValue compares the types before it gets here; a direct Write does not.
        MemberInfo::WriteFn write = [setter](void* o, const void* v) {
            std::invoke(setter, *static_cast<T*>(o), *static_cast<const V*>(v));
        };
        return AddProperty<V>(name, getter, std::move(write));
    }

    template <class G>
    RecordBuilder& Property(std::string_view name, G getter) {
        using V = std::remove_cvref_t<std::invoke_result_t<G&, T&>>;
        // Without a write function CanWrite is false, and Write logs the member as read-only.
        return AddProperty<V>(name, getter, nullptr);
    }

private:
    // A null info fails silently, while a closed registry is logged with the name of the attempted
    // call.
    bool Usable(std::string_view what) const {
        if (!info_) return false;
        if (registry_->closed_) {
            Log::Errorf("TypeRegistry: {} on '{}' after the registry was closed is refused", what, info_->fullName_);
            return false;
        }
        return true;
    }

    // Call after Usable, since it reads info_ unchecked. Only this record's own members are
    // compared, so a name used by a base may be declared again; TypeInfo::FindMember then finds
    // the one declared here.
    bool CheckNewMember(std::string_view name) const {
        if (name.empty()) {
            Log::Errorf("TypeRegistry: a member of '{}' has an empty name", info_->fullName_);
            return false;
        }
        for (const MemberInfo& m : info_->members_) {
            if (m.Name() == name) {
                Log::Errorf("TypeRegistry: '{}' declares member '{}' twice", info_->fullName_, name);
                return false;
            }
        }
        return true;
    }

    template <class C, class M>
    RecordBuilder& AddField(std::string_view name, M C::*member, bool serialized) {
        // The pattern M C::* also matches member functions, with M as the function type, so they
        // have to be turned away here.
        static_assert(!std::is_function_v<M>, "Field: pass a data member; use Property for member functions");
        static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to T or one of its bases");
        using V = std::remove_cv_t<M>;
        if (!Usable("Field") || !CheckNewMember(name)) return *this;
        TypeInfo* type = registry_->template Resolve<V>();
        if (!type) return *this;
        MemberInfo::AddressFn address = [member](void* o) -> void* {
            return const_cast<V*>(&(static_cast<T*>(o)->*member));
        };
        MemberInfo::ReadFn read;
        MemberInfo::WriteFn write;
        // A type without copy assignment gets neither function, and a const field gets only the
        // reader. Both can still be reached through their address.
        if constexpr (std::is_copy_assignable_v<V>) {
            read = [member](const void* o, void* out) { *static_cast<V*>(out) = static_cast<const T*>(o)->*member; };
            if constexpr (!std::is_const_v<M>) {
                write = [member](void* o, const void* v) { static_cast<T*>(o)->*member = *static_cast<const V*>(v); };
            }
        }
        // The size is taken before the insertion, so the first member gets order 0 and the third
        // gets 2.
        info_->members_.emplace_back(std::string(name), MemberKind::Field, type, std::type_index(typeid(V)), info_,
                                     static_cast<int32_t>(info_->members_.size()), serialized, std::move(address),
                                     std::move(read), std::move(write), FieldOffset(member));
        return *this;
    }

    // A data member pointer of T is its byte offset under the Itanium C++ ABI (-1 when null).
    // Members of a virtual base have no fixed offset and keep their accessor.
    template <class C, class M>
    static std::ptrdiff_t FieldOffset(M C::*member) {
#if defined(__GNUC__) || defined(__clang__)
        if constexpr (std::is_convertible_v<M C::*, M T::*> && sizeof(M T::*) == sizeof(std::ptrdiff_t)) {
            // The conversion to a member of T adds the position of C within T. A member 4 bytes
            // into a C that sits 8 bytes into T gives 12, which is what MemberInfo::Address adds
            // to a T pointer.
            const M T::*own = member;
            return std::bit_cast<std::ptrdiff_t>(own);
        }
#endif
        static_cast<void>(member);
        // A negative offset makes MemberInfo::Address call the stored address function instead.
        return -1;
    }

    template <class V, class G>
    RecordBuilder& AddProperty(std::string_view name, G getter, MemberInfo::WriteFn write) {
        if (!Usable("Property") || !CheckNewMember(name)) return *this;
        TypeInfo* type = registry_->template Resolve<V>();
        if (!type) return *this;
        // The const_cast lets a getter that takes a non-const T run on a const instance. The
        // result is assigned, not constructed, so `out` must already hold a live V.
        MemberInfo::ReadFn read = [getter](const void* o, void* out) {
            *static_cast<V*>(out) = std::invoke(getter, *const_cast<T*>(static_cast<const T*>(o)));
        };
        // Properties count as serialised and carry no address function, so Address gives nullptr
        // for them.
        info_->members_.emplace_back(std::string(name), MemberKind::Property, type, std::type_index(typeid(V)), info_,
                                     static_cast<int32_t>(info_->members_.size()), true, nullptr, std::move(read),
                                     std::move(write));
        return *this;
    }

    TypeRegistry* registry_;
    TypeInfo* info_;
};

}  // namespace engine

#pragma once
// Base of game objects and components: identity, name, handle slot.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Handle.h"

namespace engine {

namespace detail {
class EngineImpl;
}

class Object {
public:
    Object() = default;
    // A copy is a new object: identity is assigned by the engine afterwards.
    Object(const Object&) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    int32_t GetInstanceID() const { return instanceId_; }
    HandleId Id() const { return id_; }
    uint32_t TypeIndex() const { return typeIndex_; }
    bool IsDestroyed() const { return destroyed_; }

    virtual const std::string& Name() const = 0;
    virtual void SetName(std::string name) = 0;
    virtual std::string ToString() const = 0;

    // Live test: a destroyed object reads as null, as a handle would.
    static bool IsAlive(const Object* o) { return o && !o->destroyed_; }

protected:
    friend class detail::EngineImpl;
    friend class ObjectRegistry;
    friend class GameObject;
    HandleId id_;
    int32_t instanceId_ = 0;
    uint32_t typeIndex_ = 0;
    bool destroyed_ = false;
};

namespace detail {
template <typename I>
I* InterfaceCast(Object* o, uint32_t typeIndex) {
    // Offset from Object* to I* per concrete type: INTPTR_MIN unknown, INTPTR_MAX not an I.
    static std::vector<intptr_t> offsets;
    if (typeIndex >= offsets.size()) offsets.resize(typeIndex + 16, INTPTR_MIN);
    intptr_t& off = offsets[typeIndex];
    if (off == INTPTR_MIN) {
        I* p = dynamic_cast<I*>(o);
        off = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(o) : INTPTR_MAX;
    }
    if (off == INTPTR_MAX) return nullptr;
    return reinterpret_cast<I*>(reinterpret_cast<char*>(o) + off);
}

template <typename T>
HandleId IdOf(T* target) {
    if (!target) return {};
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<Object*>(target)->Id();
    } else {
        Object* o = dynamic_cast<Object*>(target);
        return o ? o->Id() : HandleId{};
    }
}
}  // namespace detail

template <typename T>
Handle<T>::Handle(T* target) : id_(detail::IdOf(target)) {}

template <typename T>
T* Handle<T>::Get() const {
    Object* o = HandleTable::Resolve(id_);
    if (!o) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<T*>(o);
    } else {
        return detail::InterfaceCast<T>(o, HandleTable::TypeIndexOf(id_));
    }
}

// Checked conversion between handle types.
template <typename T, typename U>
Handle<T> HandleCast(const Handle<U>& h) {
    U* p = h.Get();
    if (!p) return {};
    T* t = dynamic_cast<T*>(p);
    return t ? Handle<T>(t) : Handle<T>();
}

}  // namespace engine

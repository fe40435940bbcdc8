#pragma once
// A shared reference to an object of any registered type: the untyped value of stored
// JSON (a slot registered as "System.Object"). Copies share the object, as references do.
//
// Objects made here are freed through a queue rather than recursively, so a chain of
// references thousands of levels deep is released without exhausting the stack.
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/types/Box.h"
#include "engine/types/TypeInfo.h"
#include "engine/types/TypeRegistry.h"

namespace Game::GlobalComponent {

class ObjectRef {
public:
    ObjectRef() = default;
    // `object` points at an instance of `type` (or is empty).
    ObjectRef(const engine::TypeInfo* type, std::shared_ptr<void> object)
        : type_(object ? type : nullptr), object_(std::move(object)) {}

    // A new value-initialised instance; empty (error logged) when the type cannot be created.
    static ObjectRef Create(const engine::TypeInfo& type);
    // Takes the boxed object over.
    static ObjectRef Adopt(engine::Box box);
    // A copy of `value` under its registered type; empty (error logged) when T is not registered.
    template <class T>
    static ObjectRef From(T value, const engine::TypeRegistry& registry) {
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, ObjectRef>) {
            return value;
        } else {
            using V = std::remove_cvref_t<T>;
            const engine::TypeInfo* type = registry.Get<V>();
            if (!type) {
                engine::Log::Errorf("ObjectRef: C++ type '{}' is not registered", typeid(V).name());
                return {};
            }
            return Adopt(engine::Box(type, new V(std::move(value))));
        }
    }

    const engine::TypeInfo* Type() const { return type_; }
    void* Get() const { return object_.get(); }
    bool IsNull() const { return !object_; }
    explicit operator bool() const { return static_cast<bool>(object_); }
    const std::shared_ptr<void>& Owner() const { return object_; }

    // The object seen as T (its own type, a registered base or interface); nullptr otherwise.
    template <class T>
    T* As() const {
        return type_ ? static_cast<T*>(type_->UpcastTo(object_.get(), std::type_index(typeid(T)))) : nullptr;
    }
    // A typed reference sharing ownership; empty when the object is not a T.
    template <class T>
    std::shared_ptr<T> Share() const {
        T* p = As<T>();
        return p ? std::shared_ptr<T>(object_, p) : nullptr;
    }

    // Identity, as for references.
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.object_ == b.object_; }

private:
    const engine::TypeInfo* type_ = nullptr;
    std::shared_ptr<void> object_;
};

}  // namespace Game::GlobalComponent

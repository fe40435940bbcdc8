#pragma once
// A shared reference to an object of any registered type: the untyped value of stored
// JSON (a slot registered as "System.Object"). Copies share the object, as references do.
//
// Objects made here are freed through a queue rather than recursively, so a chain of
// references thousands of levels deep is released without exhausting the stack.
//
// A back reference (to an object that holds it, directly or further up) does not own its
// object: a cycle read from JSON is freed with its last outside reference, and the back
// reference then reads as null.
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

    // A back reference: `object` kept alive by `owner`, which this reference does not share.
    static ObjectRef BackReference(const engine::TypeInfo* type, const std::shared_ptr<void>& owner, void* object) {
        ObjectRef r;
        if (!owner || !object) return r;
        r.type_ = type;
        r.back_ = owner;
        r.backObject_ = object;
        return r;
    }

    // A new value-initialised instance; empty (error logged) when the type cannot be created.
    static ObjectRef Create(const engine::TypeInfo& type);
    // The owner of such a new instance, for slots that hold it by a typed pointer.
    static std::shared_ptr<void> CreateShared(const engine::TypeInfo& type);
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

    const engine::TypeInfo* Type() const { return Get() ? type_ : nullptr; }
    void* Get() const {
        if (object_) return object_.get();
        return backObject_ && !back_.expired() ? backObject_ : nullptr;
    }
    bool IsNull() const { return Get() == nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsBackReference() const { return backObject_ != nullptr; }
    // Shared ownership of the object (a back reference lends its owner's; empty once it is gone).
    std::shared_ptr<void> Owner() const {
        if (object_ || !backObject_) return object_;
        std::shared_ptr<void> owner = back_.lock();
        return owner ? std::shared_ptr<void>(owner, backObject_) : nullptr;
    }

    // The object seen as T (its own type, a registered base or interface); nullptr otherwise.
    template <class T>
    T* As() const {
        void* object = Get();
        return type_ && object ? static_cast<T*>(type_->UpcastTo(object, std::type_index(typeid(T)))) : nullptr;
    }
    // A typed reference sharing ownership; empty when the object is not a T.
    template <class T>
    std::shared_ptr<T> Share() const {
        T* p = As<T>();
        return p ? std::shared_ptr<T>(Owner(), p) : nullptr;
    }

    // Identity, as for references.
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.Get() == b.Get(); }

private:
    const engine::TypeInfo* type_ = nullptr;
    std::shared_ptr<void> object_;
    std::weak_ptr<void> back_;
    void* backObject_ = nullptr;
};

}  // namespace Game::GlobalComponent

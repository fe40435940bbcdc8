#pragma once
// An owned instance of a registered type, held without its static type: what the
// JSON layer builds, fills through member accessors and hands to typed code.
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace engine {

class TypeInfo;

class Box {
public:
    Box() = default;
    // Takes ownership of `object`, which must be a `type` made by its factory.
    Box(const TypeInfo* type, void* object) : type_(type), object_(object) {}
    ~Box() {
        if (object_) Reset();
    }
    Box(Box&& other) noexcept : type_(other.type_), object_(other.object_) {
        other.type_ = nullptr;
        other.object_ = nullptr;
    }
    Box& operator=(Box&& other) noexcept;
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    const TypeInfo* Type() const { return type_; }
    void* Get() { return object_; }
    const void* Get() const { return object_; }
    bool HasValue() const { return object_ != nullptr; }
    explicit operator bool() const { return HasValue(); }
    void Reset();

    // The object seen as T: its own type, a registered base or interface; nullptr otherwise.
    template <class T>
    T* As() {
        return static_cast<T*>(UpcastTo(typeid(T)));
    }
    template <class T>
    const T* As() const {
        return static_cast<const T*>(const_cast<Box*>(this)->UpcastTo(typeid(T)));
    }

    // Hands the object over as T. Deleting through a base needs a virtual destructor,
    // so without one only the exact type is released. Empty result (box kept) otherwise.
    template <class T>
    std::unique_ptr<T> Release() {
        if constexpr (!std::has_virtual_destructor_v<T>) {
            if (!IsExactly(typeid(T))) return nullptr;
        }
        T* p = As<T>();
        if (!p) return nullptr;
        object_ = nullptr;
        type_ = nullptr;
        return std::unique_ptr<T>(p);
    }

private:
    void* UpcastTo(std::type_index target);
    bool IsExactly(std::type_index target) const;

    const TypeInfo* type_ = nullptr;
    void* object_ = nullptr;
};

}  // namespace engine

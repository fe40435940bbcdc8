#pragma once
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "engine/object/ComponentType.h"
#include "engine/object/NotCopied.h"
#include "engine/object/Object.h"

namespace engine {

namespace detail {
class EngineImpl;
}

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o) {}
    ~Component() override = default;

    // A component's storage starts zeroed: bytes no member sets (padding, an empty optional)
    // never hold what the allocator left there, for the developer checks that read them.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, std::align_val_t align) noexcept;

    GameObject* GetGameObject() const { return gameObject_; }
    Transform* GetTransform() const;
    const std::string& Name() const override;
    void SetName(std::string name) override;
    std::string ToString() const override;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    const ComponentTypeInfo& TypeInfo() const { return *ComponentTypeInfo::ByIndex(typeIndex_); }
    const std::string& TypeName() const { return TypeInfo().name; }

    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    void SendMessage(std::string_view name, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

    // Creation sequence: orders callbacks within one execution order value.
    uint64_t Sequence() const { return sequence_; }

protected:
    // Called by the engine for every component (not only behaviours) when its object
    // enters or leaves play; facilities hook these through modules.
    friend class detail::EngineImpl;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    uint64_t sequence_ = 0;
    bool awoken_ = false;
};

}  // namespace engine

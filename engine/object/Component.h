#pragma once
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

/*
 * Defines the scene object that owns its components and the templates that search them by type.
 * Adding a component builds it here and passes it to AddComponentPtr, which gives it an identity
 * and, on an active object, puts it into play. Downward searches share one depth-first walk that
 * follows the Transform hierarchy, while the upward search climbs the parent links. The look-ups
 * on Component forward to its object, so both give the same answers. The template bodies stand
 * below the class because they need it complete.
 */
#pragma once
// A scene object: name, tag, layer, activation, one Transform and ordered components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Component.h"
#include "engine/object/Transform.h"

namespace engine {

class Scene;

// Instances come from EngineImpl, which can reach the private constructor as a friend and
// registers each new object with its handle and scene.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // Creates an object in the scene currently receiving new objects (the active scene,
    // a scene being built, or a template being built).
    static GameObject* Create(std::string name = "GameObject");
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    const std::string& Name() const override { return name_; }
    void SetName(std::string name) override { name_ = std::move(name); }
    std::string ToString() const override { return name_ + " (GameObject)"; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int32_t Layer() const { return layer_; }
    void SetLayer(int32_t layer);

    bool ActiveSelf() const { return activeSelf_; }
    // True only when the engine has made the object active. ActiveSelf is just the object's own
    // switch and can be true under an inactive parent.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsTemplate() const;
    Scene* GetScene() const { return scene_; }

    Transform* GetTransform() const { return transform_; }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);

    // Matches derived classes and interfaces through dynamic_cast and returns the first in
    // component order. Destroyed components still in the list are skipped.
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c && !c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents<T>(out);
        return out;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        // Earlier contents are discarded but the capacity stays, so a caller can reuse one vector
        // without allocating each time.
        out.clear();
        for (auto& c : components_)
            if (c && !c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Exact-class test, no derived types.
    template <typename T>
    T* GetComponentExact() const {
        // Compares registered type indices, so a class derived from T does not match and the
        // static_cast is exact.
        uint32_t idx = ComponentType<T>().index;
        for (auto& c : components_)
            if (c && !c->IsDestroyed() && c->TypeIndex() == idx) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same components handed to f one by one, with nothing allocated (per-frame callers).
    template <typename T, typename F>
    void ForEachComponentInChildren(bool includeInactive, F&& f) const;
    template <typename T>
    T* GetComponentInParent() const;

    void SendMessage(std::string_view name, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void BroadcastMessage(std::string_view name, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // The handle carries the id, not the pointer, so a holder can find out through HandleTable
    // that the object is gone.
    Handle<GameObject> GetHandle() const { return Handle<GameObject>(id_); }

private:
    friend class detail::EngineImpl;
    friend class Transform;
    GameObject() = default;
    Component* AddComponentPtr(std::unique_ptr<Component> c, ComponentTypeInfo& info);
    template <typename F>
    static bool Walk(const GameObject* g, bool includeInactive, F& f);

    std::string name_;
    std::string tag_ = "Untagged";
    int32_t layer_ = 0;
    // The object's own switch. A new object is switched on but not yet active in the hierarchy;
    // the engine sets the second flag once the object joins a live scene.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Scene* scene_ = nullptr;
    // Not owned through this pointer: the Transform is the first entry of components_, which owns
    // it. Hierarchy walks use it without a null check.
    Transform* transform_ = nullptr;
    // Kept in the order of adding, which is the order look-ups report.
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    // The component is fully constructed before it is attached, so its constructor cannot use its
    // object yet.
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(AddComponentPtr(std::move(c), ComponentType<T>()));
}

// Returning false from f ends the whole walk, not just one branch. A skipped subtree returns true,
// so its siblings are still visited.
template <typename F>
bool GameObject::Walk(const GameObject* g, bool includeInactive, F& f) {
    // Depth-first pre-order; an inactive object hides its subtree unless asked.
    if (g->IsDestroyed()) return true;
    // Only the object's own switch is tested, since the walk has already passed its ancestors up
    // to the start. Whether the start itself is active is for the callers to check.
    if (!includeInactive && !g->activeSelf_) return true;
    if (!f(g)) return false;
    for (Transform* child : g->transform_->Children())
        if (!Walk(child->GetGameObject(), includeInactive, f)) return false;
    return true;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // Objects in the template scene are not active in the hierarchy, yet searches on them should
    // work, so they are let through. The walk still hides parts that are switched off.
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return nullptr;
    T* found = nullptr;
    auto f = [&](const GameObject* g) {
        found = g->GetComponent<T>();
        // Stops the walk at the first hit, so the object itself comes before its children, and a
        // first child's subtree before the second child.
        return found == nullptr;
    };
    Walk(this, includeInactive, f);
    return found;
}

// Calls f while iterating the live component and child lists. f must not add components or change
// the hierarchy under this object, as that could invalidate the loops; collect with
// GetComponentsInChildren first for that.
template <typename T, typename F>
void GameObject::ForEachComponentInChildren(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return;
    auto visit = [&](const GameObject* g) {
        for (auto& c : g->components_)
            if (c && !c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) f(t);
        return true;
    };
    Walk(this, includeInactive, visit);
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachComponentInChildren<T>(includeInactive, [&](T* t) { out.push_back(t); });
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    // Starts with this object itself and returns the nearest match. Inactive ancestors are
    // searched as well.
    for (const Transform* t = transform_; t; t = t->Parent()) {
        GameObject* g = t->GetGameObject();
        if (T* c = g->GetComponent<T>()) return c;
    }
    return nullptr;
}

// Component look-ups forward to the object.
template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}
template <typename T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

// A handle whose target is gone gives false. Behaviours answer for themselves; other components
// count as enabled whenever their object is active.
template <typename T>
bool Handle<T>::IsActiveAndEnabled() const {
    Object* o = HandleTable::Resolve(id_);
    if (!o) return false;
    // Type index 0 is reserved for GameObjects, which are allocated with it. It must be tested
    // first, because the cast to Component below would be wrong for them.
    if (HandleTable::TypeIndexOf(id_) == 0) return static_cast<GameObject*>(o)->ActiveInHierarchy();
    auto* c = static_cast<Component*>(o);
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->IsActiveAndEnabled();
    return c->GetGameObject()->ActiveInHierarchy();
}

}  // namespace engine

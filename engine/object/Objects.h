#pragma once
// Free functions game code calls: creation, destruction, copies and look-ups.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Engine.h"

namespace engine {

inline void Destroy(Object* o, float delay = 0) {
    if (o) Engine::Get().Destroy(o, delay);
}
template <typename T>
void Destroy(const Handle<T>& h, float delay = 0) {
    if (T* p = h.Get()) Destroy(static_cast<Object*>(p), delay);
}
inline void DestroyImmediate(Object* o) {
    if (o) Engine::Get().DestroyImmediate(o);
}
inline void DontDestroyOnLoad(GameObject* go) { Engine::Get().DontDestroyOnLoad(go); }

// Copies an object or component hierarchy; given a component, returns the copy's one.
template <typename T>
T* Instantiate(T* original) {
    return static_cast<T*>(Engine::Get().Instantiate(original, nullptr, nullptr, nullptr));
}
template <typename T>
T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
    return static_cast<T*>(Engine::Get().Instantiate(original, &position, &rotation, parent));
}
template <typename T>
T* Instantiate(T* original, Transform* parent, bool worldPositionStays = false) {
    return static_cast<T*>(Engine::Get().Instantiate(original, nullptr, nullptr, parent, worldPositionStays));
}
template <typename T>
T* Instantiate(const Handle<T>& original) { return Instantiate(original.Get()); }
template <typename T>
T* Instantiate(const Handle<T>& original, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr) {
    return Instantiate(original.Get(), position, rotation, parent);
}

template <typename T>
T* FindObjectOfType() { return Engine::Get().FindObjectOfType<T>(); }
template <typename T>
std::vector<T*> FindObjectsOfType() { return Engine::Get().FindObjectsOfType<T>(); }

// Templates: object hierarchies built once by a registered factory, by resource name.
class Templates {
public:
    using Factory = std::function<void(GameObject& root)>;
    static void Register(std::string name, Factory factory);
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> RegisteredNames();
    static void Unregister(std::string_view name);
    // Builds on first use; an unknown name logs an error and gives an empty handle.
    static Handle<GameObject> Get(std::string_view name);
    static const Factory* FindFactory(std::string_view name);
};

}  // namespace engine

#pragma once
// Base of scene singletons found by type on first use. The first component of T to be
// created takes the slot; later ones leave it (and are not destroyed). A type that overrides
// Awake calls ISingleton<T>::Awake() from it.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Objects.h"

namespace Game::GlobalComponent {

template <typename T>
class ISingleton : public engine::Behaviour {
public:
    // The stored instance, or the first T found in the scene (then stored); none without one.
    static T* Instance() {
        if (T* t = instance.Get()) return t;
        T* found = engine::FindObjectOfType<T>();
        if (found) instance = found;
        return found;
    }

    void Awake() override {
        if (!instance.Get())
            if (T* own = GetComponent<T>()) instance = own;
    }

private:
    static inline engine::Handle<T> instance;
};

}  // namespace Game::GlobalComponent

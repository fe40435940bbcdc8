#pragma once
// Base of scene singletons found by type on first use. The first component of T to be
// created takes the slot; later ones leave it (and are not destroyed). A type that overrides
// Awake calls ISingleton<T>::Awake() from it.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Objects.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

template <typename T>
class ISingleton : public engine::Behaviour {
public:
    // The stored instance, or the first T found in the scene (then stored); none without one.
    static T* Instance() { return instance.Get(); }

    void Awake() override {
        if (T* own = GetComponent<T>()) instance.Claim(own);
    }

private:
    static inline FoundByType<T> instance{"ISingleton"};
};

}  // namespace Game::GlobalComponent

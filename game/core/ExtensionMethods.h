#pragma once
// Small helpers on scene objects.
#include <cstdint>

#include "engine/object/GameObject.h"

namespace Game::GlobalComponent {

class ExtensionMethods {
public:
    // The object's component T; none when the object is missing or has no T.
    template <typename T>
    static T* MyGetComponent(const engine::GameObject* object) {
        return engine::Object::IsAlive(object) ? object->GetComponent<T>() : nullptr;
    }
    // Removes every child: detached, then destroyed (at once outside play).
    static void DestroyChildrens(engine::Transform* transform);
    // Bit (layer mod 32) of the mask; any layer number is safe.
    static bool LayerInMask(int32_t layerMask, int32_t layer) {
        return ((uint32_t(layerMask) >> (uint32_t(layer) & 31u)) & 1u) != 0;
    }
};

}  // namespace Game::GlobalComponent

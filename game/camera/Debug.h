#pragma once
// Guarded scene-object operations of the camera package.
#include "engine/object/GameObject.h"

namespace Game::Character::Utils {

class Debug {
public:
    static void SetActive(engine::GameObject* obj, bool status);
    static void Destroy(engine::Object* obj, bool allowDestroyingAssets = false);
    // Switches every renderer in obj and its children on or off.
    static void SetVisible(engine::GameObject* obj, bool status, bool includeInactive);
};

}  // namespace Game::Character::Utils

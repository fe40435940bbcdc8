/*
 * Empties a transform's child list, choosing the kind of destruction by whether the game is
 * playing; a dead or missing transform is left alone.
 */
#include "game/core/ExtensionMethods.h"

#include <vector>

#include "engine/object/Objects.h"
#include "engine/platform/Platform.h"

namespace Game::GlobalComponent {

void ExtensionMethods::DestroyChildrens(engine::Transform* transform) {
    if (!engine::Object::IsAlive(transform)) return;
    // Detaching changes the child list, so walk a copy of it.
    std::vector<engine::Transform*> children = transform->Children();
    for (engine::Transform* child : children) {
        engine::GameObject* go = child->GetGameObject();
        if (engine::Platform::IsPlaying()) {
            // Detached first, so the parent stops listing the child before its destruction is
            // requested.
            child->SetParent(nullptr);
            engine::Destroy(go);
        } else {
            engine::DestroyImmediate(go);
        }
    }
}

}  // namespace Game::GlobalComponent

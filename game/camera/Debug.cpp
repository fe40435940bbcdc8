/*
 * Wraps scene-object calls in a liveness test, so a destroyed or missing object makes them do
 * nothing.
 */
#include "game/camera/Debug.h"

#include "engine/object/Objects.h"
#include "engine/platform/Platform.h"
#include "engine/render/RendererComponent.h"

namespace Game::Character::Utils {

void Debug::SetActive(engine::GameObject* obj, bool status) {
    if (engine::Object::IsAlive(obj)) obj->SetActive(status);
}

void Debug::Destroy(engine::Object* obj, bool) {
    if (!engine::Object::IsAlive(obj)) return;
    // Outside play the object goes at once through DestroyImmediate; during play the ordinary
    // engine call takes it.
    if (engine::Platform::IsPlaying()) engine::Destroy(obj);
    else engine::DestroyImmediate(obj);
}

void Debug::SetVisible(engine::GameObject* obj, bool status, bool includeInactive) {
    if (!engine::Object::IsAlive(obj)) return;
    for (auto* r : obj->GetComponentsInChildren<engine::RendererComponent>(includeInactive)) r->SetEnabled(status);
}

}  // namespace Game::Character::Utils

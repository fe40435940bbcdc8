/*
 * Finds the root object by name or creates it, and keeps it in a handle, searching again only when
 * that handle comes back null.
 */
#include "game/camera/CameraInstance.h"

namespace Game::Character::Utils {

engine::Handle<engine::GameObject> CameraInstance::cameraRoot;

engine::GameObject* CameraInstance::GetCameraRoot() {
    if (engine::GameObject* root = cameraRoot.Get()) return root;
    engine::GameObject* root = engine::GameObject::Find(RootName);
    if (!root) root = engine::GameObject::Create(RootName);
    cameraRoot = engine::Handle<engine::GameObject>(root);
    return root;
}

}  // namespace Game::Character::Utils

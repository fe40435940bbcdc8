#pragma once
// The camera root object "GameCamera" under which the rig's services are found or made.
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"

namespace Game::Character::Utils {

class CameraInstance {
public:
    static constexpr const char* RootName = "GameCamera";

    static engine::GameObject* GetCameraRoot();
    // The first T on the root or its children, else a new child object `name` carrying a T.
    template <class T>
    static T* CreateInstance(const std::string& name) {
        engine::GameObject* root = GetCameraRoot();
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(root->GetTransform(), false);
        return go->AddComponent<T>();
    }

private:
    static engine::Handle<engine::GameObject> cameraRoot;
};

}  // namespace Game::Character::Utils

#include "content/scenes/GameScenes.h"

#include "engine/object/Objects.h"
#include "engine/scene/SceneManager.h"

namespace Content {
namespace {

void AddMainCamera(engine::Scene&, const char* name) {
    engine::GameObject* cam = engine::GameObject::Create(name);
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition(engine::Vector3(0, 2, -10));
}

}  // namespace

void RegisterGameScenes() {
    using engine::SceneManager;
    SceneManager::Register(kMenuScene, {[](engine::Scene& s) { AddMainCamera(s, "Main Camera"); }});
    SceneManager::Register(kGameScene, {[](engine::Scene& s) {
                                          engine::GameObject* rig = engine::GameObject::Create("GameCamera");
                                          (void)s;
                                          engine::GameObject* cam = engine::GameObject::Create("Main Camera");
                                          cam->SetTag("MainCamera");
                                          cam->GetTransform()->SetParent(rig->GetTransform(), false);
                                      }});
    SceneManager::Register(kPerformanceScene, {[](engine::Scene& s) { AddMainCamera(s, "Main Camera"); }});
}

std::vector<std::string> GameSceneNames() { return {kMenuScene, kGameScene, kPerformanceScene}; }

}  // namespace Content

#include "game/platform/AdsManager.h"

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace Game::GlobalComponent {

engine::Handle<AdsManager> AdsManager::instance;

AdsManager& AdsManager::Instance() {
    if (AdsManager* m = instance.Get()) return *m;
    engine::GameObject* go = engine::GameObject::Create("AdsManager");
    go->AddComponent<AdsManager>();
    if (AdsManager* m = instance.Get()) return *m;
    return *go->GetComponent<AdsManager>();
}

void AdsManager::Awake() {
    if (instance.Get() && instance.Get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

void AdsManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

std::string AdsManager::ShowAd(const std::string&) {
    return engine::Platform::Current() == engine::RuntimePlatform::Android ? "1" : "";
}

void AdsManager::SdkReturn(const std::string& backStr) { engine::Log::Info(backStr); }

}  // namespace Game::GlobalComponent

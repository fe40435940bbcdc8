/*
 * Answers an ad request with a fixed "1" on Android and an empty text elsewhere, whatever tag is
 * passed. Awake and OnDestroy register and release the object with the shared holder that Instance
 * reads or fills.
 */
#include "game/platform/AdsManager.h"

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::PersistentSingleton<AdsManager> AdsManager::instance{"AdsManager"};

AdsManager& AdsManager::Instance() {
    return instance.GetOrCreate("AdsManager");
}

void AdsManager::Awake() {
    instance.Adopt(this);
}

void AdsManager::OnDestroy() {
    instance.Release(this);
}

std::string AdsManager::ShowAd(const std::string&) {
    return engine::Platform::Current() == engine::RuntimePlatform::Android ? "1" : "";
}

void AdsManager::SdkReturn(const std::string& backStr) { engine::Log::Info(backStr); }

}  // namespace Game::GlobalComponent

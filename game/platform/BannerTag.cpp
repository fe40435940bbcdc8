#include "game/platform/BannerTag.h"

#include "game/platform/SDKManager.h"

namespace Game::GlobalComponent {

void BannerTag::OnEnable() {
    SDKManager& sdk = SDKManager::Instance();
    if (useEnterGame) sdk.GameBanner(false);
    else sdk.ShowBannerADS(SDKManager::SDKCmd::AdvertGemBanner);
}

void BannerTag::OnDisable() {
    // Hiding during shutdown must not make a new manager.
    SDKManager* sdk = SDKManager::Existing();
    if (!sdk) return;
    if (useEnterGame) sdk->GameBanner(true);
    else sdk->CloseBanner();
}

}  // namespace Game::GlobalComponent

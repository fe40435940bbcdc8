#pragma once
// Placeholder advert manager kept across scenes; nothing in the game calls it.
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class AdsManager : public engine::Behaviour {
public:
    static AdsManager& Instance();

    // "1" on a phone with the native SDK, empty elsewhere.
    std::string ShowAd(const std::string& adTag);
    void SdkReturn(const std::string& backStr);

    void Awake() override;
    void OnDestroy() override;

private:
    static Game::GlobalComponent::PersistentSingleton<AdsManager> instance;
};

}  // namespace Game::GlobalComponent

#pragma once
// A timed effect that shows scene objects while it runs.
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/combat/BaseFX.h"

namespace Game::Effects {

class BaseSceneObjectsVFX : public BaseFX {
public:
    bool DebugLog_BaseSceneObjectsVFX = false;
    std::vector<engine::Handle<engine::GameObject>> SceneObjects;

    // The objects show before the timing starts and hide before it stops.
    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
};

}  // namespace Game::Effects

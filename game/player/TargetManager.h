#pragma once
// Crosshair and aiming rays. For now what the movement controller uses: the crosshair hidden
// while a melee strike plays and the layers shots hit; the rays and auto-aim come with aiming.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/physics/Physics.h"
#include "game/core/Singletons.h"

namespace Game::Character {

class TargetManager : public engine::Behaviour {
public:
    int32_t ShootingLayerMask = engine::Physics::kDefaultRaycastLayers;
    bool HideCrosshair = false;

    // The scene's manager, or none.
    static TargetManager* Instance();

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::SceneSlot<TargetManager> instance;
};

}  // namespace Game::Character

#pragma once
// The player's surface sensor: the surface probe, which also tells the underwater view where
// the water surface is while the player is over or in water.
#include "engine/object/Handle.h"
#include "game/camera/UnderwaterEffect.h"
#include "game/player/SurfaceSensor.h"

namespace Game::Character {

class HitEntity;

class PlayerSurfaceSensor : public SurfaceSensor {
public:
    // The player's body.
    engine::Handle<HitEntity> player;
    // The scene's underwater view when not set.
    engine::Handle<Camera::UnderwaterEffect> underwaterEffect;

    void CheckSurface() override;

    void Start() override;
};

}  // namespace Game::Character

/*
 * Runs the base surface probe, then passes its water height to the underwater view while the
 * player is above or in water.
 */
#include "game/player/PlayerSurfaceSensor.h"

namespace Game::Character {

void PlayerSurfaceSensor::Start() {
    SurfaceSensor::Start();
    if (!underwaterEffect) underwaterEffect = Camera::UnderwaterEffect::Instance();
}

void PlayerSurfaceSensor::CheckSurface() {
    SurfaceSensor::CheckSurface();
    Camera::UnderwaterEffect* effect = underwaterEffect.Get();
    if (effect && (AboveWater() || InWater())) effect->SetDepth(waterHeight);
}

}  // namespace Game::Character

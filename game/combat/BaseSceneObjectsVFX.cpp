/*
 * Switches a list of scene objects on and off together with the base effect, and skips any handle
 * that no longer yields an object.
 */
#include "game/combat/BaseSceneObjectsVFX.h"

namespace Game::Effects {

void BaseSceneObjectsVFX::StartEffect() {
    ActivateFX();
    BaseFX::StartEffect();
}

void BaseSceneObjectsVFX::StopEffect() {
    DeactivateFX();
    BaseFX::StopEffect();
}

void BaseSceneObjectsVFX::ActivateFX() {
    for (auto& h : SceneObjects)
        if (engine::GameObject* go = h.Get()) go->SetActive(true);
}

void BaseSceneObjectsVFX::DeactivateFX() {
    for (auto& h : SceneObjects)
        if (engine::GameObject* go = h.Get()) go->SetActive(false);
}

}  // namespace Game::Effects

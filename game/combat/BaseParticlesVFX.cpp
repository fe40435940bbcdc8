/*
 * Plays and stops lists of particle systems, one-shot systems and trail objects along with the
 * base effect. StartEffect and StopEffect call the virtual ActivateFX and DeactivateFX, so the
 * combo classes change what appears by overriding only those two.
 */
#include "game/combat/BaseParticlesVFX.h"

#include "engine/object/GameObject.h"
#include "game/combat/ParticleSystemList.h"

namespace Game::Effects {

void BaseParticlesVFX::StartEffect() {
    BaseFX::StartEffect();
    ActivateFX();
}

void BaseParticlesVFX::StopEffect() {
    BaseFX::StopEffect();
    DeactivateFX();
}

void BaseParticlesVFX::ActivateFX() { PlayAll(ParticleEffects); }

void BaseParticlesVFX::DeactivateFX() { StopAll(ParticleEffects); }

void BaseComboVFX::ActivateFX() {
    BaseParticlesVFX::ActivateFX();
    for (auto& h : OneshotParticles)
        if (engine::ParticleSystem* ps = h.Get()) ps->Emit(1);
}

// The one-shot systems get no stop call, as each activation asks them for a single particle only.
void BaseComboVFX::DeactivateFX() { BaseParticlesVFX::DeactivateFX(); }

void TrailedComboVFX::ActivateFX() {
    BaseComboVFX::ActivateFX();
    for (auto& h : Trails)
        if (engine::TrailRenderer* t = h.Get()) t->GetGameObject()->SetActive(true);
}

void TrailedComboVFX::DeactivateFX() {
    BaseParticlesVFX::DeactivateFX();
    for (auto& h : Trails)
        if (engine::TrailRenderer* t = h.Get()) t->GetGameObject()->SetActive(false);
}

}  // namespace Game::Effects

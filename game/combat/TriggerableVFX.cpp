/*
 * Plays and stops a list of particle systems in answer to events. The base class supplies the
 * handlers and the life cycle, and calls the virtual SetTriggerEvent and UnsetTriggerEvent at its
 * start and end. The flight kind overrides these to join the animation controller and the default
 * player, with the bindings of one mirrored in the other.
 */
#include "game/combat/TriggerableVFX.h"

#include "engine/platform/Log.h"
#include "game/combat/ParticleSystemList.h"
#include "game/core/GameManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace Game::Effects {

namespace {
// Both the object's own flag and the global switch must be on for a message to be written.
bool Logs(bool showDebug) { return showDebug && GlobalComponent::GameManager::ShowDebugs; }

Character::PlayerManager* Players() { return Character::PlayerManager::Instance(); }
}  // namespace

void TriggerableVFX::PlaySystems() { PlayAll(ParticleSystems); }

void TriggerableVFX::StopSystems() { StopAll(ParticleSystems); }

void TriggerableVFX::Start() {
    StopSystems();
    SetTriggerEvent();
}

void TriggerableVFX::OnDestroy() {
    StopSystems();
    // The call is virtual, so a derived class gets its events unhooked without overriding
    // OnDestroy.
    UnsetTriggerEvent();
}

void TriggerableVFX::StartVFX() {
    if (Logs(ShowDebug)) engine::Log::Info("We are starting..");
    PlaySystems();
}

void TriggerableVFX::StopVFX() {
    if (Logs(ShowDebug)) engine::Log::Info("Stop this shit!");
    StopSystems();
}

void VFXTriggerableOnFly::Start() {
    // A flight already under way would be missed by subscribing alone, so the state is checked
    // once by hand.
    if (Character::PlayerManager* players = Players())
        if (Character::Player* player = players->DefaulPlayer.Get(); player && player->IsFlying()) PlaySystems();
    SetTriggerEvent();
}

void VFXTriggerableOnFly::SetTriggerEvent() {
    Character::PlayerManager* players = Players();
    if (!players) return;
    if (Character::AnimationController* controller = players->DefaulAnimationController.Get()) {
        // The handlers belong to the base class, hence the explicit TriggerableVFX binding;
        // UnsetTriggerEvent builds the same form to match it.
        controller->StartSuperFlyEvent += engine::Bind<TriggerableVFX>(this, &TriggerableVFX::StartVFX);
        controller->StopSuperFlyEvent += engine::Bind<TriggerableVFX>(this, &TriggerableVFX::StopVFX);
    }
    if (Character::Player* player = players->DefaulPlayer.Get()) {
        // Disabling and enabling the player both stop the particles; the next StartSuperFlyEvent
        // plays them again.
        player->PlayerDisableEvent += engine::Bind<TriggerableVFX>(this, &TriggerableVFX::StopVFX);
        player->PlayerEnableEvent += engine::Bind<TriggerableVFX>(this, &TriggerableVFX::StopVFX);
    }
}

void VFXTriggerableOnFly::UnsetTriggerEvent() {
    Character::PlayerManager* players = Players();
    if (!players) return;
    if (Character::AnimationController* controller = players->DefaulAnimationController.Get()) {
        controller->StartSuperFlyEvent -= engine::Bind<TriggerableVFX>(this, &TriggerableVFX::StartVFX);
        controller->StopSuperFlyEvent -= engine::Bind<TriggerableVFX>(this, &TriggerableVFX::StopVFX);
    }
    if (Character::Player* player = players->DefaulPlayer.Get()) {
        player->PlayerDisableEvent -= engine::Bind<TriggerableVFX>(this, &TriggerableVFX::StopVFX);
        player->PlayerEnableEvent -= engine::Bind<TriggerableVFX>(this, &TriggerableVFX::StopVFX);
    }
}

}  // namespace Game::Effects

/*
 * Turns the default player's powers on and off by setting flags on its animation controller, on
 * the player itself or on its kick component, and by showing or hiding the matching button. An
 * item's own flags decide whether it switches the basic power or an upgrade of it, and Enable and
 * Disable test them in the same order so that each undoes the other.
 */
#include "game/economy/GameItemAbility.h"

#include "engine/platform/Log.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/SuperKick.h"

namespace Game::Items {

using Character::AnimationController;
using Character::PlayerManager;

namespace {

// Returns null after a warning when the manager or its controller is absent; callers then leave
// the power as it was.
AnimationController* Controller() {
    PlayerManager* players = PlayerManager::Instance();
    AnimationController* controller = players ? players->DefaulAnimationController.Get() : nullptr;
    if (!controller) engine::Log::Warning("No player controller: the power is not switched");
    return controller;
}

Character::Player* DefaultPlayer() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->DefaulPlayer.Get() : nullptr;
}

void Show(const engine::Handle<engine::GameObject>& button, bool on) {
    if (engine::GameObject* b = button.Get()) b->SetActive(on);
}

}  // namespace

// Also false when there is no player manager.
bool GameItemAbility::CanBeEquiped() const {
    PlayerManager* players = PlayerManager::Instance();
    return players && players->PlayerIsDefault();
}

void GameItemFly::Enable() {
    AnimationController* controller = Controller();
    if (!controller) return;
    // One item switches exactly one thing, and the explosion flag wins if both are set. The
    // upgrades leave UseSuperFly and the button alone, so flying itself needs the item with
    // neither flag.
    if (ExplosionInvulnerInFly) {
        controller->SetExplosionInvulStatus(true);
    } else if (CollisionInvulnerInFly) {
        controller->SetCollisionInvulStatus(true);
    } else {
        controller->UseSuperFly = true;
        Show(FlyButton, true);
    }
}

void GameItemFly::Disable() {
    AnimationController* controller = Controller();
    if (!controller) return;
    if (ExplosionInvulnerInFly) {
        controller->SetExplosionInvulStatus(false);
    } else if (CollisionInvulnerInFly) {
        controller->SetCollisionInvulStatus(false);
    } else {
        controller->UseSuperFly = false;
        Show(FlyButton, false);
    }
    // Runs for the upgrades as well, so dropping just an invulnerability also resets the
    // controller and the player's move state.
    controller->Reset();
    if (Character::Player* player = DefaultPlayer()) player->ResetMoveState();
}

void GameItemRope::Enable() {
    AnimationController* controller = Controller();
    if (!controller) return;
    // The in-flight upgrade sets only its own flag; the shot button belongs to the basic rope.
    if (UseInFly) {
        controller->UseRopeWhileFlying = true;
    } else {
        controller->useRope = true;
        Show(ShotRopeButton, true);
    }
}

void GameItemRope::Disable() {
    AnimationController* controller = Controller();
    if (!controller) return;
    if (UseInFly) {
        controller->UseRopeWhileFlying = false;
    } else {
        controller->useRope = false;
        Show(ShotRopeButton, false);
    }
}

namespace {
// The button follows the requested state even when no kick component was found and only a warning
// was logged.
void SwitchSuperKick(const engine::Handle<engine::GameObject>& button, bool on) {
    Character::Player* player = DefaultPlayer();
    Character::SuperKick* kick = player ? player->GetComponentInChildren<Character::SuperKick>(true) : nullptr;
    if (kick) kick->SetEnabled(on);
    else engine::Log::Warning("No SuperKick on the player: the power is not switched");
    Show(button, on);
}
}  // namespace

void GameItemSuperKick::Enable() { SwitchSuperKick(KickButton, true); }
void GameItemSuperKick::Disable() { SwitchSuperKick(KickButton, false); }

void GameItemSuperLanding::Enable() {
    // The explosion upgrade lives on the player, the landing itself on the controller. A missing
    // player is passed over silently, a missing controller is logged.
    if (SuperLandingExplosion) {
        if (Character::Player* player = DefaultPlayer()) player->UseSuperLandingExplosion = true;
    } else if (AnimationController* controller = Controller()) {
        controller->useSuperheroLandings = true;
    }
}

void GameItemSuperLanding::Disable() {
    if (SuperLandingExplosion) {
        if (Character::Player* player = DefaultPlayer()) player->UseSuperLandingExplosion = false;
    } else if (AnimationController* controller = Controller()) {
        controller->useSuperheroLandings = false;
    }
}

void GameItemWallClimb::Enable() {
    if (AnimationController* controller = Controller()) controller->EnableClimbWalls = true;
}

void GameItemWallClimb::Disable() {
    AnimationController* controller = Controller();
    if (!controller) return;
    // The flag is cleared before the reset, so Reset already runs with climbing off.
    controller->EnableClimbWalls = false;
    controller->Reset();
}

}  // namespace Game::Items

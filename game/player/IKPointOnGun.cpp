/*
 * Enabling the gun finds the grip handler above it, turns its IK on and keeps its hand target and
 * hint; LateUpdate then moves them onto the gun, and disabling turns the IK off.
 */
#include "game/player/IKPointOnGun.h"

#include "engine/object/GameObject.h"
#include "game/player/ShootinIKHandler.h"

namespace Game::IKanimations {

void IKPointOnGun::OnEnable() {
    // The body holding the gun: another body's gun must not move the player's hand.
    Character::ShootinIKHandler* handler = GetComponentInParent<Character::ShootinIKHandler>();
    // Stored even when null, so a gun enabled outside a body forgets its former holder and
    // OnDisable switches nothing off.
    IKHandler = handler;
    if (!handler) return;
    handler->DoIKAnimation = true;
    LeftHandTargetOnPlayer = handler->leftIKHandTarget;
    LeftHandHintOnPlayer = handler->leftIKHandHint;
}

void IKPointOnGun::OnDisable() {
    if (Character::ShootinIKHandler* handler = IKHandler.Get()) handler->DoIKAnimation = false;
}

void IKPointOnGun::LateUpdate() {
    if (engine::Transform* target = LeftHandTargetOnPlayer.Get()) target->SetPosition(GetTransform()->Position());
    engine::Transform* hint = LeftHandHintOnPlayer.Get();
    const engine::Transform* weaponHint = LeftHandHintOnWeapon.Get();
    if (hint && weaponHint) hint->SetPosition(weaponHint->Position());
}

}  // namespace Game::IKanimations

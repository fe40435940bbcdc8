#pragma once
// The left hand's place on a two-handed gun: while the gun is out, the holder's grip IK is on
// and its hand target (and elbow hint) follow this point on the gun.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

namespace Game::Character {
class ShootinIKHandler;
}

namespace Game::IKanimations {

class IKPointOnGun : public engine::Behaviour {
public:
    engine::Handle<Character::ShootinIKHandler> IKHandler;
    engine::Handle<engine::Transform> LeftHandTargetOnPlayer;
    engine::Handle<engine::Transform> LeftHandHintOnWeapon;
    engine::Handle<engine::Transform> LeftHandHintOnPlayer;

    void OnEnable() override;
    void OnDisable() override;
    // After the animated pose: the gun stands where the hand holds it this frame.
    void LateUpdate() override;
};

}  // namespace Game::IKanimations

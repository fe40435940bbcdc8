#pragma once
// Marks a vehicle's colliders: the vehicle's own rockets fly through them.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collider.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::Vehicle {

class VehicleSource : public engine::Behaviour {
public:
    engine::Handle<engine::Collider> sourceCollider;
    engine::Handle<Character::HitEntity> owner;
};

}  // namespace Game::Vehicle

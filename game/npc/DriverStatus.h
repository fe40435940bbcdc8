#pragma once
// Stands for whoever sits in a vehicle's driver seat, so that enemies can aim at the seat and
// kills made with the vehicle are credited to its driver. For now: which player it seats.
#include "engine/object/Handle.h"
#include "game/player/HitEntity.h"

namespace Game::NPC {

class DriverStatus : public Character::HitEntity {
public:
    // The player in the seat; none for an NPC driver.
    engine::Handle<Character::HitEntity> playerScript;

    bool IsPlayer() const { return playerScript.Get() != nullptr; }
    Character::HitEntity* mainPlayer() const { return playerScript.Get(); }
};

}  // namespace Game::NPC

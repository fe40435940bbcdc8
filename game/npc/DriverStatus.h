#pragma once
// Stands for whoever sits in a vehicle's driver seat (an NPC driver or the player): mirrors the
// sitter's health, defence and faction, so that enemies can aim at the seat and kills made with
// the vehicle are credited to its driver; the player's share of the hits goes on to the player.
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/player/HitEntity.h"

namespace Game::Vehicle {
class DummyDriver;
}

namespace Game::NPC {

class DriverStatus : public Character::HitEntity {
public:
    engine::Handle<Vehicle::DummyDriver> dummyDriver;
    // The player in the seat; none for an NPC driver.
    engine::Handle<Character::HitEntity> playerScript;

    bool IsPlayer() const { return playerScript.Get() != nullptr; }
    bool InArmoredVehicle() const { return inArmoredVehicle; }
    Character::HitEntity* mainPlayer() const { return playerScript.Get(); }

    // Set up for the driver's object (a DummyDriver or the player); an armoured vehicle's
    // seat (not vulnerable) takes only instant damage.
    void Init(engine::GameObject* driver, bool Vulnerable);

    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
               const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction = 0) override;
    // The common death, then the sitter's: the player dies in the car, an NPC driver in its seat.
    void OnDie() override;

private:
    bool inArmoredVehicle = false;
};

}  // namespace Game::NPC

#pragma once
// The player's proximity trigger: vehicles next to the player are offered for entry (or made
// obstacles while the player walks to one), a subway entrance offers its get-in button to a
// player on foot, and a talking NPC that is touched greets.
#include "engine/object/Behaviour.h"

namespace Game::Character {

class CharacterSensor : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace Game::Character

#pragma once
// Marks a collider that stands for the player while the player drives (quest triggers look
// for it).
#include "engine/object/Behaviour.h"

namespace Game::Character {

class CharacterSource : public engine::Behaviour {};

}  // namespace Game::Character

#pragma once
// Marks an object the super kick may take as its target whatever its layer.
#include "engine/object/Behaviour.h"

namespace Game::Character {

class SuperKickTag : public engine::Behaviour {};

}  // namespace Game::Character

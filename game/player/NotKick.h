#pragma once
// Marks a collider's object as one the super kick leaves alone.
#include "engine/object/Behaviour.h"

namespace Game::Character {

class NotKick : public engine::Behaviour {};

}  // namespace Game::Character

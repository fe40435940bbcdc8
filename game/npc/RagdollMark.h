#pragma once
// Marks a collider as part of a ragdoll, for explosions.
#include "engine/object/Behaviour.h"

namespace Game::NPC {

class RagdollMark : public engine::Behaviour {};

}  // namespace Game::NPC

/*
 * Phases of a ragdoll; world geometry hurts it only while Ragdolled.
 */
#pragma once
#include <cstdint>

namespace Game::NPC {

enum class RagdollState : int32_t { Animated = 0, Ragdolled = 1, BlendToAnim = 2 };

}  // namespace Game::NPC

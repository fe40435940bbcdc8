#include "game/combat/Explosion.h"

namespace Game::Effects {

void Explosion::Init(Character::HitEntity*, std::span<engine::GameObject* const>) {}

}  // namespace Game::Effects

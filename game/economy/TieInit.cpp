/*
 * At start, enables the object's cloth if a Player is found through its parents; otherwise leaves
 * it untouched.
 */
#include "game/economy/TieInit.h"

#include "engine/physics/Cloth.h"
#include "game/player/Player.h"

namespace Game::Shop {

void TieInit::Start() {
    if (!GetComponentInParent<Character::Player>()) return;
    if (engine::Cloth* cloth = GetComponent<engine::Cloth>()) cloth->SetEnabled(true);
}

}  // namespace Game::Shop

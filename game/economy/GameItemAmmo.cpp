/*
 * Has the ammunition manager create the reserve for a pack, or logs an error and carries on when
 * there is no manager.
 */
#include "game/economy/GameItemAmmo.h"

#include "engine/platform/Log.h"
#include "game/combat/AmmoManager.h"

namespace Game::Items {

void GameItemAmmo::Init() {
    Weapons::AmmoManager* ammo = Weapons::AmmoManager::Instance();
    if (!ammo) {
        engine::Log::Errorf("{}: no AmmoManager in the scene, no reserve for its ammunition", GetGameObject()->Name());
        return;
    }
    ammo->CreateContainer(this);
}

}  // namespace Game::Items

#include "game/world/CollectionPickUpsManager.h"

#include "game/core/BaseProfile.h"

namespace Game::GlobalComponent {

void CollectionPickUpsManager::ClearTakenCollections() { BaseProfile::ClearArray<bool>("Collections"); }

}  // namespace Game::GlobalComponent

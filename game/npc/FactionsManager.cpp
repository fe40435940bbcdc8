#include "game/npc/FactionsManager.h"

#include "game/core/BaseProfile.h"

namespace Game::GlobalComponent {

void FactionsManager::ClearPlayerRelations() {
    BaseProfile::ClearArray<int32_t>("PlayerRelationsFactions");
    BaseProfile::ClearArray<float>("PlayerRelationsValues");
}

}  // namespace Game::GlobalComponent

#include "game/world/CollectionPickUpsManager.h"

#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"

namespace Game::GlobalComponent {

void CollectionPickUpsManager::ClearTakenCollections() { BaseProfile::ClearArray<bool>("Collections"); }

namespace {
[[maybe_unused]] const bool collectionsWiped =
    NewGameWipe::Register(1000, "CollectionPickUpsManager.ClearTakenCollections", [] {
        CollectionPickUpsManager::ClearTakenCollections();
        return NewGameWipe::AfterWipe{};
    });
}  // namespace

}  // namespace Game::GlobalComponent

/*
 * Remembers which collectible pieces the player has picked up. Placing a piece ties its object id
 * to the index of its respawn point; taking it looks the id up and sets the flag at that index, so
 * a piece has to be registered before it is taken. Static initialisation also registers the step
 * that clears the saved flags for a new game.
 */
#include "game/world/CollectionPickUpsManager.h"

#include <string>

#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"

namespace Game::GlobalComponent {

FoundByType<CollectionPickUpsManager> CollectionPickUpsManager::instance{"CollectionPickUpsManager"};

CollectionPickUpsManager* CollectionPickUpsManager::Instance() { return instance.Get(); }

void CollectionPickUpsManager::OnDestroy() { instance.Release(this); }

void CollectionPickUpsManager::OnPickupCreate(int32_t respawnerIndex, engine::GameObject* pickupObject) {
    if (!pickupObject || respawnerIndex < 0) return;
    // Growing the list before the index is stored lets ElementWasTaken use it without a range
    // check: index 4 on an empty list makes five false flags.
    if (size_t(respawnerIndex) >= collectinBools.size()) collectinBools.resize(size_t(respawnerIndex) + 1, false);
    // Each point maps to its latest piece: forget the point's earlier one.
    std::erase_if(pickUpRespawnerDict, [&](const auto& e) { return e.second == respawnerIndex; });
    pickUpRespawnerDict[pickupObject->Id().Key()] = respawnerIndex;
}

bool CollectionPickUpsManager::ElementWasTaken(engine::GameObject* elem) {
    const auto it = elem ? pickUpRespawnerDict.find(elem->Id().Key()) : pickUpRespawnerDict.end();
    if (it == pickUpRespawnerDict.end()) {
        engine::Log::Error(std::string(elem ? elem->Name() : "null") + " -- > 不存在管理器中，类型设置错误,可无限制拾取");
        return false;
    }
    collectinBools[size_t(it->second)] = true;
    return true;
}

void CollectionPickUpsManager::ClearTakenCollections() { BaseProfile::ClearArray<bool>("Collections"); }

namespace {
[[maybe_unused]] const bool collectionsWiped =
    NewGameWipe::Register(1000, "CollectionPickUpsManager.ClearTakenCollections", [] {
        CollectionPickUpsManager::ClearTakenCollections();
        return NewGameWipe::AfterWipe{};
    });
}  // namespace

}  // namespace Game::GlobalComponent

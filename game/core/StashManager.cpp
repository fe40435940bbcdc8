#include "game/core/StashManager.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "game/core/SectorManager.h"

namespace Game::GlobalComponent {

using engine::GameObject;
using engine::Handle;

FoundByType<StashManager> StashManager::instance{"StashManager"};

StashManager* StashManager::Instance() { return instance.Get(); }

void StashManager::Awake() {
    instance.Claim(this);
    UpdateObjects();
}

void StashManager::OnDestroy() { instance.Release(this); }

void StashManager::UpdateObjects() {
    // Entries set on the object come first, in their order; a gone or repeated one is dropped.
    managed_.clear();
    managed_.reserve(ObjectsToManage.size());
    for (const Handle<GameObject>& h : ObjectsToManage) {
        if (!h.Get()) continue;
        if (std::find(managed_.begin(), managed_.end(), h) != managed_.end()) continue;
        managed_.push_back(h);
    }
    // Props and posts found by their own components join here once they carry them.
    const int32_t added = 0;
    const int32_t found = 0;
    engine::Log::Infof("Added {0}/{1} Managing objects found. \nManaging objects: {2}", added, found, managed_.size());
}

void StashManager::Start() {
    objectsMap.clear();
    SectorManager* sectors = SectorManager::Existing();
    if (!sectors) {
        engine::Log::Error("SectorManager is not initialized");
        return;
    }
    std::vector<int32_t> active;
    sectors->GetAllActiveSectorsNonAlloc(active);
    // The colliders of a new scene join the physics world once while still on, so switching
    // them back on later reuses what they had instead of allocating in a running frame.
    engine::Physics::SyncTransforms();
    for (const Handle<GameObject>& h : managed_) {
        GameObject* go = h.Get();
        if (!go) continue;
        const int32_t sector = sectors->GetSector(go->GetTransform()->Position());
        objectsMap[sector].push_back(h);
        go->SetActive(std::find(active.begin(), active.end(), sector) != active.end());
    }
    sectors->AddOnActivateListener(engine::Bind(this, &StashManager::ActivateSectors));
    sectors->AddOnDeactivateListener(engine::Bind(this, &StashManager::DeactivateSectors));
    // The map holds the objects from now on.
    managed_ = {};
    ObjectsToManage = {};
    filed_ = true;
}

void StashManager::SwitchSectors(std::span<const int32_t> sectors, bool active) {
    for (int32_t sector : sectors) {
        auto it = objectsMap.find(sector);
        if (it == objectsMap.end()) continue;
        for (const Handle<GameObject>& h : it->second)
            if (GameObject* go = h.Get()) go->SetActive(active);
    }
}

void StashManager::UpdateRespawner(engine::Component* respawner) {
    if (!respawner || !filed_) return;
    SectorManager* sectors = SectorManager::Existing();
    if (!sectors) return;
    GameObject* go = respawner->GetGameObject();
    const Handle<GameObject> h(go);
    for (auto& [sector, list] : objectsMap) {
        auto it = std::find(list.begin(), list.end(), h);
        if (it == list.end()) continue;
        list.erase(it);
        break;
    }
    const engine::Vector3 at = go->GetTransform()->Position();
    objectsMap[sectors->GetSector(at)].push_back(h);
    go->SetActive(sectors->IsInActiveSector(at));
}

size_t StashManager::ObjectsInSector(int32_t sector) const {
    auto it = objectsMap.find(sector);
    return it == objectsMap.end() ? 0 : it->second.size();
}

size_t StashManager::FiledObjects() const {
    size_t n = 0;
    for (const auto& [sector, list] : objectsMap) n += list.size();
    return n;
}

}  // namespace Game::GlobalComponent

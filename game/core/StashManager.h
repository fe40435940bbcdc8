#pragma once
// Switches whole groups of static scene objects off and on with the sectors around the
// player: the managed objects are filed by sector once, and a sector change switches only
// the lists of the sectors that changed.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class StashManager : public engine::Behaviour {
public:
    // Root of the city's static objects.
    engine::Handle<engine::GameObject> RootCity;
    // Set on the scene object; released once the objects are filed by sector.
    std::vector<engine::Handle<engine::GameObject>> ObjectsToManage;

    StashManager() = default;
    // A copy has the same settings and files nothing yet.
    StashManager(const StashManager& o) : Behaviour(o), RootCity(o.RootCity), ObjectsToManage(o.ObjectsToManage) {}

    // The scene's stash manager (the first found when none is stored), or none.
    static StashManager* Instance();

    // Builds the managed-object list from ObjectsToManage.
    void UpdateObjects();
    // Files a respawner's object under the sector where it now lies, switched to match.
    void UpdateRespawner(engine::Component* respawner);

    // Read-outs for tools and tests.
    std::span<const engine::Handle<engine::GameObject>> ManagedObjects() const { return managed_; }
    size_t ObjectsInSector(int32_t sector) const;
    size_t FiledObjects() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SwitchSectors(std::span<const int32_t> sectors, bool active);
    void ActivateSectors(std::span<const int32_t> sectors) { SwitchSectors(sectors, true); }
    void DeactivateSectors(std::span<const int32_t> sectors) { SwitchSectors(sectors, false); }

    std::vector<engine::Handle<engine::GameObject>> managed_;
    std::unordered_map<int32_t, std::vector<engine::Handle<engine::GameObject>>> objectsMap;
    bool filed_ = false;

    static FoundByType<StashManager> instance;
};

}  // namespace Game::GlobalComponent

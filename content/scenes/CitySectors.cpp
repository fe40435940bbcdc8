/*
 * Sets up the managers that divide the city into square sectors. Add sizes the grid with LineCount
 * and gives the stash manager the objects it handles, so the props and traffic lights must already
 * be built.
 */
#include "content/scenes/CitySectors.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "game/core/SectorManager.h"
#include "game/core/StashManager.h"

namespace Content::CitySectors {

int32_t LineCount(const CityLayout& layout) {
    // The grid is square, so the longer side decides: 950 gives 10 sectors and exactly 1000 gives
    // 11.
    const float side = std::max(layout.world.Width(), layout.world.Depth());
    // One more than fits, so nothing of the city lies on the grid's far edge.
    return int32_t(std::floor(side / kSectorSize)) + 1;
}

void Add(const CityLayout& layout, engine::GameObject* city) {
    if (!city) return;
    engine::GameObject* go = engine::GameObject::Create("SectorManager");
    go->GetTransform()->SetPosition(layout.world.Center(0.0f));
    auto* sectors = go->AddComponent<Game::GlobalComponent::SectorManager>();
    sectors->SectorSize = kSectorSize;
    sectors->SectorLineCount = LineCount(layout);

    auto* stash = city->AddComponent<Game::GlobalComponent::StashManager>();
    stash->RootCity = city;
    for (const char* group : {"Props", "Traffic Lights"}) {
        engine::Transform* parent = city->GetTransform()->Find(group);
        // A city without this group is accepted; otherwise only its direct children are listed,
        // each standing for everything below it.
        if (!parent) continue;
        for (engine::Transform* child : parent->Children()) stash->ObjectsToManage.push_back(child->GetGameObject());
    }
}

}  // namespace Content::CitySectors

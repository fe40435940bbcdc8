#pragma once
// The catalogue: every active item on the catalogue object and its children, by ID.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"
#include "game/economy/GameItem.h"

namespace Game::Items {

class ItemsManager : public engine::Behaviour {
public:
    bool ShowDebug = false;
    bool inited = false;
    std::map<int32_t, engine::Handle<GameItem>> Items;

    // The scene's catalogue, found once by type; none without one.
    static ItemsManager* Instance();

    // Builds the catalogue on the first call only.
    void Init();
    // None for an unknown ID (0 included).
    GameItem* GetItem(int32_t id) const;
    // False when the ID still clashes after taking the object's identifier.
    bool AddItem(GameItem* item);
    int32_t GenerateID(const GameItem* item) const;
    const std::map<int32_t, engine::Handle<GameItem>>& AssembleGameitems();

    void OnDestroy() override;

private:
    static GlobalComponent::FoundByType<ItemsManager> instance;
};

}  // namespace Game::Items

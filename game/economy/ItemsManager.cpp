/*
 * Collects the items under the catalogue object into a map by ID and initialises them. Init
 * registers the instance and fills the map once; GetItem then looks items up by the final ID,
 * which AddItem may have changed.
 */
#include "game/economy/ItemsManager.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"

namespace Game::Items {

GlobalComponent::FoundByType<ItemsManager> ItemsManager::instance{"ItemsManager"};

ItemsManager* ItemsManager::Instance() { return instance.Get(); }

void ItemsManager::OnDestroy() { instance.Release(this); }

void ItemsManager::Init() {
    if (inited) return;
    instance.Take(this);
    AssembleGameitems();
    inited = true;
}

const std::map<int32_t, engine::Handle<GameItem>>& ItemsManager::AssembleGameitems() {
    // Emptied first, or a second assembly would find its own items' IDs taken and renumber them.
    Items.clear();
    for (GameItem* item : GetGameObject()->GetComponentsInChildren<GameItem>(false)) {
        AddItem(item);
        // Left out or not, the item gets ready.
        item->Init();
    }
    return Items;
}

int32_t ItemsManager::GenerateID(const GameItem* item) const { return item->GetGameObject()->GetInstanceID(); }

bool ItemsManager::AddItem(GameItem* item) {
    // The first item met keeps a contested ID; a later one is renumbered to its object's instance
    // ID, so hierarchy order matters.
    if (Items.contains(item->ID)) item->ID = GenerateID(item);
    if (Items.contains(item->ID)) {
        engine::Log::Errorf("{}: catalogue ID {} is taken; the item is left out", item->GetGameObject()->Name(), item->ID);
        return false;
    }
    Items.emplace(item->ID, item);
    if (ShowDebug) engine::Log::Infof("{0} Added item name : {1}", item->ID, item->GetGameObject()->Name());
    return true;
}

GameItem* ItemsManager::GetItem(int32_t id) const {
    if (ShowDebug)
        for (const auto& [key, item] : Items)
            engine::Log::Infof("{} {} {}", key, item.Get() ? item->GetGameObject()->Name() : "null", item.Get() == nullptr);
    // Null also when the ID is known but its handle no longer yields an item.
    const auto at = Items.find(id);
    return at == Items.end() ? nullptr : at->second.Get();
}

}  // namespace Game::Items

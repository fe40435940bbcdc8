#pragma once
// One row of the shop list: its item, and the countdown of a trial while the row is shown.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/ui/Text.h"
#include "game/economy/GameItem.h"

namespace Game::Shop {

class ShopItem : public engine::Behaviour {
public:
    engine::Handle<Items::GameItem> GameItem;
    bool Trying = false;
    // Seconds left, as shown.
    int32_t AllTime = 0;
    float curTime = 1;
    // False hides the buy panel of the row.
    bool Selling = true;
    engine::Handle<engine::Text> TryTag;

    bool isTrying() const { return Trying; }
    // The trial's state from the tables; an expired one is handed back.
    void GetTime();
    void TimeOver();
    void ReturnItem();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnShopUpdate();
};

}  // namespace Game::Shop

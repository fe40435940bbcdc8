/*
 * Holds the handles through which ShopManager's UpdateInfo, ManagerTryBtn and exchange methods
 * switch shop widgets and set their texts.
 */
#pragma once
// The shop screen's widgets the rules drive: buy panel, equip and trial buttons, exchange panel.
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Game::Shop {

class ShopLinks : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> BuyPanel;
    engine::Handle<engine::GameObject> BuyButton;
    // Takes the place of BuyButton when the item can be bought but the balance is below its sale
    // price; UpdateInfo shows one or the other.
    engine::Handle<engine::GameObject> OpenExchangeButton;
    engine::Handle<engine::Text> PriceText;
    engine::Handle<engine::GameObject> EquipButton;
    engine::Handle<engine::Text> EquipButtonText;
    engine::Handle<engine::Button> TryButton;
    engine::Handle<engine::Text> TryButtonText;
    engine::Handle<engine::Text> TryCountText;
    engine::Handle<engine::GameObject> ExchangePanel;
    engine::Handle<engine::Text> NeedMoneyText;
    engine::Handle<engine::Text> MoneyText;
    engine::Handle<engine::Text> GemText;
};

}  // namespace Game::Shop

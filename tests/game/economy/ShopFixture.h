/*
 * Builds a working shop around a catalogue that each test fills for itself. SetUp makes the
 * platform, counters, sales and an empty catalogue; a test then calls Item for its goods, OpenShop
 * once they exist, and Entry for those it wants selected or tried. Ownership and trials live in
 * ShopManager's static tables, which tests read and write directly. Clock sets the time that
 * trials are measured against.
 */
#pragma once
// A small catalogue, the shop's managers, a screen of the widgets the rules drive, and a
// phone SDK stand-in that holds video answers until a test gives them.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/GameItem.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/SalesManager.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopLinks.h"
#include "game/economy/ShopManager.h"
#include "game/platform/SDKManager.h"
#include "game/platform/ZintuSDK/DesktopSdkStandIn.h"
#include "game/platform/ZintuSDK/SDK.h"
#include "tests/game/core/CoreTestFixture.h"

namespace shoptest {

using namespace Game::Items;
using namespace Game::Shop;
using Game::GlobalComponent::ItemGainType;
using Game::GlobalComponent::PlayerInfoManager;
using Game::GlobalComponent::SDKManager;

class ShopTest : public coretest::CoreTest {
protected:
    engine::GameObject* catalogue = nullptr;
    ItemsManager* items = nullptr;
    ShopManager* shop = nullptr;
    ShopLinks* links = nullptr;
    std::unique_ptr<Game::ZintuSDK::DesktopSdkStandIn> native;

    void SetUp() override {
        CoreTest::SetUp();
        // Made and set to hold before the SDK instance is reset and SDKManager is switched on, so
        // no video is answered until a test releases it.
        native = std::make_unique<Game::ZintuSDK::DesktopSdkStandIn>();
        native->SetVideoAnswer(Game::ZintuSDK::DesktopSdkStandIn::Answer::Hold);
        Game::ZintuSDK::SDK::ResetInstance();
        engine::GameObject* sdk = engine::GameObject::Create("SDKManager");
        // Kept inactive while the flag is set, so the component becomes active with DebugSDK
        // already off.
        sdk->SetActive(false);
        sdk->AddComponent<SDKManager>()->DebugSDK = false;
        sdk->SetActive(true);
        engine::GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
        engine::GameObject::Create("SalesManager")->AddComponent<SalesManager>();
        catalogue = engine::GameObject::Create("Items");
        items = catalogue->AddComponent<ItemsManager>();
        Frame();
    }
    void TearDown() override {
        // Released before the base class takes down what it set up first.
        native.reset();
        CoreTest::TearDown();
    }
    // The defaults give a single item priced in money. A maxAmount of 0 means no limit, and stack
    // is the number of pieces one grant adds. The item becomes a child of the catalogue object.
    template <typename T = GameItem>
    T* Item(int32_t id, int32_t price, bool gems = false, int32_t maxAmount = 1, int32_t stack = 1) {
        auto* go = engine::GameObject::Create("Item" + std::to_string(id));
        go->GetTransform()->SetParent(catalogue->GetTransform(), false);
        T* item = go->AddComponent<T>();
        item->ID = id;
        item->ShopVariables.Name = "Item" + std::to_string(id);
        item->ShopVariables.price = price;
        item->ShopVariables.gemPrice = gems;
        item->ShopVariables.MaxAmount = maxAmount;
        item->ShopVariables.PerStackAmount = stack;
        return item;
    }
    // The shop after the catalogue is complete; with a screen of the widgets the rules drive.
    void OpenShop() {
        auto* screen = engine::GameObject::Create("Shop");
        links = screen->AddComponent<ShopLinks>();
        auto widget = [screen](const char* name) {
            auto* go = engine::GameObject::Create(name);
            go->GetTransform()->SetParent(screen->GetTransform(), false);
            return go;
        };
        links->BuyPanel = widget("BuyPanel");
        links->BuyButton = widget("BuyButton");
        links->OpenExchangeButton = widget("OpenExchangeButton");
        links->PriceText = widget("PriceText")->AddComponent<engine::Text>();
        links->EquipButton = widget("EquipButton");
        links->TryButton = widget("TryButton")->AddComponent<engine::Button>();
        links->TryButtonText = widget("TryButtonText")->AddComponent<engine::Text>();
        links->TryCountText = widget("TryCountText")->AddComponent<engine::Text>();
        links->ExchangePanel = widget("ExchangePanel");
        links->ExchangePanel->SetActive(false);
        links->NeedMoneyText = widget("NeedMoneyText")->AddComponent<engine::Text>();
        links->MoneyText = widget("MoneyText")->AddComponent<engine::Text>();
        links->GemText = widget("GemText")->AddComponent<engine::Text>();
        auto* go = engine::GameObject::Create("ShopManager");
        // The manager receives its links while inactive, so they are in place when it is switched
        // on.
        go->SetActive(false);
        shop = go->AddComponent<ShopManager>();
        shop->Links = links;
        go->SetActive(true);
        // No sales unless a test draws them.
        SalesManager::currentSales.clear();
    }
    // Configured while inactive, then switched on. A tryOutTime of 0 adds no trial control and
    // leaves the item's tic as it was, so a second entry for an item keeps the first one's trial
    // settings. With a dayLimit of 0 the screen shows no remaining count.
    ShopItem* Entry(GameItem* item, uint64_t tryOutTime = 0, int32_t dayLimit = 0) {
        auto* go = engine::GameObject::Create("Entry" + std::to_string(item->ID));
        go->SetActive(false);
        auto* entry = go->AddComponent<ShopItem>();
        entry->GameItem = item;
        if (tryOutTime) {
            auto* tic = go->AddComponent<TryItemCtrl>();
            tic->TryOutTime = tryOutTime;
            tic->DayLimitCnt = dayLimit;
            item->tic = tic;
        }
        go->SetActive(true);
        return entry;
    }
    static std::string Text(const engine::Handle<engine::Text>& t) { return std::string(t->GetText()); }
    // Sets the platform time outright, so a test can move it back as well as forward.
    static void Clock(uint64_t seconds) { SDKManager::Instance().TimeTick = seconds; }
};

}  // namespace shoptest

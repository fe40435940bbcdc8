/*
 * Shows the trial countdown of one shop row and hands the item back when its time runs out.
 * GetTime takes the state from ShopManager's trial tables on enabling and on shop updates during a
 * trial, and Update then counts down locally. Both ways of expiring end in ReturnItem, which
 * clears the trial, tells the player and refreshes the shop.
 */
#include "game/economy/ShopItem.h"

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/core/TimeManager.h"
#include "game/economy/ShopManager.h"
#include "game/hud/UniversalYesNoPanel.h"

namespace Game::Shop {

void ShopItem::OnEnable() {
    if (ShopManager* shop = ShopManager::Instance()) shop->OnShopUpdateEvent += engine::Bind(this, &ShopItem::OnShopUpdate);
    GetTime();
}

void ShopItem::OnDisable() {
    if (ShopManager* shop = ShopManager::Instance()) shop->OnShopUpdateEvent -= engine::Bind(this, &ShopItem::OnShopUpdate);
}

void ShopItem::OnShopUpdate() {
    if (Trying) {
        GetTime();
        return;
    }
    if (engine::Text* tag = TryTag.Get()) tag->GetGameObject()->SetActive(false);
    else if (const Items::GameItem* item = GameItem.Get()) engine::Log::Warning("没有试用标签 " + item->ShopVariables.Name);
}

// An expired trial makes ReturnItem raise the shop's update event, which can call this method
// again; by then the trial entry is erased, so the nested call ends.
void ShopItem::GetTime() {
    const Items::GameItem* item = GameItem.Get();
    AllTime = 0;
    if (!item) return;
    const bool onTrial = ShopManager::BoughtItemsTry.contains(item->ID);
    if (onTrial && ShopManager::TryTimeOver(item->ID)) {
        ReturnItem();
        Trying = false;
    } else {
        Trying = onTrial;
        if (onTrial) AllTime = int32_t(ShopManager::CurTryTime(item->ID));
    }
}

void ShopItem::Update() {
    if (!Trying || AllTime == 0) return;
    curTime += engine::Time::UnscaledDeltaTime();
    if (curTime <= 1) return;
    // Subtracting keeps the fraction, so 1.02 leaves 0.02. Starting at 1, curTime lets the first
    // frame fill the label.
    curTime -= 1;
    AllTime -= 1;
    if (engine::Text* tag = TryTag.Get()) tag->SetText("试用:" + GlobalComponent::TimeManager::RemainTimeCD(AllTime));
    if (AllTime <= 0) TimeOver();
}

void ShopItem::TimeOver() {
    AllTime = 0;
    Trying = false;
    if (engine::Text* tag = TryTag.Get()) tag->GetGameObject()->SetActive(false);
    ReturnItem();
}

void ShopItem::ReturnItem() {
    const Items::GameItem* item = GameItem.Get();
    ShopManager* shop = ShopManager::Instance();
    if (!item || !shop) return;
    ShopManager::ReturnTrialItem(item);
    if (auto* panel = UI::UniversalYesNoPanel::Instance())
        panel->DisplayOffer(item->ShopVariables.Name + std::string(ShopManager::TryTimeOverText), nullptr);
    shop->UpdateInfo();
}

}  // namespace Game::Shop

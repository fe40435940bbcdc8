/*
 * Runs timed power-ups: buying fills the remaining duration, activation adds the item to a shared
 * active list, and FixedUpdate counts the duration down until it deactivates the item. Remaining
 * duration and cooldown start are written to the profile, from which UpdateItem reads them back
 * for bought items. The player changer builds on this by swapping the player's body and ending
 * other running changers.
 */
#include "game/economy/GameItemPowerUp.h"

#include <algorithm>

#include "engine/object/Time.h"
#include "engine/platform/DeviceClock.h"
#include "game/core/BaseProfile.h"
#include "game/core/Singletons.h"
#include "game/economy/ShopManager.h"
#include "game/player/PlayerManager.h"

namespace Game::Items {

using GlobalComponent::BaseProfile;
using Shop::ShopManager;

std::vector<engine::Handle<GameItemPowerUp>> GameItemPowerUp::ActivePowerUps;

namespace {
// The active list is static and outlives the items' scene objects, so it is emptied when process
// state is reset.
struct ActivePowerUpsState final : GlobalComponent::ProcessState {
    void Reset() override { GameItemPowerUp::ActivePowerUps.clear(); }
} activePowerUpsState;
}  // namespace

void GameItemPowerUp::Awake() {
    // Every power-up stands still while the shop is open.
    ShopManager::ShopOpeningEvent += engine::Bind(this, &GameItemPowerUp::Pause);
    ShopManager::ShopCloseningEvent += engine::Bind(this, &GameItemPowerUp::Continue);
}

// Removes the same two bindings Awake added, so the static shop events keep no binding to a
// destroyed item.
void GameItemPowerUp::OnDestroy() {
    ShopManager::ShopOpeningEvent -= engine::Bind(this, &GameItemPowerUp::Pause);
    ShopManager::ShopCloseningEvent -= engine::Bind(this, &GameItemPowerUp::Continue);
}

void GameItemPowerUp::StoreTimes() const {
    BaseProfile::StoreValue(RemainingDuration, DurationKey());
    BaseProfile::StoreValue(cdStartTime, CooldownKey());
}

void GameItemPowerUp::UpdateItem() {
    if (!ShopManager::BoughtAlredy(this)) return;
    cdStartTime = BaseProfile::ResolveValueWitoutDefault<int64_t>(CooldownKey());
    RemainingDuration = BaseProfile::ResolveValueWitoutDefault<int32_t>(DurationKey());
}

void GameItemPowerUp::OnBuy() {
    // Dating the start one full cooldown back makes the cooldown already over at purchase.
    cdStartTime = engine::DeviceClock::FileTimeUtcTicks() - Cooldawn;
    ResetDuration();
    StoreTimes();
}

void GameItemPowerUp::ResetDuration() {
    RemainingDuration = Duration * ShopManager::GetBIValue(ID, ShopVariables.gemPrice);
    BaseProfile::StoreValue(RemainingDuration, DurationKey());
}

void GameItemPowerUp::Activate() {
    // A repeated call returns here, so an item enters the active list once.
    if (isActive) return;
    isActive = true;
    ActivePowerUps.emplace_back(this);
}

void GameItemPowerUp::Deactivate() {
    if (!isActive) return;
    cdStartTime = engine::DeviceClock::FileTimeUtcTicks();
    StoreTimes();
    isActive = false;
    std::erase(ActivePowerUps, engine::Handle<GameItemPowerUp>(this));
}

void GameItemPowerUp::FixedUpdate() {
    if (!isActive) return;
    if (!Paused) {
        remainingUpdateCD -= engine::Time::DeltaTime();
        if (remainingUpdateCD <= 0) {
            // The duration drops in threes, once per UpdatePeriod, and may end below zero: 10 goes
            // to 7, 4, 1, then -2, which deactivates the item.
            RemainingDuration -= 3;
            remainingUpdateCD = UpdatePeriod;
            BaseProfile::StoreValue(RemainingDuration, DurationKey());
        }
    }
    // Tested outside the pause check, so an item with nothing left ends even while paused.
    if (RemainingDuration <= 0) Deactivate();
}

void GameItemPlayerChanger::Activate() {
    GameItemPowerUp::Activate();
    // One other body at a time.
    const auto running = ActivePowerUps;
    // Walks a copy because Deactivate erases from ActivePowerUps. The others must end before the
    // switch below, since each of them resets the player and would undo the new body.
    for (const auto& powerUp : running) {
        auto* changer = dynamic_cast<GameItemPlayerChanger*>(powerUp.Get());
        if (changer && changer != this) changer->Deactivate();
    }
    if (auto* players = Character::PlayerManager::Instance()) players->SwitchPlayer(NewPlayerPrefab.Get());
}

void GameItemPlayerChanger::Deactivate() {
    GameItemPowerUp::Deactivate();
    if (auto* players = Character::PlayerManager::Instance()) players->ResetPlayer();
}

}  // namespace Game::Items

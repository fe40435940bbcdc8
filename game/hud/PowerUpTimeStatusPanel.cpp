/*
 * Keeps the rows in step with the list of active power-ups. Each check first drops rows whose
 * power-up has ended, then adds rows for those without one, and last fits the panel's background
 * and layout to the row count. It runs when the panel is enabled and afterwards through the slow
 * update driven by FixedUpdate. Rows come from the pool when there is one and are otherwise
 * created and destroyed directly.
 */
#include "game/hud/PowerUpTimeStatusPanel.h"

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "game/core/PoolManager.h"
#include "game/economy/GameItemPowerUp.h"
#include "game/hud/PowerUpTimeStatusItem.h"

namespace Game::UI {

using Items::GameItemPowerUp;

// Checks at once, so a reopened panel does not show ended power-ups until the next slow update.
void PowerUpTimeStatusPanel::OnEnable() { CheckActualPowerUps(); }

void PowerUpTimeStatusPanel::FixedUpdate() { slowUpdateProc.ProceedOnFixedUpdate(); }

PowerUpTimeStatusItem* PowerUpTimeStatusPanel::RowOf(const GameItemPowerUp* powerUp) const {
    const auto at = std::find_if(rows.begin(), rows.end(), [powerUp](const auto& r) { return r.first.Get() == powerUp; });
    return at == rows.end() ? nullptr : at->second.Get();
}

// The link is cleared first, so a pooled row stops counting for its old power-up. Without a pool,
// or when the pool refuses the row, the object is destroyed.
void PowerUpTimeStatusPanel::Release(PowerUpTimeStatusItem* row) {
    if (!row) return;
    row->CurrentPowerUp.Reset();
    GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    if (!pool || !pool->ReturnToPool(row->GetGameObject())) engine::Destroy(row->GetGameObject());
}

void PowerUpTimeStatusPanel::CheckActualPowerUps() {
    const auto& active = GameItemPowerUp::ActivePowerUps;
    // The predicate also releases the row it drops, so a row must not be released again
    // afterwards.
    std::erase_if(rows, [&](const auto& r) {
        if (r.first.Get() && std::find(active.begin(), active.end(), r.first) != active.end()) return false;
        Release(r.second.Get());
        return true;
    });
    PowerUpTimeStatusItem* prefab = StatusItemPrefab.Get();
    // Each row left now belongs to an active power-up, so equal counts are taken to mean that none
    // lacks a row.
    if (active.size() != rows.size() && prefab) {
        GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
        for (const auto& handle : active) {
            // Counts the rows kept from earlier checks too, so older rows hold their places when
            // the limit is reached.
            if (MaxShowedItemsCount >= 1 && int32_t(rows.size()) >= MaxShowedItemsCount) break;
            GameItemPowerUp* powerUp = handle.Get();
            if (!powerUp || RowOf(powerUp)) continue;
            // With a threshold of 10, a power-up with 45 seconds left is passed over at each check
            // until 10 or fewer remain.
            if (MinRemainingDurationToShow >= 1 && powerUp->RemainingDuration > MinRemainingDurationToShow) continue;
            PowerUpTimeStatusItem* row = pool ? pool->GetFromPool(prefab) : engine::Instantiate(prefab);
            if (!row) continue;
            engine::Transform* t = row->GetTransform();
            if (engine::Transform* container = ContentContainer.Get()) t->SetParent(container, false);
            t->SetLocalScale(engine::Vector3::One());
            row->GetGameObject()->SetActive(true);
            row->Setup(powerUp);
            rows.emplace_back(handle, row);
        }
    }
    const bool any = !rows.empty();
    if (engine::Image* image = GetComponent<engine::Image>()) image->SetEnabled(any);
    if (engine::GridLayoutGroup* grid = GridLayoutGroup.Get()) grid->SetEnabled(any);
    if (engine::AspectRatioFitter* fitter = RatioFitter.Get()) {
        fitter->SetEnabled(any);
        // Three rows with the default extra of 0.5 give a ratio of 3.5.
        fitter->SetAspectRatio(float(rows.size()) + AdditionalAspectRatio);
    }
}

}  // namespace Game::UI

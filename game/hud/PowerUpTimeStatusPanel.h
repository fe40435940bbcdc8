#pragma once
// The HUD's list of running power-ups: a row per power-up, taken from the pool as it starts
// and handed back when it ends.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/SlowUpdateProc.h"

namespace engine {
class AspectRatioFitter;
class GridLayoutGroup;
class Transform;
}  // namespace engine

namespace Game::Items {
class GameItemPowerUp;
}

namespace Game::UI {

class PowerUpTimeStatusItem;

class PowerUpTimeStatusPanel : public engine::Behaviour {
public:
    static constexpr float CheckActualPowerUpPeriod = 2;

    engine::Handle<engine::Transform> ContentContainer;
    engine::Handle<PowerUpTimeStatusItem> StatusItemPrefab;
    engine::Handle<engine::AspectRatioFitter> RatioFitter;
    engine::Handle<engine::GridLayoutGroup> GridLayoutGroup;
    float AdditionalAspectRatio = 0.5f;
    // Below 1: no limit.
    int32_t MaxShowedItemsCount = 0;
    // From 1: a power-up with more seconds left waits for its row.
    int32_t MinRemainingDurationToShow = 0;

    // Drops rows of ended power-ups, adds rows for new ones, shows the panel while it has rows.
    void CheckActualPowerUps();
    PowerUpTimeStatusItem* RowOf(const Items::GameItemPowerUp* powerUp) const;
    std::size_t RowCount() const { return rows.size(); }

    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Release(PowerUpTimeStatusItem* row);
    std::vector<std::pair<engine::Handle<Items::GameItemPowerUp>, engine::Handle<PowerUpTimeStatusItem>>> rows;
    GlobalComponent::SlowUpdateProc slowUpdateProc{this, &PowerUpTimeStatusPanel::CheckActualPowerUps,
                                                   CheckActualPowerUpPeriod};
};

}  // namespace Game::UI

#pragma once
// Timed power-ups: they run down while active and the shop is closed, and keep their time in the profile.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/economy/GameItem.h"

namespace Game::Items {

class GameItemPowerUp : public GameItem {
public:
    static constexpr float UpdatePeriod = 3;

    int32_t Duration = 60;
    int64_t Cooldawn = 600;
    // File time (100 ns ticks) the cooldown began.
    int64_t cdStartTime = 0;
    float remainingUpdateCD = UpdatePeriod;
    bool Paused = false;
    int32_t RemainingDuration = 0;
    int32_t RemainingCooldawn = 0;
    bool isActive = false;

    // The power-ups now running, in activation order.
    static std::vector<engine::Handle<GameItemPowerUp>> ActivePowerUps;

    GameItemPowerUp() { Type = ItemsTypes::PowerUp; }

    bool CanBeEquiped() const override { return false; }
    void UpdateItem() override;
    void OnBuy() override;
    void ResetDuration();
    virtual void Activate();
    virtual void Deactivate();
    void Pause() { Paused = true; }
    void Continue() { Paused = false; }

    std::string DurationKey() const { return "duration" + std::to_string(ID); }
    std::string CooldownKey() const { return "cdStart" + std::to_string(ID); }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void StoreTimes() const;
};

// Turns the player into another model while it runs.
class GameItemPlayerChanger : public GameItemPowerUp {
public:
    engine::Handle<engine::GameObject> NewPlayerPrefab;
    engine::Vector3 ModelSizeVector{1, 2, 1};

    void Activate() override;
    void Deactivate() override;
    bool SameParametrWithOther(ItemParameters p) const override {
        const auto* model = ParameterAt<engine::Handle<engine::GameObject>>(p, 0);
        return model && *model == NewPlayerPrefab;
    }
};

}  // namespace Game::Items

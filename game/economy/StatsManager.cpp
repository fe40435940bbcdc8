#include "game/economy/StatsManager.h"

namespace Game::Shop {

GlobalComponent::SceneSlot<StatsManager> StatsManager::instance{"StatsManager"};

StatsManager* StatsManager::Instance() { return instance.Get(); }

void StatsManager::Awake() { instance.Claim(this); }

void StatsManager::OnDestroy() { instance.Release(this); }

float StatsManager::GetPlayerStat(StatsList stat) const {
    switch (stat) {
        case StatsList::Health:
        case StatsList::Stamina: return 100;
        case StatsList::SuperFlySprintStaminaCost: return 0.4f;
        case StatsList::HealthRegeneration:
        case StatsList::StaminaRegeneration:
        case StatsList::BulletsDefence:
        case StatsList::EnergyDefence:
        case StatsList::ExplosionsDefence: return 0;
        default: return 1;
    }
}

void StatsManager::Init() {
    if (!instance.Get()) instance.Claim(this);
    UpdateStats(true);
}

void StatsManager::UpdateStats(bool resetCurrent) {
    const float max = GetPlayerStat(StatsList::Stamina);
    stamina.Setup(resetCurrent ? max : stamina.Current, max);
    stamina.RegenPerSecond = TimeForFullStaminaRegeneration > 0 ? max / float(TimeForFullStaminaRegeneration) : 0;
}

}  // namespace Game::Shop

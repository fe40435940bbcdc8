/*
 * Carries stat levels from the profile into the upgrade entries and sizes the stamina gauge from
 * them. SaveStat writes one level and then runs Init on the registered manager, if there is one.
 * Init reloads the points of every entry before it touches stamina, because the new maximum is
 * read from those entries.
 */
#include "game/economy/StatsManager.h"

#include <string_view>

#include "game/core/BaseProfile.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;

namespace {
std::string_view KeyOf(StatsList stat) {
    for (const auto& [value, name] : StatsListNames)
        if (value == stat) return name;
    // An empty key tells GetStat and SaveStat that the stat has no name in the table, and both
    // then leave the profile alone.
    return {};
}
}  // namespace

GlobalComponent::SceneSlot<StatsManager> StatsManager::instance{"StatsManager"};

StatsManager* StatsManager::Instance() { return instance.Get(); }

void StatsManager::Awake() { instance.Claim(this); }

void StatsManager::OnDestroy() { instance.Release(this); }

float StatsManager::GetPlayerStat(StatsList stat) const {
    const StatsMas* entry = upgradeValues.GetStatMas(stat);
    return entry ? entry->ActualValue() : 0;
}

int32_t StatsManager::GetStat(StatsList stat) {
    const std::string_view key = KeyOf(stat);
    if (key.empty() || !BaseProfile::HasKey(key)) return 0;
    return BaseProfile::ResolveSetting<int32_t>(key, 0, 0, StatsMas::MaxLevel);
}

void StatsManager::SaveStat(StatsList stat, int32_t value) {
    const std::string_view key = KeyOf(stat);
    if (key.empty()) return;
    BaseProfile::StoreValue(value, key);
    if (StatsManager* stats = Instance()) stats->Init();
}

void StatsManager::Init() {
    instance.Claim(this);
    UpdateSpentPoints();
    UpdateStats(true);
}

void StatsManager::UpdateSpentPoints() {
    for (StatsMas& entry : upgradeValues.Entries()) entry.SpentPoints = GetStat(entry.stat);
}

void StatsManager::UpdateStats(bool resetCurrent) {
    const float max = GetPlayerStat(StatsList::Stamina);
    stamina.Setup(resetCurrent ? max : stamina.Current, max);
    // A maximum of 120 over 60 seconds gives 2 per second. A time of zero or less stops
    // regeneration instead of dividing by it.
    stamina.RegenPerSecond = TimeForFullStaminaRegeneration > 0 ? max / float(TimeForFullStaminaRegeneration) : 0;
}

}  // namespace Game::Shop

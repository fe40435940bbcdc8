/*
 * Decides whether a stat may rise and performs the purchase for an UpgradeElement row. Upgrade
 * checks points, player level and the stat cap before it changes anything, then takes the point,
 * saves the level, has the player recompute its stats and updates the row. SwitchBackground is
 * separate and only toggles the objects of each panel group.
 */
#include "game/economy/UpgradeManager.h"

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "game/core/GameManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/StatsManager.h"
#include "game/economy/UpgradeElement.h"
#include "game/player/Player.h"

namespace Game::Shop {

GlobalComponent::FoundByType<UpgradeManager> UpgradeManager::instance{"UpgradeManager"};

UpgradeManager* UpgradeManager::Instance() { return instance.Get(); }

void UpgradeManager::Awake() { instance.Claim(this); }

void UpgradeManager::OnDestroy() { instance.Release(this); }

bool UpgradeManager::EnoughLevelForStatUping(const UpgradeElement& element) const {
    if (LevelPerStatLevel.empty()) return true;
    const int32_t playerLevel = GlobalComponent::PlayerInfoManager::Level();
    // Reaching the last entry opens every level, which relies on the list being in ascending
    // order.
    if (playerLevel >= LevelPerStatLevel.back()) return true;
    const int32_t level = StatsManager::GetStat(element.stat);
    // With the list {1, 5, 10}, a stat at level 1 needs player level 5, and one at level 4 is
    // clamped to index 2 and needs 10.
    const size_t index = size_t(std::clamp<int32_t>(level, 0, int32_t(LevelPerStatLevel.size()) - 1));
    return playerLevel >= LevelPerStatLevel[index];
}

void UpgradeManager::Upgrade(UpgradeElement& element) {
    using GlobalComponent::GameManager;
    using GlobalComponent::PlayerInfoManager;
    const int32_t points = PlayerInfoManager::UpgradePoints();
    if (points < 1 || !EnoughLevelForStatUping(element)) {
        if (GameManager::ShowDebugs) engine::Log::Info("Not enught upgrade points or not Enough Level For Stat Uping");
        return;
    }
    const int32_t level = StatsManager::GetStat(element.stat);
    if (level >= StatsMas::MaxLevel) {
        if (GameManager::ShowDebugs) engine::Log::Info("max lvl for this stat");
        return;
    }
    PlayerInfoManager::SetUpgradePoints(points - 1);
    StatsManager::SaveStat(element.stat, level + 1);
    // A scene without a player is fine: the level is already saved.
    if (auto* player = engine::FindObjectOfType<Character::Player>()) player->UpdateStats();
    element.ShowLevel(level + 1);
}

// A type that no panel has, such as none, normally leaves every group in its off state.
void UpgradeManager::SwitchBackground(PanelsList panel) {
    for (const UpgradePanel& p : Panels) {
        const bool on = p.type == panel;
        if (engine::GameObject* o = p.OnState.Get()) o->SetActive(on);
        if (engine::GameObject* o = p.OffState.Get()) o->SetActive(!on);
    }
}

}  // namespace Game::Shop

/*
 * Adds experience to the player's counters and turns it into levels against a growing threshold.
 * AddExperience loops over LevelUp until the remainder falls short of ExpForNextLevel, which is
 * not stored but recomputed from the level here and in Awake.
 */
#include "game/economy/LevelManager.h"

#include "engine/platform/Log.h"
#include "game/core/GameManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/quests/GameEventManager.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::SceneSlot<LevelManager> LevelManager::instance{"LevelManager"};

LevelManager* LevelManager::Instance() { return instance.Get(); }

// With 1000 and 0.1, level 0 gives 1000, level 1 gives 1100, level 2 gives 1210 and level 3 gives
// 1331.
int32_t LevelManager::CalculateExpForLvl(int32_t lvl, int32_t exp) const {
    float x = static_cast<float>(exp);
    for (int32_t i = 0; i < lvl; ++i) {
        const float next = x + x * PercenOfExpForNextLevel;
        // Past the int range the curve has no meaning; stop at the top rather than overflow.
        if (next >= 2147483520.0f) return INT32_MAX;
        // The fraction is dropped at each step, not just at the end: 1331 grows to 1464.1 and goes
        // on as 1464.
        x = static_cast<float>(static_cast<int32_t>(next));
    }
    return static_cast<int32_t>(x);
}

void LevelManager::AddExperience(int32_t exp) {
    PlayerInfoManager* m = PlayerInfoManager::Instance();
    if (!m) {
        engine::Log::Error("LevelManager: no PlayerInfoManager; the experience is dropped");
        return;
    }
    // A curve that gives 0 would level up forever; each pass must consume experience.
    for (int guard = 0; guard < 10000; ++guard) {
        // At level 1 with no experience and a threshold of 1100, adding 2500 reaches level 2 with
        // 1400 left, then level 3 with 190 left, which stays below 1331.
        m->ChangeInfoValue(PlayerInfoType::Experience, exp);
        if (PlayerInfoManager::Experience() < ExpForNextLevel) return;
        LevelUp();
        // The surplus must be taken before the threshold is replaced and the counter zeroed; the
        // next pass adds it back.
        exp = PlayerInfoManager::Experience() - ExpForNextLevel;
        ExpForNextLevel = CalculateExpForLvl(PlayerInfoManager::Level(), ExpForFirstLevel);
        PlayerInfoManager::SetExperience(0);
        if (ExpForNextLevel <= 0) {
            engine::Log::Error("LevelManager: the level curve gives no experience to reach; stopping");
            return;
        }
    }
}

void LevelManager::LevelUp() {
    PlayerInfoManager::SetUpgradePoints(PlayerInfoManager::UpgradePoints() + 1);
    PlayerInfoManager::SetLevel(PlayerInfoManager::Level() + 1);
    // Achievements hear level-ups through the game event bus of the play scene.
    if (auto* events = Qwest::GameEventManager::Existing()) events->Event.GetLevelEvent(PlayerInfoManager::Level());
    // Subscribers see the new level, but when called through AddExperience they still see the old
    // ExpForNextLevel.
    OnLevelUpAction.Invoke();
    if (GameManager::ShowDebugs) engine::Log::Info("new lvl: " + std::to_string(PlayerInfoManager::Level()));
}

void LevelManager::Awake() {
    instance.Take(this);
    // Without a manager Level() would read 0, so level 1 is assumed.
    const int32_t level = PlayerInfoManager::Instance() ? PlayerInfoManager::Level() : 1;
    ExpForNextLevel = CalculateExpForLvl(level, ExpForFirstLevel);
}

void LevelManager::OnDestroy() {
    instance.Release(this);
}

}  // namespace Game::GlobalComponent

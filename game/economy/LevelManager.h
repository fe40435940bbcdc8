#pragma once
// Turns experience into levels: each level-up gives one upgrade point, raises the level event on
// the game event bus and calls the level-up subscribers. A component of the game scene.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class LevelManager : public engine::Behaviour {
public:
    int32_t ExpForFirstLevel = 1000;
    float PercenOfExpForNextLevel = 0.1f;
    int32_t ExpForNextLevel = 0;
    engine::Delegate<void()> OnLevelUpAction;

    static LevelManager* Instance();

    void AddExperience(int32_t exp);
    void LevelUp();
    // The level curve f(x) = truncate(x + x * PercenOfExpForNextLevel), in floats, lvl times.
    int32_t CalculateExpForLvl(int32_t lvl, int32_t exp) const;

    void Awake() override;
    void OnDestroy() override;

private:
    static Game::GlobalComponent::SceneSlot<LevelManager> instance;
};

}  // namespace Game::GlobalComponent

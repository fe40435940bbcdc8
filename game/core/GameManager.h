#pragma once
// Global game switches of the game scene: the debug-log gate, review mode and the
// transforming-robot variant.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class GameManager : public engine::Behaviour {
public:
    // Gates developer logging in several managers.
    static inline bool ShowDebugs = true;

    // Review mode: decided once when the manager is created, from the platform bridge.
    bool ToExamineVersion = false;
    bool IsTransformersGame = false;

    // The stored manager, or the first one found in the scene (then stored); none without one.
    static GameManager* Instance();

    void Awake() override;
    void OnDestroy() override;

private:
    static Game::GlobalComponent::FoundByType<GameManager> instance;
};

}  // namespace Game::GlobalComponent

/*
 * Connects a hidden effect object to the level manager's level-up delegate. Subscribing is tried
 * in Awake and again in Start, and subscribed_ keeps the two from adding the handler twice.
 */
#include "game/economy/OnLevelUpEffectEnabler.h"

#include "game/economy/LevelManager.h"

namespace Game::GlobalComponent {

void OnLevelUpEffectEnabler::Awake() {
    if (engine::GameObject* e = Effect.Get()) e->SetActive(false);
    Subscribe();
}

// The level manager may come later in the scene than this component.
void OnLevelUpEffectEnabler::Start() { Subscribe(); }

void OnLevelUpEffectEnabler::Subscribe() {
    if (subscribed_) return;
    if (LevelManager* lm = LevelManager::Instance()) {
        lm->OnLevelUpAction += engine::Bind(this, &OnLevelUpEffectEnabler::OnLevelUp);
        subscribed_ = true;
    }
}

// An unset PlayerInVehicle must be tested first, since calling an empty std::function throws.
void OnLevelUpEffectEnabler::OnLevelUp() {
    if (PlayerInVehicle && PlayerInVehicle()) return;
    if (engine::GameObject* e = Effect.Get()) e->SetActive(true);
}

void OnLevelUpEffectEnabler::OnDestroy() {
    if (!subscribed_) return;
    // The level manager may already be gone when the scene comes down; then there is no delegate
    // left to leave.
    if (LevelManager* lm = LevelManager::Instance())
        lm->OnLevelUpAction -= engine::Bind(this, &OnLevelUpEffectEnabler::OnLevelUp);
    subscribed_ = false;
}

}  // namespace Game::GlobalComponent

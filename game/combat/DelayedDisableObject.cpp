/*
 * Counts a timer down by frame time and deactivates the object at zero; OnEnable reloads it, so
 * each reuse gets the full delay.
 */
#include "game/combat/DelayedDisableObject.h"

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"

namespace Game::Particles {

void DelayedDisableObject::OnEnable() { delayTimer = Delay; }

void DelayedDisableObject::Update() {
    delayTimer -= engine::Time::DeltaTime();
    if (delayTimer <= 0) GetGameObject()->SetActive(false);
}

}  // namespace Game::Particles

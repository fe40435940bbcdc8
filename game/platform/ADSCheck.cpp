/*
 * Checks ShowADS on each enable; an object switched off here does not switch itself on again.
 */
#include "game/platform/ADSCheck.h"

#include "engine/object/GameObject.h"
#include "game/platform/SDKManager.h"

namespace Game::GlobalComponent {

void ADSCheck::OnEnable() {
    if (!SDKManager::Instance().ShowADS) GetGameObject()->SetActive(false);
}

}  // namespace Game::GlobalComponent

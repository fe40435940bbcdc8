/*
 * Looks up the Button beside it once, for GetButton to return.
 */
#include "game/core/BackButton.h"

namespace Game::GlobalComponent {

void BackButton::Awake() { button_ = engine::Handle<engine::Button>(GetComponent<engine::Button>()); }

}  // namespace Game::GlobalComponent

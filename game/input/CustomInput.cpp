/*
 * Writes values pushed in by callers directly into the manager's slots, outside the frame update.
 */
#include "game/input/CustomInput.h"

#include "engine/input/Input.h"
#include "game/input/InputManager.h"

namespace Game::Character::Input {

void CustomInput::Feed(InputType type, const InputValue& value) {
    Input& slot = InputManager::Instance()->GetInputMutable(type);
    slot.Value = value;
    // Valid stays set because this preset's Awake turns off the clearing before each update.
    slot.Valid = true;
}

void CustomInput::OnWaypoint(const engine::Vector3&) {
    const engine::Vector3 m = engine::Input::MousePosition();
    engine::Vector3 pos;
    if (FindWaypointPosition(engine::Vector2(m.x, m.y), pos)) Feed(InputType::WaypointPos, pos);
}

}  // namespace Game::Character::Input

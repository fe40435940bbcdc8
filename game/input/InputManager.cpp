/*
 * Runs the slot table's frame cycle: clear the valid flags, make sure the wanted preset is
 * current, then let it refill the slots. Presets are components on the manager's own game object,
 * kept as handles that are checked for null before use. SetInputPreset is the one place that
 * changes the current preset.
 */
#include "game/input/InputManager.h"

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "game/camera/CameraInstance.h"
#include "game/input/InputWrapper.h"

namespace Game::Character::Input {

Game::GlobalComponent::SceneSlot<InputManager> InputManager::instance{"InputManager"};

InputManager* InputManager::Instance() {
    if (InputManager* m = instance.Get()) return m;
    InputManager* m = Utils::CameraInstance::CreateInstance<InputManager>("CameraInput");
    instance.Take(m);
    return m;
}

void InputManager::Awake() {
    instance.Take(this);
    for (int32_t i = 0; i < InputCount; ++i) {
        inputs[static_cast<size_t>(i)] = Input{};
        inputs[static_cast<size_t>(i)].Type = static_cast<InputType>(i);
    }
    CollectPresets();
    SetInputPreset(inputPreset);
    EnableInputGroup(InputGroup::All, true);
}

void InputManager::Start() {
    // Phones take their input from the on-screen controls.
    if (engine::Input::TouchSupported()) MobileInput = true;
}

void InputManager::CollectPresets() {
    GameInputs.clear();
    for (GameInput* g : GetGameObject()->GetComponents<GameInput>()) GameInputs.emplace_back(g);
}

void InputManager::SetInputPreset(InputPreset preset) {
    // Presets added or removed after creation are picked up here.
    bool stale = GameInputs.size() != GetGameObject()->GetComponents<GameInput>().size();
    // An equal count can hide a replaced preset, so a dead handle also makes the list stale.
    for (const auto& h : GameInputs) stale = stale || !h.Get();
    if (stale) CollectPresets();
    // Without a match, neither currInput nor inputPreset changes.
    for (auto& h : GameInputs) {
        GameInput* g = h.Get();
        if (g && g->PresetType() == preset) {
            currInput = h;
            inputPreset = preset;
            return;
        }
    }
}

void InputManager::ResetInputArray() {
    for (auto& slot : inputs) slot.Valid = false;
}

void InputManager::EnableInputGroup(InputGroup group, bool status) {
    int32_t first = 0, last = -1;
    switch (group) {
        case InputGroup::CameraMove: first = 0; last = 5; break;
        case InputGroup::Character: first = 6; last = 17; break;
        case InputGroup::All: first = 0; last = InputCount - 1; break;
        default: return;
    }
    for (int32_t i = first; i <= last; ++i) inputs[static_cast<size_t>(i)].Enabled = status;
}

void InputManager::GameUpdate() {
    // Set before the preset runs, since its named queries are routed by this flag.
    InputWrapper::Mobile = MobileInput;
    GameInput* current = currInput.Get();
    // Only Valid is cleared; a slot not written afterwards yields the reader's default.
    if (current && current->ResetInputArray()) ResetInputArray();
    // Catches a direct write to inputPreset. If no such preset exists, the old one goes on and the
    // search repeats next frame.
    if (!current || current->PresetType() != inputPreset) {
        SetInputPreset(inputPreset);
        current = currInput.Get();
    }
    if (current) current->UpdateInput(inputs);
}

}  // namespace Game::Character::Input

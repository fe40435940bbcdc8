#pragma once
// The table of input slots that game code reads, refilled once per frame by the camera
// manager through the active preset.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/input/GameInput.h"
#include "game/input/Input.h"
#include "game/core/Singletons.h"

namespace Game::Character::Input {

class InputManager : public engine::Behaviour {
public:
    static constexpr float DoubleClickTimeout = 0.25f;

    bool FilterInput = true;
    InputPreset inputPreset = InputPreset::ThirdPerson;
    bool MobileInput = false;

    // The stored manager, else the first under the camera root, else a new "CameraInput".
    static InputManager* Instance();

    void Awake() override;
    void Start() override;

    template <class T>
    T GetInput(InputType type, T defaultValue) const {
        const Input& slot = inputs[static_cast<size_t>(type)];
        if (!slot.Valid) return defaultValue;
        if (const T* v = std::get_if<T>(&slot.Value)) return *v;
        return defaultValue;
    }
    const Input& GetInput(InputType type) const { return inputs[static_cast<size_t>(type)]; }
    Input& GetInputMutable(InputType type) { return inputs[static_cast<size_t>(type)]; }
    void SetInputPreset(InputPreset preset);
    GameInput* GetInputPresetCurrent() const { return currInput.Get(); }
    InputArray& GetInputArray() { return inputs; }
    void ResetInputArray();
    void EnableInputGroup(InputGroup group, bool status);
    // The frame fill; the camera manager calls it before the active mode's update.
    void GameUpdate();

private:
    void CollectPresets();

    InputArray inputs{};
    std::vector<engine::Handle<GameInput>> GameInputs;
    engine::Handle<GameInput> currInput;
    static Game::GlobalComponent::SceneSlot<InputManager> instance;
};

}  // namespace Game::Character::Input

#pragma once
// A preset fed from outside: values persist until overwritten and ignore the enabled flags.
#include "game/input/GameInput.h"

namespace Game::Character::Input {

class CustomInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::Custom; }
    void Awake() override { resetInputArray = false; }
    void UpdateInput(InputArray&) override {}

    void OnMove(const engine::Vector2& v) { Feed(InputType::Move, v); }
    void OnRotate(const engine::Vector2& v) { Feed(InputType::Rotate, v); }
    void OnPan(const engine::Vector2& v) { Feed(InputType::Pan, v); }
    void OnZoom(float v) { Feed(InputType::Zoom, v); }
    void OnAim(bool v) { Feed(InputType::Aim, v); }
    void OnFire(bool v) { Feed(InputType::Fire, v); }
    void OnCrouch(bool v) { Feed(InputType::Crouch, v); }
    void OnWalk(bool v) { Feed(InputType::Walk, v); }
    void OnSprint(bool v) { Feed(InputType::Sprint, v); }
    void OnJump(bool v) { Feed(InputType::Jump, v); }
    void OnDie(bool v) { Feed(InputType::Die, v); }
    // Takes the point under the mouse, not the argument.
    void OnWaypoint(const engine::Vector3& ignored);

private:
    static void Feed(InputType type, const InputValue& value);
};

}  // namespace Game::Character::Input

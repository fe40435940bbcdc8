#pragma once
// Two small scene pieces of the player: the toggle of the first-person aiming setting, which
// follows the saved value and writes it; and a place to which a button moves the player.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/ui/Toggle.h"

namespace Game::Character {

class Player;

class PlayerSettingButton : public engine::Behaviour {
public:
    engine::Handle<engine::Toggle> checkBtn;

    // The toggle shows the saved setting.
    void UpdateButtonState();
    // The toggle's change handler.
    void ToggleUpdate(bool isCheck);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

class ResetPlayer : public engine::Behaviour {
public:
    engine::Handle<Player> p;

    // Moves the player here; refused (logged, or told in the feed while driving) otherwise.
    void Reset();
};

}  // namespace Game::Character

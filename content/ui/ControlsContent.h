#pragma once
// The game screen's on-screen controls: the panel switcher under the game panel with the
// on-foot and flight character panels and one panel per drivable kind.
#include <initializer_list>

#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
}

namespace Game::Character::Input {
class ControlButtonManager;
}

namespace Game::UI {

struct AxisKey {
    const char* name;
    const char* label;
    float value;
    engine::Vector2 pos;  // from the holder's centre
};

// Round keys of the given side under holder: each holds the named axis at its value while
// pressed, and drops it to 0 on release.
Character::Input::ControlButtonManager* AddAxisKeys(engine::GameObject* holder, const char* axisName, float side,
                                                    std::initializer_list<AxisKey> keys);

// Builds "Controls" under the game panel and returns it.
engine::GameObject* AddControls(engine::GameObject* gamePanel);

}  // namespace Game::UI

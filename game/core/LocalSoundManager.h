#pragma once
// The volume sliders' target on a settings screen; at its start every listener of the new
// screen receives the stored volumes.
#include "engine/object/Behaviour.h"

namespace Game::GlobalComponent {

class LocalSoundManager : public engine::Behaviour {
public:
    void SetSoundVolume(float value);
    void SetMusicVolume(float value);

    void Start() override;
};

}  // namespace Game::GlobalComponent

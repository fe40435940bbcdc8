#pragma once
// A volume slider starts at its channel's stored volume.
#include "engine/object/Behaviour.h"
#include "game/core/SoundManager.h"

namespace Game::GlobalComponent {

class SoundSliderController : public engine::Behaviour {
public:
    SoundManager::SoundType SoundType = SoundManager::SoundType::Sound;

    void Awake() override;
};

}  // namespace Game::GlobalComponent

#pragma once
// Keeps the volume of the audio source beside it on its channel: the sound-effects channel,
// or the game-sound channel (muted by the pause), optionally scaled by the music volume.
#include "engine/audio/AudioSource.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

namespace Game::GlobalComponent {

class BaseSoundController : public engine::Behaviour {
public:
    float VolumeEffect = 1.0f;
    bool IsInGameSound = false;
    bool IsMusicPlayer = false;

    BaseSoundController() = default;
    // A copy listens from its own creation step.
    BaseSoundController(const BaseSoundController&) = default;

    void Awake() override;

private:
    void OnValueChanged(float v);
    struct Runtime {
        engine::Handle<engine::AudioSource> source;
    };
    engine::NotCopied<Runtime> runtime_;
};

}  // namespace Game::GlobalComponent

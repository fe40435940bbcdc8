#pragma once
// One sounding thing the audio module schedules: a source's own clip or one of its
// one-shots. It holds a device voice only while audible enough to get one.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/math/Vector3.h"

namespace engine {

class AudioSource;

struct AudioPlayback {
    enum class State : uint8_t { Stopped, Scheduled, Playing };

    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // frames into the clip
    double startDsp = 0;  // audio-clock start while Scheduled
    float volumeScale = 1.0f;
    float gain = 0;       // after attenuation, this frame; orders the claim on voices
    Vector3 direction;    // listener space, this frame
    int32_t voice = -1;   // -1: virtual (or not sounding)
    VoiceParams applied;  // last sent to the voice, so unchanged ones are not resent
    int32_t index = -1;   // slot in the module's list of live playbacks
    uint64_t order = 0;   // start order, breaks ties between equally loud sounds
    State state = State::Stopped;
    bool oneShot = false;
    bool culled = false;  // left without a voice by the last voice pass
};

}  // namespace engine

#pragma once
// The audio clock and output format of the running engine.
#include <cstdint>

namespace engine {

class AudioSettings {
public:
    // Seconds of audio output since the engine started. It advances with each frame's
    // unscaled time (timeScale does not slow it); 0 without an audio module.
    static double DspTime();
    // Output sample rate in Hz; 0 without an audio module.
    static int32_t OutputSampleRate();
};

}  // namespace engine

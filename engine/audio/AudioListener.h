#pragma once
// The ears of the scene: 3-D sounds are heard from its Transform. One is active, the one
// that entered play last; a second one logs a warning.
#include "engine/object/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    // Master gain over every source, in [0, 1]. Each engine starts at 1.
    static float Volume();
    static void SetVolume(float volume);
    // Holds every source except those ignoring the listener pause; they keep their place.
    static bool Pause();
    static void SetPause(bool paused);
};

}  // namespace engine

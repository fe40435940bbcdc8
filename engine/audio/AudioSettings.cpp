/*
 * Forwards both queries to the live engine's audio module and answers zero when there is none.
 */
#include "engine/audio/AudioSettings.h"

#include "engine/audio/AudioModule.h"

namespace engine {

double AudioSettings::DspTime() {
    const AudioModule* m = AudioModule::Current();
    return m ? m->DspTime() : 0.0;
}

int32_t AudioSettings::OutputSampleRate() {
    const AudioModule* m = AudioModule::Current();
    return m ? m->OutputSampleRate() : 0;
}

}  // namespace engine

/*
 * Fills the caller's buffer with stereo silence, two samples per frame.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>

namespace engine {

void NullAudioDevice::Render(int16_t* out, int32_t frames) {
    if (frames > 0) std::fill_n(out, size_t(frames) * 2, int16_t(0));
}

}  // namespace engine

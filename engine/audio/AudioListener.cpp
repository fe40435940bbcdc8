/*
 * Holds the process-wide listener volume and pause flag behind static accessors.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float g_volume = 1.0f;
bool g_paused = false;
}  // namespace

float AudioListener::Volume() { return g_volume; }
// NaN would pass through clamp unchanged, so it is turned into silence first.
void AudioListener::SetVolume(float volume) { g_volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }
bool AudioListener::Pause() { return g_paused; }
void AudioListener::SetPause(bool paused) { g_paused = paused; }

}  // namespace engine

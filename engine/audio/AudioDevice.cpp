/*
 * Tracks the live output devices by serial number and chooses the back end for a requested kind.
 * Clips remember a device only by serial, so releasing one looks for its owner among the live
 * devices.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// Starts at 1 because a binding with device 0 means the clip is not bound.
uint64_t g_nextSerial = 1;
std::vector<AudioDevice*>& LiveDevices() {
    static std::vector<AudioDevice*> live;
    return live;
}
}  // namespace

AudioDevice::AudioDevice() : serial_(g_nextSerial++) { LiveDevices().push_back(this); }

AudioDevice::~AudioDevice() { std::erase(LiveDevices(), this); }

void AudioDevice::ReleaseClip(const AudioClip& clip) {
    AudioClip::DeviceBinding& b = clip.Binding();
    if (b.device == 0) return;
    // If the owning device is already gone nothing matches, and only the binding is cleared.
    for (AudioDevice* d : LiveDevices())
        if (d->serial_ == b.device) d->FreeClipBuffer(clip);
    b = {};
}

std::unique_ptr<AudioDevice> CreateAudioDevice(AudioDeviceKind kind) {
    if (kind == AudioDeviceKind::System) {
        if (auto device = OpenAlDevice::Open(false)) return device;
        Log::Warning("Audio: no output device could be opened; rendering to a loopback device instead");
        // Changing the kind lets the next block run as the second attempt.
        kind = AudioDeviceKind::Loopback;
    }
    if (kind == AudioDeviceKind::Loopback) {
        if (auto device = OpenAlDevice::Open(true)) return device;
        Log::Warning("Audio: the loopback device could not be opened; audio is silent");
    }
    return std::make_unique<NullAudioDevice>();
}

}  // namespace engine

#pragma once
// No output: voices accept everything and render silence. Playback state still advances,
// because the engine keeps its own clock.
#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(int32_t sampleRate = 48000) : sampleRate_(sampleRate) {}

    const char* DeviceName() const override { return "Null"; }
    AudioDeviceKind Kind() const override { return AudioDeviceKind::Null; }
    int32_t SampleRate() const override { return sampleRate_; }
    int32_t VoiceCount() const override { return kMaxVoices; }
    void StartVoice(int32_t, const AudioClip&, double, const VoiceParams&) override {}
    void UpdateVoice(int32_t, const VoiceParams&) override {}
    void SeekVoice(int32_t, double) override {}
    void StopVoice(int32_t) override {}
    void Render(int16_t* out, int32_t frames) override;

private:
    int32_t sampleRate_;
};

}  // namespace engine

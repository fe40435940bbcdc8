#pragma once
// OpenAL Soft output: the system's default device, or a loopback device that the engine
// renders frame by frame (stereo 16-bit 48 kHz), which needs no sound card and no real time.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class OpenAlDevice final : public AudioDevice {
public:
    static constexpr int32_t kLoopbackRate = 48000;

    // nullptr with a logged reason when the device or its context cannot be made.
    static std::unique_ptr<OpenAlDevice> Open(bool loopback);
    ~OpenAlDevice() override;

    const char* DeviceName() const override { return name_.c_str(); }
    AudioDeviceKind Kind() const override { return loopback_ ? AudioDeviceKind::Loopback : AudioDeviceKind::System; }
    int32_t SampleRate() const override { return sampleRate_; }
    int32_t VoiceCount() const override { return int32_t(sources_.size()); }
    void StartVoice(int32_t voice, const AudioClip& clip, double offsetFrames, const VoiceParams& params) override;
    void UpdateVoice(int32_t voice, const VoiceParams& params) override;
    void SeekVoice(int32_t voice, double offsetFrames) override;
    void StopVoice(int32_t voice) override;
    void Render(int16_t* out, int32_t frames) override;

protected:
    void FreeClipBuffer(const AudioClip& clip) override;

private:
    OpenAlDevice() = default;
    uint32_t BufferFor(const AudioClip& clip);
    void Apply(uint32_t source, const VoiceParams& params);
    bool Valid(int32_t voice) const { return voice >= 0 && voice < int32_t(sources_.size()); }

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool loopback_ = false;
    bool floatBuffers_ = false;
    int32_t sampleRate_ = kLoopbackRate;
    std::string name_;
    std::vector<uint32_t> sources_;
    std::vector<const AudioClip*> voiceClips_;
    std::vector<uint32_t> buffers_;  // every buffer made, freed with the device
};

}  // namespace engine

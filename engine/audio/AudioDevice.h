#pragma once
// The sound output: a fixed set of voices that play clips, and optionally on-demand
// rendering. The engine decides which sound gets which voice; a device only plays.
#include <cstdint>
#include <memory>

#include "engine/math/Vector3.h"

namespace engine {

class AudioClip;

enum class AudioDeviceKind : uint8_t {
    System,    // the platform's default output, playing in real time
    Loopback,  // rendered by the engine frame by frame (headless runs and tests)
    Null,      // no output at all
};

struct VoiceParams {
    float gain = 1.0f;   // final gain, attenuation included
    float pitch = 1.0f;  // playback rate factor, >= 0
    bool loop = false;
    // Where the sound comes from in listener space (x right, y up, z forward), unit length;
    // zero plays it unpositioned, centred.
    Vector3 direction;

    bool operator==(const VoiceParams&) const = default;
};

class AudioDevice {
public:
    static constexpr int32_t kMaxVoices = 64;

    AudioDevice();
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual const char* DeviceName() const = 0;
    virtual AudioDeviceKind Kind() const = 0;
    // True when output advances only through Render (the engine's clock drives it).
    bool RendersOnDemand() const { return Kind() != AudioDeviceKind::System; }
    virtual int32_t SampleRate() const = 0;
    // Voices 0..VoiceCount()-1; at most kMaxVoices.
    virtual int32_t VoiceCount() const = 0;

    // Plays the clip on the voice from a frame offset, replacing what it played.
    virtual void StartVoice(int32_t voice, const AudioClip& clip, double offsetFrames, const VoiceParams& params) = 0;
    virtual void UpdateVoice(int32_t voice, const VoiceParams& params) = 0;
    virtual void SeekVoice(int32_t voice, double offsetFrames) = 0;
    virtual void StopVoice(int32_t voice) = 0;
    // Interleaved stereo 16-bit output; on-demand devices only (others write silence).
    virtual void Render(int16_t* out, int32_t frames) = 0;

    // Unique per device for the process, so a clip's binding never matches a later device.
    uint64_t Serial() const { return serial_; }
    // A clip going away frees what the live device that owns its binding holds for it.
    static void ReleaseClip(const AudioClip& clip);

protected:
    virtual void FreeClipBuffer(const AudioClip&) {}

private:
    uint64_t serial_;
};

// The one switch between back ends. System falls back to Loopback and Loopback to Null,
// each with a logged warning, so a missing sound card never stops the game.
std::unique_ptr<AudioDevice> CreateAudioDevice(AudioDeviceKind kind);

}  // namespace engine

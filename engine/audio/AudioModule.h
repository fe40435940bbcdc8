#pragma once
// Runs audio once per frame, at EndOfFrame (after LateUpdate, drawing and end-of-frame
// routines, so every pose and play call of the frame is in): places the listener and the
// sources, starts delayed and scheduled plays on the audio clock, gives the device's
// voices to the loudest sounds (the rest go virtual and keep time), renders on-demand
// devices for the frame's unscaled time and advances every playback position.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/EngineModule.h"
#include "engine/object/Handle.h"

namespace engine {

class AudioListener;
class AudioSource;
class GameObject;

class AudioModule final : public EngineModule {
public:
    // Headless runs render a loopback device; others open the system output.
    explicit AudioModule(bool headless);
    explicit AudioModule(AudioDeviceKind kind);
    explicit AudioModule(std::unique_ptr<AudioDevice> device);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // The module of the live engine, or nullptr.
    static AudioModule* Current();

    const char* ModuleName() const override { return "Audio"; }
    void OnPhase(FramePhase phase) override;
    void OnComponentActivated(Component& component) override;
    void OnComponentDeactivated(Component& component) override;
    void OnComponentDestroyed(Component& component) override;
    void OnApplicationPause(bool paused) override;

    AudioDevice& Device() const { return *device_; }
    double DspTime() const { return dsp_; }
    int32_t OutputSampleRate() const { return device_->SampleRate(); }
    // Interleaved stereo 16-bit output of the last frame (empty on real-time devices).
    std::span<const int16_t> LastRenderedBlock() const { return {block_.data(), blockFrames_ * 2}; }
    // Sees every frame's output as it is rendered (tests, capture tools).
    void SetCaptureHook(std::function<void(std::span<const int16_t>)> hook) { hook_ = std::move(hook); }

    int32_t VoicesInUse() const { return device_->VoiceCount() - int32_t(freeVoices_.size()); }
    // Sounds playing, scheduled or paused, with or without a voice.
    int32_t LivePlaybackCount() const { return int32_t(live_.size()); }
    AudioListener* ActiveListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

    // One frame of audio; the EndOfFrame hook calls it with the frame's unscaled time.
    void Advance(double seconds);

private:
    friend class AudioSource;
    void Begin(AudioPlayback& p);
    void End(AudioPlayback& p);
    void Seek(AudioPlayback& p);
    void ReleaseVoice(AudioPlayback& p);
    void StopSource(AudioSource& s);
    void SilenceSource(AudioSource& s);
    void StartOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale);

    bool Held(const AudioPlayback& p) const;
    void PlaceListener();
    void Measure(AudioPlayback& p) const;
    VoiceParams Params(const AudioPlayback& p) const;
    void AssignVoices();
    void RenderSpan(double seconds);
    void AdvancePlaybacks(double seconds);
    void DestroyFinishedTemporaries();

    std::unique_ptr<AudioDevice> device_;  // first: outlives the clips the members below hold
    std::vector<AudioPlayback*> live_;
    std::vector<AudioPlayback*> candidates_;
    std::vector<int32_t> freeVoices_;
    std::vector<std::unique_ptr<AudioPlayback>> oneShotPool_;
    std::vector<AudioPlayback*> freeOneShots_;
    std::vector<AudioListener*> listeners_;
    std::vector<Handle<GameObject>> toDestroy_;
    std::vector<int16_t> block_;
    size_t blockFrames_ = 0;
    std::function<void(std::span<const int16_t>)> hook_;
    double dsp_ = 0;
    int64_t renderedFrames_ = 0;
    uint64_t order_ = 0;
    Vector3 listenerPosition_;
    Quaternion listenerInverse_ = Quaternion::Identity();
    bool appPaused_ = false;
};

}  // namespace engine

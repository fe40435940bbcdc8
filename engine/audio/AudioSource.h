#pragma once
// Plays clips on its object: 2-D, 3-D (attenuated and panned from the listener) or a blend.
// Settings are copied with the component; playback state and voices are not.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/audio/AudioRolloffMode.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource&) = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // Another clip stops the source and rewinds it.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const { return volume_; }
    void SetVolume(float v);  // clamped to [0, 1]
    float Pitch() const { return pitch_; }
    void SetPitch(float p);   // clamped to [0, 3]; playing backwards is not supported
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    // 0 plays unpositioned (2-D), 1 fully positioned and attenuated (3-D).
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float b);
    float MinDistance() const { return minDistance_; }
    void SetMinDistance(float d);
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d);
    AudioRolloffMode RolloffMode() const { return rolloffMode_; }
    void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
    bool IgnoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool v) { ignoreListenerPause_ = v; }
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { group_ = std::move(group); }

    // Playback position of the source's own clip; set before Play to start from there.
    float Time() const;
    void SetTime(float seconds);
    int32_t TimeSamples() const;
    void SetTimeSamples(int32_t samples);

    // Playing, scheduled to play, or sounding a one-shot; false while paused.
    bool IsPlaying() const;
    // Playing without a device voice because louder sounds took them all.
    bool IsVirtual() const;

    // From the start when already playing; otherwise from Time().
    void Play();
    // Plays after 'delay' seconds on the audio clock.
    void PlayDelayed(float delay);
    // Plays when AudioSettings::DspTime() reaches dspTime.
    void PlayScheduled(double dspTime);
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip over whatever the source plays, with its settings, until the clip ends.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

    // A temporary 3-D source at position, destroyed once the clip has played.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume = 1.0f);

private:
    friend class AudioModule;
    bool Startable(const char* what) const;
    void Schedule(AudioPlayback::State state, double startDsp);

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool ignoreListenerPause_ = false;

    // Run-time state, owned by the audio module; a copy starts silent.
    struct Runtime {
        AudioPlayback main;
        int32_t oneShots = 0;
        bool inPlay = false;
        bool paused = false;
        bool temporary = false;  // made by PlayClipAtPoint, destroyed when done
    };
    NotCopied<Runtime> runtime_;
};

}  // namespace engine

#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSettings.h"
#include "engine/object/Engine.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
float Clamped(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }
}  // namespace

AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o), clip_(o.clip_), group_(o.group_), volume_(o.volume_), pitch_(o.pitch_),
      spatialBlend_(o.spatialBlend_), minDistance_(o.minDistance_), maxDistance_(o.maxDistance_),
      rolloffMode_(o.rolloffMode_), loop_(o.loop_), mute_(o.mute_), playOnAwake_(o.playOnAwake_),
      ignoreListenerPause_(o.ignoreListenerPause_) {}

AudioSource::~AudioSource() {
    if (main_.index >= 0 || oneShots_ > 0)
        if (AudioModule* m = AudioModule::Current()) m->StopSource(*this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (AudioModule* m = AudioModule::Current(); m && main_.index >= 0) m->End(main_);
    main_.position = 0;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) { volume_ = Clamped(v, 0.0f, 1.0f); }
void AudioSource::SetPitch(float p) { pitch_ = Clamped(p, 0.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = Clamped(b, 0.0f, 1.0f); }
void AudioSource::SetMinDistance(float d) { minDistance_ = Clamped(d, 0.0f, INFINITY); }
void AudioSource::SetMaxDistance(float d) { maxDistance_ = Clamped(d, 0.0f, INFINITY); }

float AudioSource::Time() const { return clip_ ? float(main_.position / double(clip_->Frequency())) : 0.0f; }

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    SetTimeSamples(int32_t(std::floor(double(Clamped(seconds, 0.0f, INFINITY)) * clip_->Frequency())));
}

int32_t AudioSource::TimeSamples() const { return clip_ ? int32_t(main_.position) : 0; }

void AudioSource::SetTimeSamples(int32_t samples) {
    if (!clip_) return;
    main_.position = double(std::clamp(samples, 0, clip_->Samples() - 1));
    if (AudioModule* m = AudioModule::Current()) m->Seek(main_);
}

bool AudioSource::IsPlaying() const {
    return !paused_ && (main_.state != AudioPlayback::State::Stopped || oneShots_ > 0);
}

bool AudioSource::IsVirtual() const {
    return !paused_ && main_.state == AudioPlayback::State::Playing && main_.culled;
}

bool AudioSource::Startable(const char* what) const {
    if (!inPlay_) {
        Log::Warningf("{}: can not play a disabled audio source ({})", what, ToString());
        return false;
    }
    if (!AudioModule::Current()) {
        Log::Warningf("{}: no audio module is running ({})", what, ToString());
        return false;
    }
    return true;
}

void AudioSource::Schedule(AudioPlayback::State state, double startDsp) {
    AudioModule* m = AudioModule::Current();
    paused_ = false;
    if (!clip_) {
        if (main_.index >= 0) m->End(main_);
        return;
    }
    // A playing source starts over; a stopped one starts from where Time() was set.
    const double from = main_.state == AudioPlayback::State::Stopped ? main_.position : 0.0;
    main_.source = this;
    main_.clip = clip_;
    main_.position = from;
    main_.startDsp = startDsp;
    main_.volumeScale = 1.0f;
    main_.state = state;
    m->Begin(main_);
}

void AudioSource::Play() {
    if (Startable("AudioSource.Play")) Schedule(AudioPlayback::State::Playing, 0.0);
}

void AudioSource::PlayDelayed(float delay) {
    if (Startable("AudioSource.PlayDelayed"))
        Schedule(AudioPlayback::State::Scheduled, AudioSettings::DspTime() + double(Clamped(delay, 0.0f, INFINITY)));
}

void AudioSource::PlayScheduled(double dspTime) {
    if (Startable("AudioSource.PlayScheduled")) Schedule(AudioPlayback::State::Scheduled, dspTime);
}

void AudioSource::Stop() {
    if (AudioModule* m = AudioModule::Current()) m->StopSource(*this);
}

void AudioSource::Pause() {
    if (!IsPlaying()) return;
    paused_ = true;
    // Silent at once; the voices go to other sounds until UnPause.
    if (AudioModule* m = AudioModule::Current()) m->SilenceSource(*this);
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Warningf("AudioSource.PlayOneShot was called with a null AudioClip ({})", ToString());
        return;
    }
    if (Startable("AudioSource.PlayOneShot"))
        AudioModule::Current()->StartOneShot(*this, clip, std::max(volumeScale, 0.0f));
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume) {
    if (!clip) {
        Log::Warning("AudioSource.PlayClipAtPoint was called with a null AudioClip");
        return;
    }
    Engine* engine = Engine::Current();
    if (!engine || !AudioModule::Current()) {
        Log::Warning("AudioSource.PlayClipAtPoint: no audio module is running");
        return;
    }
    GameObject* go = GameObject::Create("One shot audio");
    go->GetTransform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetSpatialBlend(1.0f);
    source->SetVolume(volume);
    source->temporary_ = true;
    source->Play();
    if (!source->IsPlaying()) engine->Destroy(go);
}

}  // namespace engine

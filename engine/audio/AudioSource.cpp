/*
 * Keeps a source's settings in range and turns its play, pause and seek calls into changes of one
 * runtime record that the audio module shares. Play, PlayDelayed and PlayScheduled pass Startable,
 * which demands a source in play and a live module, then meet in Schedule, which fills the main
 * playback and hands it to the module's Begin. One-shots go straight to the module, and this code
 * only reads their count. PlayClipAtPoint builds a throwaway object around an ordinary source.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSettings.h"
#include "engine/object/Engine.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// NaN becomes the lower bound, because std::clamp would let it through.
float Clamped(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }
}  // namespace

AudioSource::~AudioSource() {
    // The module's live list holds plain pointers to playbacks, so a main playback still listed
    // there (index >= 0) must be withdrawn before its memory goes.
    if (runtime_.main.index >= 0 || runtime_.oneShots > 0)
        if (AudioModule* m = AudioModule::Current()) m->StopSource(*this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again neither interrupts nor rewinds it.
    if (clip == clip_) return;
    if (AudioModule* m = AudioModule::Current(); m && runtime_.main.index >= 0) m->End(runtime_.main);
    runtime_.main.position = 0;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) { volume_ = Clamped(v, 0.0f, 1.0f); }
void AudioSource::SetPitch(float p) { pitch_ = Clamped(p, 0.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = Clamped(b, 0.0f, 1.0f); }
void AudioSource::SetMinDistance(float d) { minDistance_ = Clamped(d, 0.0f, INFINITY); }
void AudioSource::SetMaxDistance(float d) { maxDistance_ = Clamped(d, 0.0f, INFINITY); }

float AudioSource::Time() const { return clip_ ? float(runtime_.main.position / double(clip_->Frequency())) : 0.0f; }

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    // Rounds down to a whole frame: 0.00005 s at 48000 Hz is 2.4, so frame 2.
    SetTimeSamples(int32_t(std::floor(double(Clamped(seconds, 0.0f, INFINITY)) * clip_->Frequency())));
}

int32_t AudioSource::TimeSamples() const { return clip_ ? int32_t(runtime_.main.position) : 0; }

void AudioSource::SetTimeSamples(int32_t samples) {
    if (!clip_) return;
    // The last position is Samples() - 1, so on a 100-frame clip a request for 250 lands on 99.
    runtime_.main.position = double(std::clamp(samples, 0, clip_->Samples() - 1));
    if (AudioModule* m = AudioModule::Current()) m->Seek(runtime_.main);
}

bool AudioSource::IsPlaying() const {
    return !runtime_.paused && (runtime_.main.state != AudioPlayback::State::Stopped || runtime_.oneShots > 0);
}

bool AudioSource::IsVirtual() const {
    return !runtime_.paused && runtime_.main.state == AudioPlayback::State::Playing && runtime_.main.culled;
}

bool AudioSource::Startable(const char* what) const {
    if (!runtime_.inPlay) {
        Log::Warningf("{}: can not play a disabled audio source ({})", what, ToString());
        return false;
    }
    if (!AudioModule::Current()) {
        Log::Warningf("{}: no audio module is running ({})", what, ToString());
        return false;
    }
    return true;
}

// Callers must have passed Startable, since the module pointer is used unchecked. Without a clip
// this still clears a pause and ends whatever the main playback was doing.
void AudioSource::Schedule(AudioPlayback::State state, double startDsp) {
    AudioModule* m = AudioModule::Current();
    runtime_.paused = false;
    if (!clip_) {
        if (runtime_.main.index >= 0) m->End(runtime_.main);
        return;
    }
    // A playing source starts over; a stopped one starts from where Time() was set.
    const double from = runtime_.main.state == AudioPlayback::State::Stopped ? runtime_.main.position : 0.0;
    // The start position above has to be read before the state is overwritten below; afterwards
    // the playback would never look Stopped and would always start at 0.
    runtime_.main.source = this;
    runtime_.main.clip = clip_;
    runtime_.main.position = from;
    runtime_.main.startDsp = startDsp;
    runtime_.main.volumeScale = 1.0f;
    runtime_.main.state = state;
    m->Begin(runtime_.main);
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
    // A silent source can not be paused, and a second Pause does nothing.
    if (!IsPlaying()) return;
    runtime_.paused = true;
    // Silent at once; the voices go to other sounds until UnPause.
    if (AudioModule* m = AudioModule::Current()) m->SilenceSource(*this);
}

// Only clears the flag; no voice is claimed here, that is left to the module.
void AudioSource::UnPause() { runtime_.paused = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Warningf("AudioSource.PlayOneShot was called with a null AudioClip ({})", ToString());
        return;
    }
    // A negative scale becomes 0, while one above 1 is passed on as it is.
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
    source->runtime_.temporary = true;
    source->Play();
    // If Play was refused, no clip will end to trigger the clean-up of the temporary object, so it
    // is destroyed at once.
    if (!source->IsPlaying()) engine->Destroy(go);
}

}  // namespace engine

/*
 * Runs sound playback frame by frame and shares a limited set of device voices among the playing
 * sounds. Main playbacks and pooled one-shots sit together in live_, where each knows its own
 * index. At the end of a frame Advance places the listener, gives voices to the loudest sounds,
 * renders if the device needs it, and moves positions on by the same span, splitting the frame at
 * scheduled starts. A sound's position is kept here rather than on the device, so it can lose its
 * voice and rejoin at the right place.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioRolloffMode.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Engine.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// The most recently built module; the destructor clears it only if it still points to itself.
AudioModule* g_current = nullptr;
// Output for a frame of up to this long renders without growing the block.
constexpr double kBlockSeconds = 0.5;
// Slack in seconds for comparing start times with the clock, which gathers rounding error as spans
// are added.
constexpr double kDspEpsilon = 1e-9;

// Orders candidates for voices, loudest first. The start number is the final tie-break and differs
// between playbacks, so the order is strict, as nth_element requires.
bool Louder(const AudioPlayback* a, const AudioPlayback* b) {
    if (a->gain != b->gain) return a->gain > b->gain;
    // Equal loudness: a sound keeps its voice, then the earlier start wins.
    const bool av = a->voice >= 0, bv = b->voice >= 0;
    if (av != bv) return av;
    return a->order < b->order;
}
}  // namespace

AudioModule::AudioModule(bool headless) : AudioModule(headless ? AudioDeviceKind::Loopback : AudioDeviceKind::System) {}

AudioModule::AudioModule(AudioDeviceKind kind) : AudioModule(CreateAudioDevice(kind)) {}

AudioModule::AudioModule(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    if (!device_) device_ = CreateAudioDevice(AudioDeviceKind::Null);
    const int32_t voices = std::min(device_->VoiceCount(), AudioDevice::kMaxVoices);
    // Pushed in reverse because voices are taken from the back, so voice 0 is handed out first.
    for (int32_t v = voices - 1; v >= 0; --v) freeVoices_.push_back(v);
    live_.reserve(512);
    candidates_.reserve(512);
    oneShotPool_.reserve(128);
    freeOneShots_.reserve(128);
    listeners_.reserve(8);
    toDestroy_.reserve(64);
    // Two values per stereo frame: at 48000 Hz this is 24000 frames, or 48000 values.
    block_.resize(size_t(std::ceil(kBlockSeconds * device_->SampleRate())) * 2);
    // These settings are static and would otherwise carry over from an earlier module.
    AudioListener::SetVolume(1.0f);
    AudioListener::SetPause(false);
    g_current = this;
    if (!device_->RendersOnDemand())
        Log::Infof("Audio: {} at {} Hz, {} voices", device_->DeviceName(), device_->SampleRate(), voices);
}

AudioModule::~AudioModule() {
    // Sources outliving the module must not point into it.
    for (AudioPlayback* p : live_) {
        // Ends playbacks by hand because End would reorder live_ during this loop. The device is a
        // member, so it still exists here.
        ReleaseVoice(*p);
        p->index = -1;
        p->state = AudioPlayback::State::Stopped;
        p->clip.reset();
        if (p->oneShot && p->source) p->source->runtime_.oneShots = 0;
    }
    live_.clear();
    if (g_current == this) g_current = nullptr;
}

AudioModule* AudioModule::Current() { return g_current; }

// ---------------------------------------------------------------- engine notices

void AudioModule::OnPhase(FramePhase phase) {
    if (phase != FramePhase::EndOfFrame) return;
    Engine* engine = Engine::Current();
    // Uses unscaled time, so slowing or stopping game time does not slow sounds. Without an engine
    // the frame has zero length.
    Advance(engine ? engine->TimeData().unscaledDeltaTime : 0.0);
}

void AudioModule::OnComponentActivated(Component& component) {
    if (auto* s = dynamic_cast<AudioSource*>(&component)) {
        s->runtime_.inPlay = true;
        if (s->playOnAwake_ && s->clip_) s->Play();
    } else if (auto* l = dynamic_cast<AudioListener*>(&component)) {
        // A listener reported twice is kept once. The newest goes to the back of the list.
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) return;
        listeners_.push_back(l);
        if (listeners_.size() > 1)
            Log::Warningf("There are {} audio listeners in play; {} is the one heard", listeners_.size(),
                          l->ToString());
    }
}

void AudioModule::OnComponentDeactivated(Component& component) {
    if (auto* s = dynamic_cast<AudioSource*>(&component)) {
        StopSource(*s);
        s->runtime_.inPlay = false;
    } else if (auto* l = dynamic_cast<AudioListener*>(&component)) {
        std::erase(listeners_, l);
    }
}

// Repeating the work after an earlier deactivation does no harm: the source is already stopped and
// the listener already removed.
void AudioModule::OnComponentDestroyed(Component& component) { OnComponentDeactivated(component); }

void AudioModule::OnApplicationPause(bool paused) { appPaused_ = paused; }

// ---------------------------------------------------------------- playbacks

void AudioModule::Begin(AudioPlayback& p) {
    // Restarting a live playback keeps its slot in live_ but gives up its voice and takes a new
    // start number. A voice is assigned later by AssignVoices.
    ReleaseVoice(p);
    if (p.index < 0) {
        p.index = int32_t(live_.size());
        live_.push_back(&p);
    }
    p.order = ++order_;
    p.culled = false;
}

void AudioModule::End(AudioPlayback& p) {
    ReleaseVoice(p);
    if (p.index >= 0) {
        // Fills the gap with the last entry: ending B in A, B, C, D leaves A, D, C, and D's index
        // becomes 1. The index of p is cleared last because p may itself be that last entry.
        AudioPlayback* last = live_.back();
        live_[size_t(p.index)] = last;
        last->index = p.index;
        live_.pop_back();
        p.index = -1;
    }
    p.state = AudioPlayback::State::Stopped;
    p.position = 0;
    p.culled = false;
    p.clip.reset();
    // Read before the one-shot branch clears the link, since the source's count and the check
    // below still need it.
    AudioSource* s = p.source;
    if (p.oneShot) {
        p.source = nullptr;
        freeOneShots_.push_back(&p);
        if (s) s->runtime_.oneShots -= 1;
    }
    // A temporary source is finished only when its main playback and its last one-shot have both
    // ended. The object is queued, not destroyed here, because callers may be walking live_.
    if (s && s->runtime_.temporary && s->runtime_.main.state == AudioPlayback::State::Stopped && s->runtime_.oneShots == 0)
        toDestroy_.push_back(s->GetGameObject()->GetHandle());
}

void AudioModule::Seek(AudioPlayback& p) {
    // Without a voice nothing needs telling: the stored position is passed on when a voice starts.
    if (p.voice >= 0) device_->SeekVoice(p.voice, p.position);
}

void AudioModule::ReleaseVoice(AudioPlayback& p) {
    if (p.voice < 0) return;
    device_->StopVoice(p.voice);
    freeVoices_.push_back(p.voice);
    p.voice = -1;
}

void AudioModule::StopSource(AudioSource& s) {
    s.runtime_.paused = false;
    if (s.runtime_.main.state != AudioPlayback::State::Stopped || s.runtime_.main.index >= 0) End(s.runtime_.main);
    // Walking backwards suits End's swap-remove, and the loop stops as soon as the source's
    // one-shot count reaches zero.
    for (size_t i = live_.size(); i-- > 0 && s.runtime_.oneShots > 0;)
        if (live_[i]->oneShot && live_[i]->source == &s) End(*live_[i]);
    s.runtime_.main.position = 0;
}

void AudioModule::SilenceSource(AudioSource& s) {
    // Takes the voices without ending the playbacks; those still playing can win one again at the
    // next AssignVoices.
    for (AudioPlayback* p : live_)
        if (p->source == &s) ReleaseVoice(*p);
}

void AudioModule::StartOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    AudioPlayback* p = nullptr;
    if (!freeOneShots_.empty()) {
        p = freeOneShots_.back();
        freeOneShots_.pop_back();
    } else {
        // The pool holds pointers, so growing it does not move playbacks that live_ already refers
        // to.
        oneShotPool_.push_back(std::make_unique<AudioPlayback>());
        p = oneShotPool_.back().get();
        p->oneShot = true;
    }
    p->source = &s;
    p->clip = clip;
    p->position = 0;
    p->volumeScale = volumeScale;
    p->state = AudioPlayback::State::Playing;
    s.runtime_.oneShots += 1;
    Begin(*p);
}

// ---------------------------------------------------------------- the frame

bool AudioModule::Held(const AudioPlayback& p) const {
    const AudioSource& s = *p.source;
    // A held playback gets no voice and its position stands still, so it later resumes where it
    // stopped.
    return appPaused_ || s.runtime_.paused || (AudioListener::Pause() && !s.ignoreListenerPause_);
}

void AudioModule::PlaceListener() {
    // Without an active listener, sounds are heard from the world origin with no rotation.
    listenerPosition_ = Vector3::Zero();
    listenerInverse_ = Quaternion::Identity();
    if (const AudioListener* l = ActiveListener()) {
        const Transform* t = l->GetTransform();
        listenerPosition_ = t->Position();
        listenerInverse_ = Quaternion::Inverse(t->Rotation());
    }
}

// Works out the gain and direction that AssignVoices compares and Params passes to the device.
void AudioModule::Measure(AudioPlayback& p) const {
    const AudioSource& s = *p.source;
    float gain = s.mute_ ? 0.0f : s.volume_ * p.volumeScale * AudioListener::Volume();
    if (s.group_) gain *= s.group_->EffectiveVolume();
    p.direction = Vector3::Zero();
    const float blend = s.spatialBlend_;
    if (blend > 0) {
        // Undoing the listener's rotation puts the offset in listener space, as the device
        // expects.
        const Vector3 rel = listenerInverse_ * (s.GetTransform()->Position() - listenerPosition_);
        const float distance = rel.Magnitude();
        const float attenuation = AudioRolloff(s.rolloffMode_, distance, s.minDistance_, s.maxDistance_);
        // Blends between no attenuation and full attenuation: an attenuation of 0.2 at blend 0.5
        // gives a factor of 0.6.
        gain *= 1.0f + (attenuation - 1.0f) * blend;
        // A sound almost on the listener has no usable direction, so it stays at zero, which plays
        // centred.
        if (distance > 1e-4f) {
            const Vector3 toward = rel / distance;
            // Part-way blends pan between straight ahead (centred) and the true direction.
            p.direction = blend >= 1.0f ? toward : Vector3::Lerp(Vector3::Forward(), toward, blend).Normalized();
        }
    }
    p.gain = gain;
}

VoiceParams AudioModule::Params(const AudioPlayback& p) const {
    VoiceParams v;
    v.gain = p.gain;
    v.pitch = p.source->pitch_;
    // A one-shot plays once even when its source is set to loop.
    v.loop = !p.oneShot && p.source->loop_;
    v.direction = p.direction;
    return v;
}

void AudioModule::AssignVoices() {
    candidates_.clear();
    for (AudioPlayback* p : live_) {
        if (p->state != AudioPlayback::State::Playing || Held(*p)) {
            // Gives the voice back before voices are shared out below, so another sound can use it
            // in this pass.
            ReleaseVoice(*p);
            continue;
        }
        Measure(*p);
        candidates_.push_back(p);
    }
    const size_t capacity = size_t(std::min(device_->VoiceCount(), AudioDevice::kMaxVoices));
    const size_t voiced = std::min(capacity, candidates_.size());
    if (candidates_.size() > capacity) {
        // Only the split matters, not the full order: with 40 candidates and 32 voices, the 32
        // loudest come first and the other 8 are culled.
        std::nth_element(candidates_.begin(), candidates_.begin() + std::ptrdiff_t(capacity), candidates_.end(),
                         Louder);
        for (size_t k = capacity; k < candidates_.size(); ++k) {
            // Losers give up their voices before the winners' loop, which needs them in the free
            // list. A culled sound stays in live_ and its position keeps moving.
            ReleaseVoice(*candidates_[k]);
            candidates_[k]->culled = true;
        }
    }
    for (size_t k = 0; k < voiced; ++k) {
        AudioPlayback& p = *candidates_[k];
        p.culled = false;
        const VoiceParams params = Params(p);
        if (p.voice >= 0) {
            // Skips the device call when nothing has changed since the last update.
            if (params == p.applied) continue;
            device_->UpdateVoice(p.voice, params);
        } else if (!freeVoices_.empty()) {
            p.voice = freeVoices_.back();
            freeVoices_.pop_back();
            // Starts from the tracked position, so a sound that was culled or held comes in where
            // it should be by now.
            device_->StartVoice(p.voice, *p.clip, p.position, params);
        }
        p.applied = params;
    }
}

void AudioModule::RenderSpan(double seconds) {
    if (!device_->RendersOnDemand() || seconds <= 0) return;
    // Rounds the running clock rather than each span, so errors do not add up. At 22050 Hz, two
    // spans of 0.01 s from zero give 221 and then 220 frames, 441 in total.
    const int64_t target = std::llround((dsp_ + seconds) * device_->SampleRate());
    const int64_t frames = target - renderedFrames_;
    if (frames <= 0) return;
    const size_t needed = (blockFrames_ + size_t(frames)) * 2;
    if (needed > block_.size()) block_.resize(needed);  // only for frames longer than kBlockSeconds
    // Appends after the frames of earlier spans, so a split frame still forms one continuous
    // block.
    device_->Render(block_.data() + blockFrames_ * 2, int32_t(frames));
    blockFrames_ += size_t(frames);
    renderedFrames_ = target;
}

void AudioModule::AdvancePlaybacks(double seconds) {
    // Backwards, so that End's swap-remove only moves entries already visited.
    for (size_t i = live_.size(); i-- > 0;) {
        AudioPlayback& p = *live_[i];
        if (p.state != AudioPlayback::State::Playing || Held(p)) continue;
        const AudioClip& clip = *p.clip;
        // Positions count clip frames, not output frames: 0.5 s at pitch 2 moves a 44100 Hz clip
        // on by 44100.
        p.position += seconds * double(p.source->pitch_) * double(clip.Frequency());
        const double length = double(clip.Samples());
        if (p.position < length) continue;
        if (!p.oneShot && p.source->loop_) {
            // Keeps the overshoot so loops stay in time: position 1010 in a clip of 1000 frames
            // becomes 10.
            p.position = std::fmod(p.position, length);
        } else {
            End(p);
        }
    }
}

void AudioModule::Advance(double seconds) {
    // Turns negative and NaN times into an empty frame, which still updates voices and starts due
    // sounds.
    if (!(seconds > 0)) seconds = 0;
    blockFrames_ = 0;
    PlaceListener();
    double remaining = seconds;
    for (;;) {
        // Scheduled starts split the frame, so that each begins on its own sample.
        AudioPlayback* next = nullptr;
        for (AudioPlayback* p : live_)
            if (p->state == AudioPlayback::State::Scheduled && (!next || p->startDsp < next->startDsp)) next = p;
        // The slack lets a start that falls on the frame's end count as due in this frame.
        const bool due = next && next->startDsp < dsp_ + remaining + kDspEpsilon;
        // A start 0.005 s into a 0.02 s frame gives spans of 0.005 and 0.015. A start already in
        // the past gives a span of zero and begins at once.
        const double span = due ? std::clamp(next->startDsp - dsp_, 0.0, remaining) : remaining;
        // Voices are settled before the span is rendered and positions move after it, so a new
        // voice starts at the position where the span begins.
        AssignVoices();
        RenderSpan(span);
        AdvancePlaybacks(span);
        dsp_ += span;
        remaining -= span;
        if (!due) break;
        // Set directly, without testing the time again, so each pass starts at least one scheduled
        // sound and the loop must end.
        next->state = AudioPlayback::State::Playing;
        next->order = ++order_;
        for (AudioPlayback* p : live_)
            if (p->state == AudioPlayback::State::Scheduled && p->startDsp <= dsp_ + kDspEpsilon) {
                // Other sounds due at the same moment start together here, with later numbers than
                // the first one.
                p->state = AudioPlayback::State::Playing;
                p->order = ++order_;
            }
        if (remaining <= 0) {
            AssignVoices();  // started at the frame's end: sound from the next frame's first sample
            break;
        }
    }
    // Runs once per frame after all spans, so the hook gets the whole block.
    if (hook_) hook_(LastRenderedBlock());
    // Comes last, when nothing here is walking live_ any more, since destroying an object can stop
    // its source.
    DestroyFinishedTemporaries();
}

void AudioModule::DestroyFinishedTemporaries() {
    if (toDestroy_.empty()) return;
    Engine* engine = Engine::Current();
    // By index: a destroy can queue more while this runs.
    for (size_t i = 0; i < toDestroy_.size(); ++i)
        if (GameObject* go = toDestroy_[i].Get(); go && engine) engine->Destroy(go);
    toDestroy_.clear();
}

}  // namespace engine

/*
 * Plays clips through OpenAL, on the system output or on a loopback device that renders into the
 * caller's memory. Open builds the device, the context and a pool of sources indexed by voice
 * number. StartVoice asks BufferFor for the clip's buffer, shared by the voices playing that clip
 * and filled on first use or after the samples change, and attaches it to the voice's source.
 * voiceClips_ records the clip each voice holds and the clip's binding counts its users;
 * StartVoice and StopVoice change both together, because a buffer is refilled only at zero users.
 */
#include "engine/audio/OpenAlDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <al.h>
#include <alc.h>
#include <alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(bool loopback) {
    // A loopback device needs no back end; naming one keeps OpenAL from probing sound
    // servers (slow, noisy on stderr) on machines without them. A user's choice wins.
    if (loopback) setenv("ALSOFT_DRIVERS", "null", 0);

    std::unique_ptr<OpenAlDevice> self(new OpenAlDevice());
    self->loopback_ = loopback;
    ALCdevice* device = nullptr;
    std::vector<ALCint> attrs;
    if (loopback) {
        device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!device) {
            Log::Error("Audio: OpenAL loopback device could not be opened");
            return nullptr;
        }
        if (!alcIsRenderFormatSupportedSOFT(device, kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
            Log::Error("Audio: OpenAL loopback does not render stereo 16-bit 48 kHz");
            alcCloseDevice(device);
            return nullptr;
        }
        // No HRTF and no limiter: the output is a plain, repeatable mix.
        attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                 ALC_FREQUENCY, kLoopbackRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE};
        self->name_ = "OpenAL loopback";
    } else {
        device = alcOpenDevice(nullptr);
        if (!device) return nullptr;  // the caller falls back and says so
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        self->name_ = name ? name : "OpenAL";
    }
    // OpenAL reads the attribute list up to a zero, so the terminator is needed even when nothing
    // else was added.
    attrs.push_back(0);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Errorf("Audio: OpenAL context could not be made on '{}'", self->name_);
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // Once both pointers are stored the destructor does the cleaning up, so the later failure exit
    // just returns; the exits above had to close the device by hand.
    self->device_ = device;
    self->context_ = context;
    ALCint rate = kLoopbackRate;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    // A system device may run at its own rate, so the real one is asked for; kLoopbackRate stands
    // in if no positive value comes back.
    self->sampleRate_ = rate > 0 ? rate : kLoopbackRate;
    self->floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;

    // The engine computes attenuation and listener-relative directions itself, so OpenAL
    // only pans: no distance model, no Doppler, every source relative to a fixed listener.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    // Drops any pending error, so the first check in the loop below sees only the result of
    // alGenSources.
    alGetError();
    self->sources_.resize(kMaxVoices);
    ALsizei made = 0;
    for (; made < kMaxVoices; ++made) {
        alGenSources(1, &self->sources_[size_t(made)]);
        if (alGetError() != AL_NO_ERROR) break;
        const ALuint s = self->sources_[size_t(made)];
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    }
    // A partial pool is accepted: if the 41st source is refused, both tables get 40 slots, for
    // voices 0 to 39.
    self->sources_.resize(size_t(made));
    self->voiceClips_.assign(size_t(made), nullptr);
    self->buffers_.reserve(256);
    if (made == 0) {
        Log::Errorf("Audio: OpenAL gave no sources on '{}'", self->name_);
        return nullptr;
    }
    if (made < kMaxVoices) Log::Warningf("Audio: OpenAL gave only {} voices on '{}'", made, self->name_);
    return self;
}

OpenAlDevice::~OpenAlDevice() {
    // Open also destroys objects that failed before getting a context; those own nothing to
    // release.
    if (!context_) return;
    // The AL calls below act on the current context, so this device's own must be made current
    // first.
    alcMakeContextCurrent(Ctx(context_));
    for (ALuint s : sources_) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!sources_.empty()) alDeleteSources(ALsizei(sources_.size()), sources_.data());
    if (!buffers_.empty()) alDeleteBuffers(ALsizei(buffers_.size()), buffers_.data());
    // A context should not be current when it is destroyed, and the device can close only after
    // its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
    alcCloseDevice(Dev(device_));
}

// Returns 0 when no buffer can be made or filled, which StartVoice takes as a reason to leave the
// voice idle.
uint32_t OpenAlDevice::BufferFor(const AudioClip& clip) {
    AudioClip::DeviceBinding& b = clip.Binding();
    if (b.device != Serial()) {
        // A clip is bound to one device at a time, so a binding left by another device is given up
        // before this one makes its own.
        AudioDevice::ReleaseClip(clip);
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            Log::Errorf("Audio: no OpenAL buffer for clip '{}'", clip.Name());
            return 0;
        }
        buffers_.push_back(buffer);
        b = {Serial(), buffer, 0, 0};
    }
    // A buffer cannot be refilled while voices play it; they keep the data they began with.
    if (b.version != clip.DataVersion() && b.users == 0) {
        const std::span<const float> data = clip.Data();
        alGetError();
        if (floatBuffers_) {
            alBufferData(b.buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
                         data.data(), ALsizei(data.size_bytes()), clip.Frequency());
        } else {
            // Without float support the samples are limited to [-1, 1] first, so they fit 16 bits:
            // 0.5 becomes 16384, and both 1.0 and 1.7 become 32767.
            std::vector<int16_t> pcm(data.size());
            for (size_t i = 0; i < data.size(); ++i)
                pcm[i] = int16_t(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(b.buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                         ALsizei(pcm.size() * sizeof(int16_t)), clip.Frequency());
        }
        if (alGetError() != AL_NO_ERROR) {
            Log::Errorf("Audio: OpenAL refused the data of clip '{}'", clip.Name());
            return 0;
        }
        // Recorded only after OpenAL took the data, so a refused upload is tried again at the next
        // call.
        b.version = clip.DataVersion();
    }
    return b.buffer;
}

void OpenAlDevice::FreeClipBuffer(const AudioClip& clip) {
    const AudioClip::DeviceBinding& b = clip.Binding();
    if (b.buffer == 0) return;
    // A voice still holding it is stopped first, or OpenAL refuses the delete.
    for (size_t v = 0; v < sources_.size(); ++v)
        if (voiceClips_[v] == &clip) StopVoice(int32_t(v));
    alDeleteBuffers(1, &b.buffer);
    // The name must leave the list too, or the destructor would delete it a second time.
    std::erase(buffers_, b.buffer);
}

void OpenAlDevice::Apply(uint32_t source, const VoiceParams& p) {
    // OpenAL rejects a negative gain, so zero is the floor.
    alSourcef(source, AL_GAIN, std::max(p.gain, 0.0f));
    alSourcef(source, AL_PITCH, std::max(p.pitch, 0.0f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Engine space is left-handed with z forward; OpenAL looks down -z.
    alSource3f(source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
}

void OpenAlDevice::StartVoice(int32_t voice, const AudioClip& clip, double offsetFrames, const VoiceParams& params) {
    if (!Valid(voice)) return;
    // Stopping first drops this voice's hold on its old clip. If the same clip restarts with
    // changed samples and no other voice uses it, BufferFor can then refill the buffer.
    StopVoice(voice);
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) return;
    const ALuint s = sources_[size_t(voice)];
    alSourcei(s, AL_BUFFER, ALint(buffer));
    Apply(s, params);
    // Set after the buffer is attached and before playing, so the sound begins there; on a
    // 1000-frame clip an offset of 1500 becomes 999.
    alSourcef(s, AL_SAMPLE_OFFSET, float(std::clamp(offsetFrames, 0.0, double(clip.Samples() - 1))));
    alSourcePlay(s);
    voiceClips_[size_t(voice)] = &clip;
    clip.Binding().users += 1;
}

void OpenAlDevice::UpdateVoice(int32_t voice, const VoiceParams& params) {
    if (Valid(voice) && voiceClips_[size_t(voice)]) Apply(sources_[size_t(voice)], params);
}

void OpenAlDevice::SeekVoice(int32_t voice, double offsetFrames) {
    if (!Valid(voice) || !voiceClips_[size_t(voice)]) return;
    const double last = double(voiceClips_[size_t(voice)]->Samples() - 1);
    alSourcef(sources_[size_t(voice)], AL_SAMPLE_OFFSET, float(std::clamp(offsetFrames, 0.0, last)));
}

void OpenAlDevice::StopVoice(int32_t voice) {
    if (!Valid(voice)) return;
    const AudioClip*& clip = voiceClips_[size_t(voice)];
    // An idle voice leaves here, so the user count drops once per start however often a voice is
    // stopped.
    if (!clip) return;
    const ALuint s = sources_[size_t(voice)];
    alSourceStop(s);
    // OpenAL refuses a buffer change on a playing source, hence the stop first; detaching then
    // lets the buffer be refilled or deleted.
    alSourcei(s, AL_BUFFER, 0);
    clip->Binding().users -= 1;
    clip = nullptr;
}

void OpenAlDevice::Render(int16_t* out, int32_t frames) {
    if (frames <= 0) return;
    // Only a loopback device renders on request; a system device plays by itself, so its caller
    // gets silence.
    if (loopback_) alcRenderSamplesSOFT(Dev(device_), out, frames);
    else std::fill_n(out, size_t(frames) * 2, int16_t(0));
}

}  // namespace engine

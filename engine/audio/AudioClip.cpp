/*
 * Creates clips of interleaved float samples from WAV data, from generated tones or noise, or
 * empty for the caller to fill. The decoding and generating paths go through Create, which checks
 * the size, and then write the sample array directly. SetData and GetData copy ranges in and out
 * later, counting offsets in frames but lengths in single values. Failures are logged and reported
 * by a null pointer or false.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/math/Random.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
constexpr int32_t kMaxFrequency = 384000;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

// Sizes are widened before the multiplication so it cannot overflow 32 bits. The samples start as
// silence.
AudioClip::AudioClip(std::string name, int32_t samples, int32_t channels, int32_t frequency)
    : name_(std::move(name)), samples_(samples), channels_(channels), frequency_(frequency),
      data_(size_t(samples) * size_t(channels), 0.0f) {}

// Lets the device free its buffer while the clip's binding still exists.
AudioClip::~AudioClip() { AudioDevice::ReleaseClip(*this); }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int32_t lengthSamples, int32_t channels,
                                             int32_t frequency) {
    // Only mono and stereo are accepted, and an empty clip is refused, so a clip from here has at
    // least one frame.
    if (lengthSamples <= 0 || channels < 1 || channels > 2 || frequency <= 0 || frequency > kMaxFrequency) {
        Log::Errorf("AudioClip.Create '{}': bad size (lengthSamples {}, channels {}, frequency {})", name,
                    lengthSamples, channels, frequency);
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), lengthSamples, channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourceName) {
    auto bytes = Resources::LoadBytes(resourceName);
    if (!bytes) {
        Log::Errorf("AudioClip '{}' could not be loaded: no such resource", resourceName);
        return nullptr;
    }
    std::string name(resourceName);
    // Names the clip after the last path segment without its extension: "sfx/hit.wav" becomes
    // "hit". A name that is just ".wav" is kept.
    if (auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) name.resize(name.size() - 4);
    auto clip = FromWav(std::move(name), *bytes);
    if (!clip) Log::Errorf("AudioClip '{}' could not be loaded", resourceName);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> bytes) {
    std::string error;
    auto wav = WavFile::Decode(bytes, error);
    if (!wav) {
        Log::Errorf("AudioClip '{}': unreadable WAV data: {}", name, error);
        return nullptr;
    }
    auto clip = Create(std::move(name), wav->Frames(), wav->channels, wav->frequency);
    if (clip) {
        // Pads or cuts the decoded values to exactly frames times channels, the size the range
        // checks rely on.
        wav->samples.resize(clip->data_.size());
        clip->data_ = std::move(wav->samples);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Sine(std::string name, float toneHz, float seconds, float amplitude,
                                           int32_t frequency) {
    // The negated comparisons also reject NaN. A tone above half the sample rate cannot be
    // represented and is refused.
    if (!(toneHz > 0) || !(seconds > 0) || frequency <= 0 || toneHz * 2 > float(frequency)) {
        Log::Errorf("AudioClip.Sine '{}': bad tone {} Hz for {} s at {} Hz", name, toneHz, seconds, frequency);
        return nullptr;
    }
    // Whole cycles in whole samples: the period may not divide the rate, so round the
    // tone to the nearest one that fits the rounded length exactly.
    const double cycles = std::max(1.0, std::round(double(toneHz) * seconds));
    // For 440 Hz over 0.01 s at 44100 Hz, 4.4 cycles round to 4 and 400.9 frames to 401, giving a
    // tone of about 439.9 Hz.
    const int32_t frames = std::max<int32_t>(1, int32_t(std::lround(cycles * frequency / toneHz)));
    auto clip = Create(std::move(name), frames, 1, frequency);
    if (!clip) return nullptr;
    // Frame number "frames" would be back at phase zero, so a looped clip wraps without a jump.
    for (int32_t i = 0; i < frames; ++i)
        clip->data_[size_t(i)] = float(amplitude * std::sin(kTwoPi * cycles * double(i) / double(frames)));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Noise(std::string name, float seconds, uint32_t seed, float amplitude,
                                            float decaySeconds, int32_t frequency) {
    if (!(seconds > 0) || frequency <= 0) {
        Log::Errorf("AudioClip.Noise '{}': bad length {} s at {} Hz", name, seconds, frequency);
        return nullptr;
    }
    const int32_t frames = std::max<int32_t>(1, int32_t(std::lround(double(seconds) * frequency)));
    auto clip = Create(std::move(name), frames, 1, frequency);
    if (!clip) return nullptr;
    RandomStream random(seed);
    for (int32_t i = 0; i < frames; ++i) {
        float envelope = 1.0f;
        // The level falls to about 0.37 of its start after decaySeconds. A zero or negative decay
        // keeps it constant.
        if (decaySeconds > 0) envelope = float(std::exp(-double(i) / (double(decaySeconds) * frequency)));
        clip->data_[size_t(i)] = amplitude * envelope * random.Range(-1.0f, 1.0f);
    }
    return clip;
}

bool AudioClip::SetData(std::span<const float> data, int32_t offsetSamples) {
    // Converts frames to values: frame 10 of a stereo clip starts at value 20. A negative offset
    // is held at 0 here so the cast cannot wrap, and is refused below.
    const size_t start = size_t(std::max(offsetSamples, 0)) * size_t(channels_);
    // The start is checked before it is subtracted, so the remaining room cannot wrap below zero.
    if (offsetSamples < 0 || start > data_.size() || data.size() > data_.size() - start) {
        Log::Errorf("AudioClip.SetData '{}': {} values at frame {} do not fit {} frames of {} channels", name_,
                    data.size(), offsetSamples, samples_, channels_);
        return false;
    }
    std::copy(data.begin(), data.end(), data_.begin() + std::ptrdiff_t(start));
    // Rises only after a successful write; a refused call changes neither the samples nor the
    // version.
    ++version_;
    return true;
}

bool AudioClip::GetData(std::span<float> data, int32_t offsetSamples) const {
    // Uses the same limits as SetData: a range that does not fit copies nothing, rather than a
    // shortened part.
    const size_t start = size_t(std::max(offsetSamples, 0)) * size_t(channels_);
    if (offsetSamples < 0 || start > data_.size() || data.size() > data_.size() - start) {
        Log::Errorf("AudioClip.GetData '{}': {} values at frame {} do not fit {} frames of {} channels", name_,
                    data.size(), offsetSamples, samples_, channels_);
        return false;
    }
    std::copy_n(data_.begin() + std::ptrdiff_t(start), data.size(), data.begin());
    return true;
}

}  // namespace engine

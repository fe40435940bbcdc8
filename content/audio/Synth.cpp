/*
 * Shared tools for making sound effects from sample buffers. A generator mixes its parts into a
 * buffer, Finish levels that buffer in place and wraps it in a clip, and Register stores the clip
 * as 16-bit WAV bytes under a resource name. RegisterMissing runs the last steps for a list of
 * names, making only those not stored yet.
 */
#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/WavFile.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Resources.h"

namespace Content::Synth {

void Click(std::vector<float>& s, float at, float hz, float amp, engine::RandomStream& rng, int32_t rate) {
    const float r = float(rate);
    const size_t from = size_t(at * r);
    // After 50 ms the ringing tone is down to about 1.5% of its start, so the cut is barely heard.
    // A start past the buffer's end adds nothing.
    const size_t to = std::min(s.size(), from + size_t(0.05f * r));
    constexpr float kTwoPi = 2.0f * engine::Mathf::PI;
    for (size_t i = from; i < to; ++i) {
        const float t = float(i - from) / r;
        s[i] += amp * (0.6f * std::sin(kTwoPi * hz * t) * std::exp(-t / 0.012f) +
                       0.5f * rng.Range(-1.0f, 1.0f) * std::exp(-t / 0.002f));
    }
}

std::shared_ptr<engine::AudioClip> Finish(const std::string& name, std::vector<float>& s, float peak, int32_t rate, bool loop) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    // A silent buffer gets a gain of 0 instead of a division by zero.
    const float gain = top > 0 ? peak / top : 0.0f;
    const size_t fade = loop ? 0 : size_t(0.02f * float(rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t left = s.size() - 1 - i;
        // At 22050 Hz the fade covers 441 samples and the last one becomes exactly 0. For a loop,
        // fade is 0, so the division is never reached.
        s[i] *= gain * (left < fade ? float(left) / float(fade) : 1.0f);
    }
    auto clip = engine::AudioClip::Create(name, int32_t(s.size()), 1, rate);
    if (clip) clip->SetData(s, 0);
    return clip;
}

void Register(const std::string& name, const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    const std::vector<uint8_t> wav = engine::WavFile::Encode16(clip->Data(), clip->Channels(), clip->Frequency());
    // Registered resources are byte strings; the clip loader reads them as WAV files.
    engine::Resources::RegisterText(name, std::string(wav.begin(), wav.end()));
}

void RegisterMissing(std::span<const char* const> names,
                     std::shared_ptr<engine::AudioClip> (*make)(std::string_view name)) {
    for (const char* name : names)
        if (!engine::Resources::Exists(name)) Register(name, make(name));
}

}  // namespace Content::Synth

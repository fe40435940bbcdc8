#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/WavFile.h"
#include "engine/resources/Resources.h"

namespace Content::Synth {

std::shared_ptr<engine::AudioClip> Finish(const std::string& name, std::vector<float>& s, float peak, int32_t rate) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    const float gain = top > 0 ? peak / top : 0.0f;
    const size_t fade = size_t(0.02f * float(rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t left = s.size() - 1 - i;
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

}  // namespace Content::Synth

/*
 * Synthesises footsteps and splashes sample by sample from decaying tones and filtered noise.
 * Register passes each array index as the variant, which sets length, pitch or decay and seeds the
 * random stream, so a variant comes out the same on every run. Random draws happen in a fixed
 * order, and adding or moving one changes everything drawn after it.
 */
#include "content/audio/BodySounds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/audio/Synth.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace Content {

namespace {

constexpr float kRate = float(BodySounds::Rate);

using Synth::LowPass;

float Noise(engine::RandomStream& r) { return r.Range(-1.0f, 1.0f); }

std::shared_ptr<engine::AudioClip> Finish(const std::string& name, std::vector<float>& s, float peak) {
    return Synth::Finish(name, s, peak, BodySounds::Rate);
}

}  // namespace

// Lengths run from 0.16 s for variant 0 to 0.22 s for variant 3, then repeat; the seed still
// differs beyond that.
std::shared_ptr<engine::AudioClip> BodySounds::MakeFootstep(int32_t variant) {
    engine::RandomStream r(101u + uint32_t(variant));
    const float seconds = 0.16f + 0.02f * float(variant % 4);
    std::vector<float> s(size_t(seconds * kRate));
    // The heel's thump: a low tone falling in pitch, gone in a few tens of milliseconds.
    const float f0 = 95.0f + 12.0f * float(variant % 4) + r.Range(-5.0f, 5.0f);
    // The sole's scuff on the stone: dull noise, and a lighter tap of the toes after the heel.
    const float toe = 0.045f + 0.006f * float(variant % 4);
    LowPass dull{0.25f}, grit{0.6f};
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float f = 55.0f + (f0 - 55.0f) * std::exp(-t / 0.03f);
        // Phase is summed step by step because the pitch keeps falling towards 55 Hz; sin(2 * PI *
        // f * t) would bend the tone wrongly.
        phase += 2.0f * engine::Mathf::PI * f / kRate;
        const float thump = std::sin(phase) * (1.0f - std::exp(-t / 0.003f)) * std::exp(-t / 0.035f);
        const float n = Noise(r);
        float scuff = dull(n) * std::exp(-t / 0.012f) * 0.9f;
        // Reads the filter's stored output, so the toe tap does not advance the filter a second
        // time in one sample.
        if (t >= toe) scuff += dull.y * 0.45f * std::exp(-(t - toe) / 0.008f);
        const float sand = (n - grit(n)) * 0.05f * std::exp(-t / 0.05f);
        s[i] = 0.6f * thump + 0.4f * scuff + sand;
    }
    return Finish(("Step" + std::to_string(variant + 1)).c_str(), s, 0.6f);
}

std::shared_ptr<engine::AudioClip> BodySounds::MakeSplash(int32_t variant) {
    engine::RandomStream r(201u + uint32_t(variant));
    const float seconds = 0.45f + 0.08f * float(variant % 3);
    std::vector<float> s(size_t(seconds * kRate));
    // The slap and wash: noise between a few hundred hertz and a few kilohertz.
    LowPass high{0.55f}, low{0.08f}, hiss{0.9f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float n = Noise(r);
        // The difference of two low-passes leaves the band between their cutoffs; both must see
        // every sample.
        const float band = high(n) - low(n);
        const float wash = band * (1.0f - std::exp(-t / 0.015f)) * std::exp(-t / (0.12f + 0.03f * float(variant)));
        const float spray = (n - hiss(n) * 0.5f) * 0.08f * std::exp(-t / 0.2f);
        s[i] = 0.9f * wash + spray;
    }
    // Bubbles: short rising chirps scattered through the wash.
    const int32_t bubbles = 5 + variant;
    // Runs after the wash loop, which assigns s[i] and would wipe out bubbles added earlier.
    for (int32_t b = 0; b < bubbles; ++b) {
        const float start = r.Range(0.03f, seconds * 0.7f);
        const float length = r.Range(0.03f, 0.06f);
        const float f = r.Range(400.0f, 900.0f);
        const float amp = r.Range(0.12f, 0.22f);
        float phase = 0.0f;
        // For variant 0 the latest end is 0.315 + 0.06 = 0.375 s, inside the 0.45 s buffer; the
        // min guards the write if these ranges grow.
        const size_t from = size_t(start * kRate), to = std::min(s.size(), size_t((start + length) * kRate));
        for (size_t i = from; i < to; ++i) {
            const float u = float(i - from) / float(to - from);
            phase += 2.0f * engine::Mathf::PI * f * (1.0f + 0.6f * u) / kRate;
            // The half-sine envelope begins at zero and fades back towards it, so a bubble does
            // not click, while its pitch climbs from f towards 1.6 f.
            s[i] += amp * std::sin(phase) * std::sin(engine::Mathf::PI * u);
        }
    }
    return Finish(("Splash" + std::to_string(variant + 1)).c_str(), s, 0.7f);
}

// The order of the name arrays matters: index 0 must be the name ending in 1, to match the clip
// name built from variant + 1.
void BodySounds::Register() {
    for (size_t i = 0; i < Footsteps.size(); ++i) Synth::Register(Footsteps[i], MakeFootstep(int32_t(i)));
    for (size_t i = 0; i < Splashes.size(); ++i) Synth::Register(Splashes[i], MakeSplash(int32_t(i)));
}

}  // namespace Content

#pragma once
// Small pieces the synthesised sounds share: a one-pole filter and the last step that turns
// samples into a clip without a click at its end.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Random.h"

namespace Content::Synth {

// A one-pole low-pass; k near 1 passes nearly everything.
struct LowPass {
    float k;
    float y = 0.0f;
    float operator()(float x) { return y += k * (x - y); }
};

// Adds one short metallic click at `at` seconds: a ringing tone over a noise tick.
void Click(std::vector<float>& s, float at, float hz, float amp, engine::RandomStream& rng, int32_t rate);

// Scales to the given peak and fades the last 20 ms, so no clip ends in a click; a mono clip.
// A loop keeps its ends as they are: its last sample already leads into its first.
std::shared_ptr<engine::AudioClip> Finish(const std::string& name, std::vector<float>& samples, float peak,
                                          int32_t rate, bool loop = false);

// Registers the clip as a WAV resource under the name, so that engine::AudioClip::Load finds it;
// a null clip registers nothing.
void Register(const std::string& name, const std::shared_ptr<engine::AudioClip>& clip);
// Makes and registers each named clip not registered yet.
void RegisterMissing(std::span<const char* const> names,
                     std::shared_ptr<engine::AudioClip> (*make)(std::string_view name));

}  // namespace Content::Synth

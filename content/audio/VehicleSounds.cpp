#include "content/audio/VehicleSounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/audio/Synth.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/platform/Log.h"

namespace Content {

namespace {

constexpr float kRate = float(VehicleSounds::Rate);
constexpr float kTwoPi = 2.0f * engine::Mathf::PI;
// Every loop lasts one second, so whole-hertz tones and modulations close on themselves.
constexpr size_t kLoop = size_t(VehicleSounds::Rate);

using Synth::LowPass;

std::vector<float> Samples(float seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

// Adds x at index i of a loop, wrapping past its end, so a tail that runs over the seam
// carries on at the start.
void AddWrapped(std::vector<float>& s, size_t i, float x) { s[i % s.size()] += x; }

// A one-pole low-pass run round the loop twice: the second pass starts from the state the
// loop's own end leaves, so the filtered loop still closes on itself.
void LowPassLoop(std::vector<float>& s, float k) {
    LowPass f{k};
    for (float v : s) f(v);
    for (float& v : s) v = f(v);
}

void RemoveMean(std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += v;
    const float mean = float(sum / double(s.size()));
    for (float& v : s) v -= mean;
}

// A four-cylinder four-stroke engine at one speed: two firings per turn of the crank. Each
// firing is a pressure pulse through the exhaust (a low body and a pipe resonance over a
// burst of combustion noise); the cylinders differ a little and every firing a little more,
// which gives the idle its lope and the revs their grit.
struct EngineStep {
    float rpm;
    float bodyHz, pipeHz;  // resonances of the exhaust
    float jitter;          // firing-to-firing spread of strength
    float noise;           // combustion noise in each pulse
    float brightness;      // low-pass over the whole
};

std::vector<float> EngineLoop(const EngineStep& e, uint32_t seed) {
    engine::RandomStream rng(seed);
    std::vector<float> s(kLoop, 0.0f);
    // Whole crank cycles (four firings) per loop, so the cylinders' pattern wraps too.
    const size_t firings = std::max<size_t>(4, 4 * size_t(std::lround(e.rpm / 120.0f)));
    const float period = float(kLoop) / float(firings);  // samples between firings
    const float decay = std::min(0.45f * period / kRate, 0.012f);
    const size_t pulse = size_t(std::min(3.0f * period, 0.06f * kRate));
    static constexpr float kCylinder[4] = {1.0f, 0.88f, 1.06f, 0.93f};
    for (size_t k = 0; k < firings; ++k) {
        const size_t start = size_t(std::lround(float(k) * period));
        const float amp = kCylinder[k % 4] * (1.0f + e.jitter * rng.Range(-1.0f, 1.0f));
        for (size_t j = 0; j < pulse; ++j) {
            const float t = float(j) / kRate;
            const float env = (1 - std::exp(-t / 0.0008f)) * std::exp(-t / decay);
            const float x = std::sin(kTwoPi * e.bodyHz * t) + 0.45f * std::sin(kTwoPi * e.pipeHz * t) +
                            e.noise * rng.Range(-1.0f, 1.0f) * std::exp(-t / (0.5f * decay));
            AddWrapped(s, start + j, amp * env * x);
        }
    }
    // The firing frequency itself and its second harmonic, and the half order of the uneven
    // cylinders: whole numbers of cycles per loop.
    const float fire = float(firings), crank = float(firings) / 2.0f;
    for (size_t i = 0; i < kLoop; ++i) {
        const float u = float(i) / float(kLoop);
        s[i] += 0.5f * std::sin(kTwoPi * fire * u) + 0.2f * std::sin(kTwoPi * 2 * fire * u + 0.7f) +
                0.12f * std::sin(kTwoPi * crank * u);
    }
    // Intake hiss under it all.
    std::vector<float> hiss(kLoop);
    for (float& v : hiss) v = rng.Range(-1.0f, 1.0f);
    LowPassLoop(hiss, 0.3f);
    for (size_t i = 0; i < kLoop; ++i) s[i] += 0.08f * e.noise * hiss[i];
    LowPassLoop(s, e.brightness);
    RemoveMean(s);
    return s;
}

constexpr EngineStep kEngineSteps[5] = {
    {850, 95, 260, 0.18f, 0.35f, 0.35f},    // idle: a slow lope
    {1700, 120, 320, 0.12f, 0.45f, 0.45f},
    {2600, 150, 400, 0.10f, 0.55f, 0.55f},
    {3700, 180, 480, 0.08f, 0.65f, 0.65f},
    {4900, 210, 560, 0.07f, 0.75f, 0.75f},  // high revs: brighter and rougher
};

// Brake pads squealing on the disc: a high tone wavering in pitch and strength, with a thin
// scrape of noise; whole-hertz tone and wavers, so the loop closes.
std::vector<float> BrakeSqueal() {
    engine::RandomStream rng(71u);
    std::vector<float> s(kLoop, 0.0f), scrape(kLoop);
    for (float& v : scrape) v = rng.Range(-1.0f, 1.0f);
    LowPassLoop(scrape, 0.6f);
    for (size_t i = 0; i < kLoop; ++i) {
        const float u = float(i) / float(kLoop);
        const float phase = kTwoPi * 3100.0f * u + (40.0f / 6.0f) * std::sin(kTwoPi * 6.0f * u);
        const float strength = 0.75f + 0.25f * std::sin(kTwoPi * 3.0f * u);
        s[i] = strength * (std::sin(phase) + 0.25f * std::sin(2 * phase)) + 0.12f * scrape[i];
    }
    RemoveMean(s);
    return s;
}

// A low thump: a falling sine under a burst of dull noise.
void Thump(std::vector<float>& s, float at, float hz, float decay, float amp, engine::RandomStream& rng) {
    LowPass dull{0.08f};
    float phase = 0;
    for (size_t i = size_t(at * kRate); i < s.size(); ++i) {
        const float t = float(i) / kRate - at;
        phase += kTwoPi * hz * (0.75f + 0.25f * std::exp(-t / 0.02f)) / kRate;
        s[i] += amp * (std::sin(phase) * std::exp(-t / decay) +
                       0.6f * dull(rng.Range(-1.0f, 1.0f)) * std::exp(-t / (0.4f * decay)));
    }
}

// The gearbox: the lever's click, the gears meeting with a clunk, a small rattle after.
std::vector<float> GearClunk() {
    engine::RandomStream rng(72u);
    std::vector<float> s = Samples(0.35f);
    Synth::Click(s, 0.0f, 1400, 0.5f, rng, VehicleSounds::Rate);
    Thump(s, 0.045f, 85, 0.04f, 1.0f, rng);
    Synth::Click(s, 0.05f, 900, 0.4f, rng, VehicleSounds::Rate);
    Synth::Click(s, 0.1f, 1200, 0.15f, rng, VehicleSounds::Rate);
    return s;
}

// The latch let go (two clicks), then the hinge: stick-slip ticks of a squeaky resonance,
// quickening and slowing as the door swings.
std::vector<float> DoorOpening() {
    engine::RandomStream rng(73u);
    std::vector<float> s = Samples(0.8f);
    Synth::Click(s, 0.01f, 2600, 0.9f, rng, VehicleSounds::Rate);
    Synth::Click(s, 0.04f, 1900, 0.7f, rng, VehicleSounds::Rate);
    const float from = 0.12f, to = 0.7f;
    for (float t = from; t < to;) {
        const float u = (t - from) / (to - from);
        const float swing = std::sin(engine::Mathf::PI * u);
        const size_t at = size_t(t * kRate);
        const float amp = 0.35f * swing * (0.8f + 0.2f * rng.Range(-1.0f, 1.0f));
        for (size_t i = at; i < std::min(s.size(), at + size_t(0.02f * kRate)); ++i) {
            const float d = float(i - at) / kRate;
            s[i] += amp * std::exp(-d / 0.004f) * (std::sin(kTwoPi * 950 * d) + 0.5f * std::sin(kTwoPi * 1750 * d));
        }
        t += 1.0f / (30.0f + 35.0f * swing);
    }
    return s;
}

// The door shut: the heavy panel meeting the frame, the latch catching just after.
std::vector<float> DoorClosing() {
    engine::RandomStream rng(74u);
    std::vector<float> s = Samples(0.6f);
    Thump(s, 0.0f, 60, 0.07f, 1.0f, rng);
    Thump(s, 0.0f, 150, 0.035f, 0.5f, rng);
    Synth::Click(s, 0.015f, 2200, 0.25f, rng, VehicleSounds::Rate);
    return s;
}

}  // namespace

std::shared_ptr<engine::AudioClip> VehicleSounds::Make(std::string_view name) {
    std::vector<float> s;
    float peak = 0.8f;
    bool loop = false;
    const auto step = std::find(EngineSteps.begin(), EngineSteps.end(), name);
    if (step != EngineSteps.end()) {
        const size_t i = size_t(step - EngineSteps.begin());
        s = EngineLoop(kEngineSteps[i], 61u + uint32_t(i)), loop = true;
    } else if (name == Brake) s = BrakeSqueal(), peak = 0.5f, loop = true;
    else if (name == GearShift) s = GearClunk(), peak = 0.7f;
    else if (name == DoorOpen) s = DoorOpening(), peak = 0.7f;
    else if (name == DoorClose) s = DoorClosing(), peak = 0.9f;
    else {
        engine::Log::Errorf("VehicleSounds: no sound named {}", name);
        return nullptr;
    }
    return Synth::Finish(std::string(name.substr(name.rfind('/') + 1)), s, peak, Rate, loop);
}

void VehicleSounds::Register() { Synth::RegisterMissing(All, &Make); }

const CarSounds& GetCarSounds() {
    static const CarSounds sounds = [] {
        VehicleSounds::Register();
        CarSounds s;
        for (const char* name : VehicleSounds::EngineSteps) s.EngineSounds.push_back(engine::AudioClip::Load(name));
        s.GearShiftSound = engine::AudioClip::Load(VehicleSounds::GearShift);
        s.BrakeSound = engine::AudioClip::Load(VehicleSounds::Brake);
        s.DoorOpen = engine::AudioClip::Load(VehicleSounds::DoorOpen);
        s.DoorClose = engine::AudioClip::Load(VehicleSounds::DoorClose);
        return s;
    }();
    return sounds;
}

}  // namespace Content

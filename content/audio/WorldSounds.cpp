/*
 * Builds mono sounds from arithmetic alone: decaying sine tones, filtered noise and lists of notes
 * are written sample by sample into a float buffer, and one shared last step scales the buffer,
 * shapes its ends and turns it into a clip. Noise comes from a random stream seeded by the kind or
 * name asked for, so a sound can be made again from the same request. A kind or named entry
 * without a recipe gives a null clip, while an ambient name that is not recognised falls through
 * to plain wind.
 */
#include "content/audio/WorldSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace Content {

using Game::GlobalComponent::TypeOfSound;

namespace {

constexpr float kRate = float(WorldSounds::Rate);
constexpr float kTwoPi = 2.0f * engine::Mathf::PI;

// One-pole smoother: each call moves y the share k of the way to the input, so k near 1 lets
// almost everything through and a small k keeps only slow movement. With k = 0.02 a jump from 0 to
// 1 gives 0.02, then 0.0396. It remembers y, so one instance must be fed the consecutive samples
// of one sound.
struct LowPass {
    float k;
    float y = 0.0f;
    float operator()(float x) { return y += k * (x - y); }
};

// Scales to the peak and softens both ends, so nothing starts or stops in a click.
std::shared_ptr<engine::AudioClip> Finish(const std::string& name, std::vector<float>& s, float peak,
                                          bool loop = false) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    // A silent or empty buffer has no peak to divide by; gain 0 keeps it silent.
    const float gain = top > 0 ? peak / top : 0.0f;
    // A one-shot ramps up over 110 samples and down over about 441. A loop gets neither, because
    // ramps would be heard as a dip on each pass.
    const size_t edge = loop ? 0 : size_t(0.005f * kRate), fade = loop ? 0 : size_t(0.02f * kRate);
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t left = s.size() - 1 - i;
        float w = 1.0f;
        if (i < edge) w = float(i) / float(edge);
        if (left < fade) w = std::min(w, float(left) / float(fade));
        s[i] *= gain * w;
    }
    // An empty buffer still asks for a clip of one sample, and SetData is then skipped.
    auto clip = engine::AudioClip::Create(name, int32_t(std::max<size_t>(1, s.size())), 1, WorldSounds::Rate);
    if (clip && !s.empty()) clip->SetData(s, 0);
    return clip;
}

// A one-shot from a recipe: a tone sweeping from f0 to f1 under a decaying band of noise.
struct Recipe {
    // Lengths are in seconds and f0, f1 in Hz; decay is the time in which the volume falls to 37
    // %, and brightness is the k of the noise's low-pass. Only the ratio of tone to noise matters,
    // since Finish rescales their sum.
    float seconds, f0, f1, tone, noise, decay, brightness;
};

std::vector<float> Render(const Recipe& r, uint32_t seed) {
    engine::RandomStream rng(seed);
    std::vector<float> s(size_t(r.seconds * kRate));
    LowPass band{r.brightness};
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        // The pitch closes in on f1 with a time constant of a quarter of the length. For 90 to 30
        // Hz over 1.6 s it is about 52 Hz after 0.4 s and within about 1 Hz of 30 at the end.
        const float f = r.f1 + (r.f0 - r.f1) * std::exp(-t / (0.25f * r.seconds));
        // Phase is summed step by step because f changes; sin(2 * pi * f * t) would bend the pitch
        // by the whole elapsed time at each change.
        phase += kTwoPi * f / kRate;
        const float env = std::exp(-t / r.decay);
        s[i] = (r.tone * std::sin(phase) + r.noise * band(rng.Range(-1.0f, 1.0f))) * env;
    }
    return s;
}

// Notes of a short jingle, each a plucked tone with its octave.
std::vector<float> Jingle(const std::vector<float>& notesHz, float noteSeconds) {
    const size_t per = size_t(noteSeconds * kRate);
    // Notes start per samples apart but ring 0.3 s longer, so they overlap and are added together.
    // The extra 0.3 s at the end gives the last note its tail.
    std::vector<float> s(per * notesHz.size() + size_t(0.3f * kRate), 0.0f);
    for (size_t n = 0; n < notesHz.size(); ++n) {
        for (size_t i = 0; i < per + size_t(0.3f * kRate) && n * per + i < s.size(); ++i) {
            const float t = float(i) / kRate;
            const float env = (1.0f - std::exp(-t / 0.004f)) * std::exp(-t / 0.18f);
            s[n * per + i] += env * (std::sin(kTwoPi * notesHz[n] * t) + 0.3f * std::sin(kTwoPi * 2 * notesHz[n] * t));
        }
    }
    return s;
}

// Equal temperament: 12 semitones double the frequency, 7 multiply it by about 1.498, and negative
// steps go down.
float Note(float rootHz, int32_t semitones) { return rootHz * std::pow(2.0f, float(semitones) / 12.0f); }

}  // namespace

std::shared_ptr<engine::AudioClip> WorldSounds::MakeKind(TypeOfSound type) {
    const std::string name(Game::GlobalComponent::ToString(type));
    const uint32_t seed = 300u + uint32_t(int32_t(type) + 1);
    std::vector<float> s;
    switch (type) {
        case TypeOfSound::GetAchievment: s = Jingle({523.25f, 659.25f, 783.99f, 1046.5f}, 0.11f); break;
        case TypeOfSound::GetCollectionItem: s = Jingle({880.0f, 1318.5f}, 0.08f); break;
        case TypeOfSound::TaskComplete: s = Jingle({392.0f, 523.25f, 659.25f, 783.99f, 659.25f, 783.99f}, 0.12f); break;
        case TypeOfSound::Fail: s = Jingle({392.0f, 369.99f, 349.23f, 293.66f}, 0.22f); break;
        case TypeOfSound::Klaxon: {
            // The tone holds one level throughout, so its only ramps are those of Finish. The tanh
            // below flattens the tops of the summed sines, which adds the harsh overtones.
            s.assign(size_t(0.6f * kRate), 0.0f);
            for (size_t i = 0; i < s.size(); ++i) {
                const float t = float(i) / kRate;
                // Two reedy tones a third apart.
                s[i] = std::tanh(3.0f * (std::sin(kTwoPi * 415.0f * t) + std::sin(kTwoPi * 523.0f * t)));
            }
            break;
        }
        default: {
            // A row is picked by the kind's integer value, so rows for kinds handled by the cases
            // above must stay as placeholders. Removing one would shift the kinds after it onto
            // their neighbours' sounds.
            static constexpr Recipe kRecipes[] = {
                {1.6f, 90, 30, 0.7f, 1.0f, 0.45f, 0.12f},   // Explosion
                {0.18f, 220, 120, 0.5f, 0.7f, 0.05f, 0.5f},  // hit
                {0.45f, 140, 70, 0.4f, 1.0f, 0.12f, 0.35f},  // CarHit
                {0.35f, 160, 80, 0.6f, 0.6f, 0.09f, 0.25f},  // CarHitHuman
                {0.6f, 180, 60, 0.3f, 1.0f, 0.16f, 0.55f},   // CarHitCar
                {0.6f, 415, 415, 1.0f, 0.0f, 1.0f, 0.5f},    // Klaxon (above)
                {0.8f, 120, 40, 0.5f, 1.0f, 0.22f, 0.45f},   // StrongCarHit
                {0.2f, 260, 110, 0.7f, 0.5f, 0.05f, 0.3f},   // KickHumen
                {0.3f, 200, 90, 0.3f, 0.9f, 0.08f, 0.6f},    // KickCar
                {0.25f, 300, 150, 0.4f, 0.8f, 0.06f, 0.5f},  // KickObj
                {0.22f, 110, 55, 0.7f, 0.4f, 0.06f, 0.2f},   // NormalLanding
                {0.5f, 90, 35, 0.7f, 0.8f, 0.14f, 0.2f},     // HardLanding
                {0.35f, 900, 2400, 0.3f, 0.5f, 0.15f, 0.8f}, // RopeShoot
                {0.7f, 70, 140, 0.6f, 0.5f, 0.3f, 0.4f},     // Mech
                {1.2f, 200, 900, 0.6f, 0.4f, 0.5f, 0.6f},    // TransformationMain
                {}, {}, {}, {},                              // jingles (above)
                {0.5f, 500, 250, 0.4f, 0.6f, 0.3f, 0.7f},    // FallJump
                {0.6f, 80, 30, 0.7f, 0.9f, 0.15f, 0.15f},    // FallImpact
            };
            const int32_t i = int32_t(type);
            if (i < 0 || i >= int32_t(std::size(kRecipes))) return nullptr;
            s = Render(kRecipes[i], seed);
        }
    }
    return Finish(name, s, 0.8f);
}

std::shared_ptr<engine::AudioClip> WorldSounds::MakeNamed(const std::string& name) {
    std::vector<float> s;
    if (name == "Hit") s = Render({0.15f, 320, 140, 0.6f, 0.8f, 0.04f, 0.45f}, 401u);
    else if (name == "QwestFailed") s = Jingle({329.63f, 311.13f, 293.66f, 220.0f}, 0.3f);
    else return nullptr;
    return Finish(name, s, 0.8f);
}

std::shared_ptr<engine::AudioClip> WorldSounds::MakeAmbient(const std::string& name) {
    engine::RandomStream rng(500u + uint32_t(name.size()));
    const float seconds = 4.0f;
    std::vector<float> s(size_t(seconds * kRate));
    // Three separate filters, as each needs its own memory across the loop. A k of 0.02 removes
    // most of the noise's strength, hence the factor 4 on the rumble.
    LowPass rumble{0.02f}, wash{0.3f}, hiss{0.7f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float n = rng.Range(-1.0f, 1.0f);
        // A slow swell whose period divides the loop, so it wraps smoothly.
        const float swell = 0.7f + 0.3f * std::sin(kTwoPi * t / seconds);
        if (name == "Street") s[i] = 4.0f * rumble(n) + 0.15f * wash(n);
        else if (name == "Quay") s[i] = wash(n) * (0.5f + 0.5f * std::sin(kTwoPi * t / 2.0f)) * swell;
        else if (name == "Fountain") s[i] = (n - 0.5f * hiss(n)) * 0.6f + 0.4f * wash(n);
        else s[i] = 0.6f * wash(n) * swell;  // Park: leaves in the wind
    }
    if (name == "Park") {
        // Birds: a few quick falling chirps.
        for (int32_t b = 0; b < 6; ++b) {
            // Starts lie between 0.1 and 3.7 s and a chirp lasts 0.09 s, so none reaches the 0.05
            // s at either end that the crossfade blends.
            const size_t from = size_t(rng.Range(0.1f, seconds - 0.3f) * kRate);
            const float f = rng.Range(2500.0f, 4200.0f);
            for (size_t i = 0; i < size_t(0.09f * kRate) && from + i < s.size(); ++i) {
                const float u = float(i) / (0.09f * kRate);
                // The falling factor multiplies elapsed time as well, so the pitch heard drops
                // faster than the factor: from f to 0.4 f, for example 3000 to 1200 Hz. The second
                // sine swells from zero and back, so a chirp has no click.
                s[from + i] += 0.4f * std::sin(kTwoPi * f * (1.0f - 0.3f * u) * float(i) / kRate) *
                               std::sin(engine::Mathf::PI * u);
            }
        }
    }
    // A short crossfade of the loop's ends keeps the seam quiet.
    const size_t cross = size_t(0.05f * kRate);
    // The first 1102 samples fade from the buffer's tail into the original start. Sample 0 becomes
    // exactly the one that followed the last sample kept, so the wrap continues the waveform.
    for (size_t i = 0; i < cross; ++i) {
        const float w = float(i) / float(cross);
        s[i] = s[i] * w + s[s.size() - cross + i] * (1.0f - w);
    }
    // The tail now lives in the start; leaving it here would play it twice. It can be cut only
    // after the blend has read it.
    s.resize(s.size() - cross);
    return Finish(name, s, 0.6f, true);
}

std::vector<WorldSounds::Station> WorldSounds::RadioStations() {
    // The same rest mark that MakeSong tests for; the two must change together.
    constexpr int32_t R = -99;
    // Folk-like tunes in a major key: simple steps a listener can hum.
    return {
        {"Harbour FM",
         {{"Little Star Waltz", {0, 0, 7, 7, 9, 9, 7, R, 5, 5, 4, 4, 2, 2, 0, R}, 261.63f, 0.32f, 6},
          {"Morning Bell", {0, 2, 4, 0, 0, 2, 4, 0, 4, 5, 7, R, 4, 5, 7, R}, 293.66f, 0.3f, 6},
          {"Joyful Steps", {4, 4, 5, 7, 7, 5, 4, 2, 0, 0, 2, 4, 4, 2, 2, R}, 261.63f, 0.3f, 6}}},
        {"City Beat",
         {{"Lamb Song", {4, 2, 0, 2, 4, 4, 4, R, 2, 2, 2, R, 4, 7, 7, R}, 329.63f, 0.22f, 8},
          {"Rowing Home", {0, 0, 0, 2, 4, R, 4, 2, 4, 5, 7, R, 12, 7, 4, 0}, 220.0f, 0.25f, 7}}},
        {"Night Drive", {{"Slow Lights", {0, 4, 7, 12, 11, 7, 4, 2, 0, 4, 7, 9, 7, R, R, R}, 196.0f, 0.4f, 5}}},
    };
}

std::shared_ptr<engine::AudioClip> WorldSounds::MakeSong(const Song& song) {
    const size_t beat = size_t(song.beatSeconds * kRate);
    // A bar here is one pass of the whole melody: 16 notes of 0.32 s make about 5.1 s, and six
    // repeats about 31 s. With repeats at 0 or below, one silent bar is produced.
    const size_t bar = beat * song.melody.size();
    std::vector<float> s(bar * size_t(std::max(1, song.repeats)), 0.0f);
    for (int32_t rep = 0; rep < song.repeats; ++rep) {
        for (size_t n = 0; n < song.melody.size(); ++n) {
            // The bass sits an octave under the root and changes every four notes: 0 to 3 on the
            // root, 4 to 7 on the fifth. A 16-note melody thus ends on the fifth and leads back to
            // the root.
            const size_t at = size_t(rep) * bar + n * beat;
            // The bass walks root and fifth on every other beat.
            const float bassHz = Note(song.rootHz * 0.5f, (n / 4) % 2 == 0 ? 0 : 7);
            for (size_t i = 0; i < beat && at + i < s.size(); ++i) {
                const float t = float(i) / kRate;
                float v = 0.25f * std::sin(kTwoPi * bassHz * t) * std::exp(-t / 0.5f);
                if (song.melody[n] != -99) {
                    const float f = Note(song.rootHz, song.melody[n]);
                    // The decay scales with the beat, so a note has fallen to about 19 % by its
                    // end at whatever tempo.
                    const float env = (1.0f - std::exp(-t / 0.006f)) * std::exp(-t / (0.6f * song.beatSeconds));
                    v += env * (0.6f * std::sin(kTwoPi * f * t) + 0.2f * std::sin(kTwoPi * 2.0f * f * t));
                }
                s[at + i] += v;
            }
        }
    }
    return Finish(song.title, s, 0.7f);
}

}  // namespace Content

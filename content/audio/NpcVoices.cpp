#include "content/audio/NpcVoices.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "content/audio/Synth.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace Content {

namespace {

constexpr float kRate = float(NpcVoices::Rate);
constexpr float kTwoPi = 2.0f * engine::Mathf::PI;

// The first three resonances of the vocal tract for a sound, a man's (Hz).
struct Formants {
    float f1, f2, f3;
};
constexpr Formants kI{270, 2290, 3010};   // "ee", also the "y" glide
constexpr Formants kEe{340, 2250, 3000};  // a screamed "ee", a little open
constexpr Formants kIh{390, 1990, 2550};  // the glide that closes "hey"
constexpr Formants kE{530, 1840, 2480};   // "e" of "hel"
constexpr Formants kAe{660, 1720, 2410};  // "a" of "hal"
constexpr Formants kA{730, 1090, 2440};   // "ah"
constexpr Formants kUh{640, 1190, 2390};  // "uh"
constexpr Formants kO{570, 840, 2410};    // "aw"
constexpr Formants kAw{620, 900, 2400};   // the open "o" of a screamed "no"
constexpr Formants kOh{450, 900, 2300};   // "o" of "lo"
constexpr Formants kU{300, 870, 2240};    // "oo", also "w" and the closed lips of "p"
constexpr Formants kL{360, 1100, 2700};
constexpr Formants kN{250, 1500, 2500};  // the nasal murmur
constexpr Formants kR{310, 1060, 1380};

// Who speaks.
struct Speaker {
    float f0;       // speaking pitch
    float scale;    // a shorter vocal tract (a woman's) raises every formant
    float closing;  // share of a period the folds take to close; short is a pressed, hard voice
    float breath;   // aspiration beside the tone
    float rough;    // growl: period-to-period jitter and shimmer
    float range;    // how far the pitch moves; a hard voice moves less
};

Speaker SpeakerOf(NpcVoices::Voice voice) {
    switch (voice) {
        case NpcVoices::Voice::Woman: return {215, 1.17f, 0.22f, 0.07f, 0.02f, 1.0f};
        case NpcVoices::Voice::Tough: return {92, 0.94f, 0.11f, 0.03f, 0.2f, 0.8f};
        default: return {118, 1.0f, 0.17f, 0.04f, 0.04f, 1.0f};
    }
}

// A target of the sound at a moment: what the mouth forms, how loud the tone and the hiss.
struct Key {
    float t;
    Formants f;
    float voice, noise;
};
// The pitch at a moment, as a multiple of the speaker's.
struct PitchKey {
    float t, ratio;
};

struct Utterance {
    std::vector<Key> keys;
    std::vector<PitchKey> pitch;
    float effort = 0;   // 0 speaking .. 1 screaming: pressed, breathier, wider resonances
    float rough = 0;    // growl beside the speaker's own
    float vibrato = 0;  // share of the pitch a frightened voice wavers by
};

// Values between the keys move in straight lines; before the first and after the last they hold.
template <typename K, typename F>
auto Between(const std::vector<K>& keys, float t, F get) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].t < t) continue;
        if (i == 0 || keys[i].t <= keys[i - 1].t) return get(keys[i], keys[i], 0.0f);
        return get(keys[i - 1], keys[i], (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t));
    }
    return get(keys.back(), keys.back(), 0.0f);
}

// The glottal flow over one period (phase 0..1): opening, closing, then shut.
float Flow(float phase, float opening, float closing) {
    if (phase < opening) return 0.5f * (1.0f - std::cos(engine::Mathf::PI * phase / opening));
    if (phase < opening + closing) return std::cos(0.5f * engine::Mathf::PI * (phase - opening) / closing);
    return 0.0f;
}

// One resonance of the tract: a two-pole filter with unit gain at 0 Hz.
struct Resonator {
    float a = 1, b = 0, c = 0, y1 = 0, y2 = 0;
    void Tune(float hz, float bandwidth) {
        const float r = std::exp(-engine::Mathf::PI * bandwidth / kRate);
        c = -r * r;
        b = 2.0f * r * std::cos(kTwoPi * hz / kRate);
        a = 1.0f - b - c;
    }
    // Power gain at a frequency.
    float Power(float hz) const {
        const float w = kTwoPi * hz / kRate;
        // 1 - b e^-jw - c e^-2jw
        const float re = 1.0f - b * std::cos(w) - c * std::cos(2.0f * w);
        const float im = b * std::sin(w) + c * std::sin(2.0f * w);
        return a * a / (re * re + im * im);
    }
    float operator()(float x) {
        const float y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// How loud the tract lets a pulse train through, undone: the keys alone set the loudness, so
// that a low first resonance ("ee", "oo") or a pitch above it does not swallow the vowel.
float Level(const std::array<Resonator, 5>& tract, float f0) {
    float power = 0, flat = 0;
    for (int32_t h = 1; h <= 40 && float(h) * f0 < 5000.0f; ++h) {
        // The pulse's harmonics fall off as 1/h.
        float p = 1.0f / float(h * h);
        flat += p;
        for (const Resonator& r : tract) p *= r.Power(float(h) * f0);
        power += p;
    }
    return power > 0 ? std::clamp(std::sqrt(flat / power), 0.01f, 100.0f) : 1.0f;
}

std::vector<float> Speak(const Speaker& sp, const Utterance& u, float pitchShift, uint32_t seed) {
    engine::RandomStream rng(seed);
    const float seconds = u.keys.back().t;
    std::vector<float> s(size_t(seconds * kRate), 0.0f);
    const float rough = sp.rough + u.rough;
    const float closing = sp.closing * (1.0f - 0.4f * u.effort);
    const float breath = sp.breath + 0.12f * u.effort;
    const float widen = 1.0f + 0.5f * u.effort;
    std::array<Resonator, 5> tract;
    float phase = 0, lastFlow = 0, jitter = 1, shimmer = 1, alternate = 1, level = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const Key k = Between(u.keys, t, [](const Key& a, const Key& b, float w) {
            auto mix = [w](float x, float y) { return x + (y - x) * w; };
            return Key{0, {mix(a.f.f1, b.f.f1), mix(a.f.f2, b.f.f2), mix(a.f.f3, b.f.f3)}, mix(a.voice, b.voice),
                       mix(a.noise, b.noise)};
        });
        const float ratio = Between(u.pitch, t, [](const PitchKey& a, const PitchKey& b, float w) {
            return a.ratio + (b.ratio - a.ratio) * w;
        });
        const float vibrato = 1.0f + u.vibrato * std::sin(kTwoPi * 6.5f * t);
        const float f0 = sp.f0 * pitchShift * (1.0f + (ratio - 1.0f) * sp.range) * vibrato * jitter;
        phase += f0 / kRate;
        if (phase >= 1.0f) {
            // Each new period wavers a little in length and strength; a growl alternates them.
            phase -= 1.0f;
            jitter = 1.0f + rough * 0.05f * rng.Range(-1.0f, 1.0f);
            alternate = -alternate;
            shimmer = 1.0f + rough * (0.3f * rng.Range(-1.0f, 1.0f) + 0.25f * alternate);
        }
        const float flow = Flow(phase, 0.42f, closing);
        // The flow's slope is what the lips radiate; in period units it keeps its size at any pitch.
        const float pulse = (flow - lastFlow) * kRate / f0;
        lastFlow = flow;
        if (i % 16 == 0) {
            tract[0].Tune(k.f.f1 * sp.scale, 80.0f * widen);
            tract[1].Tune(k.f.f2 * sp.scale, 100.0f * widen);
            tract[2].Tune(k.f.f3 * sp.scale, 140.0f * widen);
            tract[3].Tune(3300.0f * sp.scale, 220.0f * widen);
            tract[4].Tune(3900.0f * sp.scale, 280.0f * widen);
            level = Level(tract, f0);
        }
        const float hiss = rng.Range(-1.0f, 1.0f);
        // Breath puffs with the open folds; an "h" or a burst hisses on its own.
        const float x = level * k.voice * (0.35f * pulse * shimmer + 2.0f * breath * hiss * (0.3f + flow)) +
                        k.noise * hiss;
        float y = x;
        for (Resonator& r : tract) y = r(y);
        s[i] = y;
    }
    // The filters ring from silence; a few milliseconds of rise keep the first sample from clicking.
    const size_t rise = std::min(s.size(), size_t(0.008f * kRate));
    for (size_t i = 0; i < rise; ++i) s[i] *= float(i) / float(rise);
    return s;
}

// What each phrase kind says, per variant.
Utterance Script(NpcVoices::Kind kind, int32_t variant) {
    using Kind = NpcVoices::Kind;
    switch (kind) {
        case Kind::Greeting:
            // Two syllables, the second rising: a friendly "hel-lo".
            if (variant == 0)
                return {{{0, kE, 0, 0},
                         {0.03f, kE, 0, 0.35f},
                         {0.07f, kE, 0.15f, 0.3f},
                         {0.10f, kE, 1, 0.02f},
                         {0.19f, kE, 0.9f, 0},
                         {0.24f, kL, 0.12f, 0},
                         {0.28f, kL, 0.12f, 0},
                         {0.33f, kOh, 1, 0},
                         {0.50f, {400, 850, 2300}, 0.9f, 0},
                         {0.60f, kU, 0.5f, 0},
                         {0.66f, kU, 0, 0}},
                        {{0, 1.0f}, {0.19f, 1.05f}, {0.26f, 0.95f}, {0.35f, 1.1f}, {0.66f, 1.5f}}};
            if (variant == 1)
                return {{{0, kAe, 0, 0},
                         {0.04f, kAe, 0, 0.3f},
                         {0.08f, kAe, 0.2f, 0.25f},
                         {0.12f, kAe, 1, 0.02f},
                         {0.22f, kAe, 0.9f, 0},
                         {0.27f, kL, 0.12f, 0},
                         {0.32f, kL, 0.12f, 0},
                         {0.37f, kOh, 1, 0},
                         {0.62f, {400, 850, 2300}, 0.85f, 0},
                         {0.70f, kU, 0.4f, 0},
                         {0.76f, kU, 0, 0}},
                        {{0, 0.95f}, {0.22f, 1.0f}, {0.3f, 0.9f}, {0.4f, 1.05f}, {0.76f, 1.6f}}};
            // "hi-ya"
            return {{{0, kA, 0, 0},
                     {0.03f, kA, 0, 0.35f},
                     {0.06f, kA, 0.2f, 0.3f},
                     {0.09f, kA, 1, 0.02f},
                     {0.17f, kA, 1, 0},
                     {0.26f, kIh, 0.8f, 0},
                     {0.31f, kI, 0.1f, 0},
                     {0.35f, kI, 0.1f, 0},
                     {0.41f, kUh, 1, 0},
                     {0.56f, kUh, 0.8f, 0},
                     {0.62f, kUh, 0, 0}},
                    {{0, 1.0f}, {0.2f, 0.98f}, {0.33f, 0.95f}, {0.42f, 1.15f}, {0.62f, 1.45f}}};
        case Kind::Alarm:
            // A sharp, loud shout, high at once and falling.
            if (variant == 0)  // "hey!"
                return {{{0, kE, 0, 0},
                         {0.02f, kE, 0, 0.5f},
                         {0.045f, kE, 1, 0.1f},
                         {0.12f, kE, 1, 0},
                         {0.30f, kIh, 0.9f, 0},
                         {0.40f, kI, 0.6f, 0},
                         {0.46f, kI, 0, 0}},
                        {{0, 1.8f}, {0.1f, 1.9f}, {0.46f, 1.35f}},
                        0.6f};
            if (variant == 1)  // "help!"
                return {{{0, kE, 0, 0},
                         {0.02f, kE, 0, 0.5f},
                         {0.045f, kE, 1, 0.1f},
                         {0.22f, kE, 1, 0},
                         {0.28f, kL, 0.4f, 0},
                         {0.32f, kU, 0, 0},
                         {0.38f, kU, 0, 0},
                         {0.385f, kU, 0, 0.6f},
                         {0.41f, kU, 0, 0},
                         {0.46f, kU, 0, 0}},
                        {{0, 1.9f}, {0.1f, 2.0f}, {0.32f, 1.6f}},
                        0.6f};
            // "whoa!"
            return {{{0, kU, 0, 0},
                     {0.025f, kU, 1, 0.05f},
                     {0.10f, kO, 1, 0},
                     {0.30f, kUh, 1, 0},
                     {0.42f, kUh, 0.5f, 0},
                     {0.48f, kUh, 0, 0}},
                    {{0, 1.7f}, {0.12f, 1.95f}, {0.48f, 1.4f}},
                    0.6f};
        case Kind::RunOut:
            // A frightened scream: high, wavering, breathy, falling away at the end.
            if (variant == 0)  // "aaah!"
                return {{{0, kA, 0, 0.1f},
                         {0.05f, kAe, 1, 0.1f},
                         {0.6f, kA, 1, 0.08f},
                         {0.95f, kA, 0.7f, 0.05f},
                         {1.05f, kA, 0, 0}},
                        {{0, 2.3f}, {0.2f, 2.7f}, {0.6f, 2.6f}, {1.05f, 2.0f}},
                        1.0f,
                        0.05f,
                        0.035f};
            if (variant == 1)  // "aiee!"
                return {{{0, kA, 0, 0.1f},
                         {0.05f, kA, 1, 0.1f},
                         {0.3f, kA, 1, 0.08f},
                         {0.5f, kEe, 1, 0.08f},
                         {0.85f, kEe, 0.8f, 0.05f},
                         {0.95f, kEe, 0, 0}},
                        {{0, 2.2f}, {0.3f, 2.5f}, {0.55f, 2.9f}, {0.95f, 2.5f}},
                        1.0f,
                        0.05f,
                        0.04f};
            // "nooo!"
            return {{{0, kN, 0, 0},
                     {0.03f, kN, 0.5f, 0},
                     {0.1f, kN, 0.5f, 0},
                     {0.16f, kAw, 1, 0.08f},
                     {0.7f, kAw, 1, 0.06f},
                     {1.1f, kU, 0.8f, 0.05f},
                     {1.2f, kU, 0, 0}},
                    {{0, 2.0f}, {0.2f, 2.7f}, {0.6f, 2.5f}, {1.2f, 1.9f}},
                    1.0f,
                    0.05f,
                    0.04f};
        case Kind::Attack:
        default:
            // A gruff yell: low, pressed and rough, the pitch dropping like a blow.
            if (variant == 0)  // "hyah!"
                return {{{0, kI, 0, 0},
                         {0.02f, kI, 0, 0.45f},
                         {0.05f, kI, 0.7f, 0.1f},
                         {0.1f, kA, 1, 0.02f},
                         {0.32f, kA, 1, 0},
                         {0.42f, kUh, 0.5f, 0},
                         {0.48f, kUh, 0, 0}},
                        {{0, 1.25f}, {0.12f, 1.3f}, {0.48f, 0.85f}},
                        0.7f,
                        0.3f};
            if (variant == 1)  // "raah!"
                return {{{0, kR, 0, 0},
                         {0.03f, kR, 0.6f, 0},
                         {0.09f, kR, 0.7f, 0},
                         {0.16f, kA, 1, 0.02f},
                         {0.45f, kA, 1, 0},
                         {0.55f, kA, 0.4f, 0},
                         {0.6f, kA, 0, 0}},
                        {{0, 1.0f}, {0.2f, 1.3f}, {0.6f, 0.85f}},
                        0.7f,
                        0.3f};
            // "oi!"
            return {{{0, kO, 0, 0},
                     {0.03f, kO, 1, 0.05f},
                     {0.18f, kO, 1, 0},
                     {0.32f, kIh, 0.9f, 0},
                     {0.40f, kI, 0.4f, 0},
                     {0.45f, kI, 0, 0}},
                    {{0, 1.3f}, {0.1f, 1.25f}, {0.45f, 0.9f}},
                    0.7f,
                    0.3f};
    }
}

bool InRange(NpcVoices::Voice voice, NpcVoices::Kind kind) {
    return int32_t(voice) >= 0 && size_t(voice) < NpcVoices::Voices.size() && int32_t(kind) >= 0 &&
           size_t(kind) < NpcVoices::Kinds.size();
}

std::string_view KindName(NpcVoices::Kind kind) {
    for (const auto& [type, name] : Game::NPC::PhraseTypeNames)
        if (type == kind) return name;
    return "Phrase";
}

}  // namespace

const char* NpcVoices::VoiceName(Voice voice) {
    switch (voice) {
        case Voice::Man: return "Man";
        case Voice::Woman: return "Woman";
        case Voice::Tough: return "Tough";
    }
    return "Voice";
}

const std::array<std::string, NpcVoices::Variants>& NpcVoices::Names(Voice voice, Kind kind) {
    using Table = std::array<std::array<std::array<std::string, Variants>, Kinds.size()>, Voices.size()>;
    static const Table table = [] {
        Table t;
        for (Voice v : Voices)
            for (Kind k : Kinds)
                for (int32_t i = 0; i < Variants; ++i)
                    t[size_t(v)][size_t(k)][size_t(i)] = std::string("Sounds/Voices/") + VoiceName(v) + "/" +
                                                         std::string(KindName(k)) + std::to_string(i + 1);
        return t;
    }();
    static const std::array<std::string, Variants> none{};
    if (!InRange(voice, kind)) return none;
    return table[size_t(voice)][size_t(kind)];
}

std::vector<std::string> NpcVoices::All() {
    std::vector<std::string> all;
    for (Voice v : Voices)
        for (Kind k : Kinds)
            for (const std::string& n : Names(v, k)) all.push_back(n);
    return all;
}

std::shared_ptr<engine::AudioClip> NpcVoices::Make(Voice voice, Kind kind, int32_t variant) {
    if (!InRange(voice, kind) || variant < 0 || variant >= Variants) {
        engine::Log::Errorf("NpcVoices: no voice {} phrase {} variant {}", int32_t(voice), int32_t(kind), variant);
        return nullptr;
    }
    // The variants of one voice are a few different people: a little higher or lower each.
    const float shift = 1.0f + 0.04f * float(variant - 1);
    const uint32_t seed = 301u + 100u * uint32_t(voice) + 10u * uint32_t(kind) + uint32_t(variant);
    std::vector<float> s = Speak(SpeakerOf(voice), Script(kind, variant), shift, seed);
    const std::string& name = Names(voice, kind)[size_t(variant)];
    return Synth::Finish(name.substr(name.rfind('/') + 1), s, kind == Kind::Greeting ? 0.7f : 0.85f, Rate);
}

void NpcVoices::Register() {
    for (Voice v : Voices)
        for (Kind k : Kinds)
            for (int32_t i = 0; i < Variants; ++i) {
                const std::string& name = Names(v, k)[size_t(i)];
                if (!engine::Resources::Exists(name)) Synth::Register(name, Make(v, k, i));
            }
}

std::vector<std::shared_ptr<engine::AudioClip>> NpcVoices::Clips(Voice voice, Kind kind) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    if (!InRange(voice, kind)) {
        engine::Log::Errorf("NpcVoices: no voice {} phrase {}", int32_t(voice), int32_t(kind));
        return clips;
    }
    Register();
    for (const std::string& name : Names(voice, kind))
        if (std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(name)) clips.push_back(std::move(clip));
    return clips;
}

}  // namespace Content

// The NPCs' generated voices load by their names and sound like people: every phrase is a
// spoken exclamation of sensible length with a measurable pitch, a man lower than a woman, a
// scream higher than a greeting, a greeting of two syllables rising at the end.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/audio/NpcVoices.h"
#include "engine/resources/Resources.h"

namespace {

using Content::NpcVoices;
using Kind = NpcVoices::Kind;
using Voice = NpcVoices::Voice;

struct Frame {
    float t = 0, rms = 0;
    float f0 = 0;  // 0 where the frame has no clear period
};

// 30 ms frames every 10 ms; the period is the first lag whose normalised autocorrelation comes
// close to the best, so that a strong second harmonic does not halve the answer.
std::vector<Frame> Analyse(const engine::AudioClip& clip) {
    const auto d = clip.Data();
    const int rate = clip.Frequency();
    const size_t size = size_t(0.03f * float(rate)), hop = size_t(0.01f * float(rate));
    const size_t minLag = size_t(rate / 1100), maxLag = size_t(rate / 60);
    std::vector<Frame> frames;
    for (size_t start = 0; start + size + maxLag <= d.size(); start += hop) {
        Frame f;
        f.t = float(start + size / 2) / float(rate);
        double e = 0;
        for (size_t i = 0; i < size; ++i) e += double(d[start + i]) * d[start + i];
        f.rms = float(std::sqrt(e / double(size)));
        std::vector<float> r(maxLag + 1, 0.0f);
        float best = 0;
        for (size_t lag = minLag; lag <= maxLag; ++lag) {
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = 0; i < size; ++i) {
                const double x = d[start + i], y = d[start + i + lag];
                xy += x * y, xx += x * x, yy += y * y;
            }
            r[lag] = xx > 0 && yy > 0 ? float(xy / std::sqrt(xx * yy)) : 0.0f;
            best = std::max(best, r[lag]);
        }
        if (best > 0.6f)
            for (size_t lag = minLag + 1; lag < maxLag; ++lag)
                if (r[lag] >= 0.9f * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
                    f.f0 = float(rate) / float(lag);
                    break;
                }
        frames.push_back(f);
    }
    return frames;
}

// The frames loud enough to carry the voice.
std::vector<Frame> Voiced(const std::vector<Frame>& frames) {
    float top = 0;
    for (const Frame& f : frames) top = std::max(top, f.rms);
    std::vector<Frame> out;
    for (const Frame& f : frames)
        if (f.f0 > 0 && f.rms > 0.2f * top) out.push_back(f);
    return out;
}

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

float MedianPitch(const std::vector<Frame>& voiced, size_t from = 0, size_t to = size_t(-1)) {
    std::vector<float> f0;
    for (size_t i = from; i < std::min(to, voiced.size()); ++i) f0.push_back(voiced[i].f0);
    return Median(f0);
}

// Loud stretches separated by a dip below 40 % of the loudest frame.
int Syllables(const std::vector<Frame>& frames) {
    float top = 0;
    for (const Frame& f : frames) top = std::max(top, f.rms);
    int count = 0;
    bool low = true;
    for (const Frame& f : frames) {
        if (low && f.rms > 0.6f * top) ++count, low = false;
        else if (f.rms < 0.4f * top) low = true;
    }
    return count;
}

// The share of the frame's energy at its fundamental (a pure tone has all of it).
float FundamentalShare(const engine::AudioClip& clip, const Frame& f) {
    const auto d = clip.Data();
    const float rate = float(clip.Frequency());
    const size_t size = size_t(0.03f * rate);
    const size_t start = size_t(f.t * rate) - size / 2;
    double re = 0, im = 0, all = 0;
    for (size_t i = 0; i < size; ++i) {
        // A Hann window keeps the neighbouring harmonics out of the fundamental's bin.
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(size - 1));
        const double x = d[start + i] * w;
        re += x * std::cos(2 * M_PI * f.f0 * double(i) / rate);
        im += x * std::sin(2 * M_PI * f.f0 * double(i) / rate);
        all += x * x;
    }
    // The window's own energy share: a pure windowed sine gives 1.
    return float((re * re + im * im) / (all * double(size) * 0.375));
}

class NpcVoicesTest : public ::testing::Test {
protected:
    void SetUp() override { NpcVoices::Register(); }
    void TearDown() override {
        for (const std::string& n : NpcVoices::All()) engine::Resources::UnregisterText(n);
    }
};

TEST_F(NpcVoicesTest, EveryPhraseIsAnUnclippedExclamationThatEndsQuietly) {
    const std::vector<std::string> all = NpcVoices::All();
    EXPECT_EQ(all.size(), NpcVoices::Voices.size() * NpcVoices::Kinds.size() * NpcVoices::Variants);
    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Frequency(), NpcVoices::Rate);
        EXPECT_GE(clip->Length(), 0.3f);
        EXPECT_LE(clip->Length(), 1.5f);
        const auto d = clip->Data();
        float peak = 0, head = 0, tail = 0;
        const size_t edge = size_t(0.003f * float(NpcVoices::Rate));
        for (size_t i = 0; i < d.size(); ++i) {
            peak = std::max(peak, std::fabs(d[i]));
            if (i < edge) head = std::max(head, std::fabs(d[i]));
            if (i + edge >= d.size()) tail = std::max(tail, std::fabs(d[i]));
        }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LT(peak, 0.95f);  // no clipping
        EXPECT_LT(head, 0.05f);  // no click where it starts
        EXPECT_LT(tail, 0.02f);  // nor where it stops
        // A voice most of the way through, not noise.
        const std::vector<Frame> frames = Analyse(*clip);
        const std::vector<Frame> voiced = Voiced(frames);
        EXPECT_GT(float(voiced.size()) * 0.01f, 0.5f * clip->Length());
        // Its sound is shaped by vowel resonances, not a bare tone (which has all of it at the
        // fundamental; a high "ee" has most of it there).
        std::vector<float> shares;
        for (const Frame& f : voiced) shares.push_back(FundamentalShare(*clip, f));
        EXPECT_LT(Median(shares), 0.7f);
    }
}

TEST_F(NpcVoicesTest, VoicesDifferInPitchAndEachKindHasItsContour) {
    struct Measured {
        float pitch = 0, start = 0, end = 0, length = 0, rise = 0;
        int syllables = 0;
    };
    auto measure = [](Voice v, Kind k, int32_t i) {
        std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(NpcVoices::Names(v, k)[size_t(i)]);
        Measured m;
        if (!clip) return m;
        const std::vector<Frame> frames = Analyse(*clip);
        const std::vector<Frame> voiced = Voiced(frames);
        const size_t third = voiced.size() / 3;
        m.pitch = MedianPitch(voiced);
        m.start = MedianPitch(voiced, 0, third);
        m.end = MedianPitch(voiced, voiced.size() - third);
        m.length = clip->Length();
        m.syllables = Syllables(frames);
        // How soon the voice is loud: the first frame at half the loudest.
        float top = 0;
        for (const Frame& f : frames) top = std::max(top, f.rms);
        for (const Frame& f : frames)
            if (f.rms > 0.5f * top) {
                m.rise = f.t;
                break;
            }
        return m;
    };
    for (int32_t i = 0; i < NpcVoices::Variants; ++i) {
        SCOPED_TRACE(i);
        for (Kind k : NpcVoices::Kinds) {
            SCOPED_TRACE(int(k));
            const Measured man = measure(Voice::Man, k, i), woman = measure(Voice::Woman, k, i),
                           tough = measure(Voice::Tough, k, i);
            EXPECT_GT(man.pitch, 70.0f);
            EXPECT_LT(man.pitch * 1.3f, woman.pitch);
            EXPECT_LT(tough.pitch, man.pitch);
        }
        for (Voice v : NpcVoices::Voices) {
            SCOPED_TRACE(NpcVoices::VoiceName(v));
            const Measured greeting = measure(v, Kind::Greeting, i), alarm = measure(v, Kind::Alarm, i),
                           scream = measure(v, Kind::RunOut, i), attack = measure(v, Kind::Attack, i);
            // "hel-lo": two syllables, the end higher than the start.
            EXPECT_EQ(greeting.syllables, 2);
            EXPECT_GT(greeting.end, 1.15f * greeting.start);
            // A shout is loud at once and falls; a scream is the highest and the longest.
            EXPECT_LT(alarm.rise, 0.07f);
            EXPECT_LT(alarm.end, alarm.start);
            EXPECT_GT(alarm.pitch, greeting.pitch);
            EXPECT_GT(scream.pitch, 1.5f * greeting.pitch);
            EXPECT_GT(scream.pitch, alarm.pitch);
            EXPECT_GT(scream.length, std::max({greeting.length, alarm.length, attack.length}));
            // A yell drops like a blow, and stays below a shout.
            EXPECT_LT(attack.end, attack.start);
            EXPECT_LT(attack.pitch, alarm.pitch);
        }
    }
}

TEST_F(NpcVoicesTest, ClipsOfAPhraseAreTheRegisteredVariantsAndRegisteringTwiceChangesNothing) {
    const std::string name = NpcVoices::Names(Voice::Woman, Kind::RunOut)[1];
    EXPECT_EQ(name, "Sounds/Voices/Woman/RunOut2");
    const auto before = engine::Resources::LoadBytes(name);
    ASSERT_TRUE(before);
    NpcVoices::Register();
    EXPECT_EQ(*engine::Resources::LoadBytes(name), *before);

    // Made afresh before registering: templates get their clips even first thing.
    for (const std::string& n : NpcVoices::All()) engine::Resources::UnregisterText(n);
    const std::vector<std::shared_ptr<engine::AudioClip>> clips = NpcVoices::Clips(Voice::Tough, Kind::Attack);
    ASSERT_EQ(clips.size(), size_t(NpcVoices::Variants));
    for (int32_t i = 0; i < NpcVoices::Variants; ++i) {
        ASSERT_NE(clips[size_t(i)], nullptr);
        EXPECT_EQ(clips[size_t(i)]->Name(), "Attack" + std::to_string(i + 1));
        EXPECT_EQ(clips[size_t(i)]->Samples(), NpcVoices::Make(Voice::Tough, Kind::Attack, i)->Samples());
    }
    // The variants are different people and words.
    EXPECT_NE(clips[0]->Samples(), clips[1]->Samples());
    EXPECT_NE(clips[1]->Samples(), clips[2]->Samples());

    // Out of range: nothing, and no throw.
    EXPECT_TRUE(NpcVoices::Clips(Voice(7), Kind::Greeting).empty());
    EXPECT_TRUE(NpcVoices::Clips(Voice::Man, Kind(-1)).empty());
    EXPECT_EQ(NpcVoices::Make(Voice::Man, Kind::Greeting, NpcVoices::Variants), nullptr);
}

}  // namespace

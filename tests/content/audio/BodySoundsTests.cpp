// The body's generated sounds load by their resource names: short soft thuds for steps,
// longer noisy splashes for swimming, each variant its own.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "content/audio/BodySounds.h"
#include "engine/resources/Resources.h"

namespace {

using Content::BodySounds;

// Each sound is loaded by its registered name and boiled down to a few numbers, which the test
// compares with separate limits for steps and splashes. The fixture registers the sounds before
// loading and removes their names afterwards, as the registry is reached through static calls and
// isn't owned by the test. Variants of a kind are compared in pairs by rms, since different
// loudness proves different samples.
struct Shape {
    float seconds = 0, peak = 0, rms = 0;
    float crossingsPerSecond = 0;  // how noisy: a thud crosses zero rarely, a splash often
    float earlyShare = 0;          // share of the energy in the first 60 ms
    float tail = 0;                // loudest sample of the last 5 ms
};

// Takes everything in one pass over the samples. The clip must last at least 5 ms, or the unsigned
// subtraction for tailStart wraps, and must not be silent, because energy is a divisor.
Shape Measure(const engine::AudioClip& clip) {
    Shape s;
    const auto d = clip.Data();
    s.seconds = clip.Length();
    double energy = 0, early = 0;
    int crossings = 0;
    // Times become sample counts through the clip's rate: at 20000 Hz the early part is the first
    // 1200 samples and the tail the last 100.
    const size_t earlyEnd = size_t(0.06f * float(clip.Frequency()));
    const size_t tailStart = d.size() - size_t(0.005f * float(clip.Frequency()));
    for (size_t i = 0; i < d.size(); ++i) {
        s.peak = std::max(s.peak, std::fabs(d[i]));
        energy += double(d[i]) * d[i];
        if (i < earlyEnd) early += double(d[i]) * d[i];
        // Zero counts as positive, so -0.1, 0, 0.1 is one crossing, not two.
        if (i > 0 && (d[i - 1] < 0) != (d[i] < 0)) ++crossings;
        if (i >= tailStart) s.tail = std::max(s.tail, std::fabs(d[i]));
    }
    s.rms = float(std::sqrt(energy / double(d.size())));
    s.crossingsPerSecond = float(crossings) / s.seconds;
    s.earlyShare = float(early / energy);
    return s;
}

class BodySoundsTest : public ::testing::Test {
protected:
    void SetUp() override { BodySounds::Register(); }
    void TearDown() override {
        for (const char* n : BodySounds::Footsteps) engine::Resources::UnregisterText(n);
        for (const char* n : BodySounds::Splashes) engine::Resources::UnregisterText(n);
    }
    static std::vector<Shape> LoadAll(std::span<const char* const> names) {
        std::vector<Shape> out;
        for (const char* n : names) {
            std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(n);
            EXPECT_NE(clip, nullptr) << n;
            // A clip that failed to load is left out, so the result is shorter and the size checks
            // in the test stop it there.
            if (!clip) continue;
            EXPECT_EQ(clip->Channels(), 1) << n;
            out.push_back(Measure(*clip));
        }
        return out;
    }
};

TEST_F(BodySoundsTest, StepsAreShortThudsAndSplashesLongerWashes) {
    const std::vector<Shape> steps = LoadAll(BodySounds::Footsteps);
    const std::vector<Shape> splashes = LoadAll(BodySounds::Splashes);
    ASSERT_EQ(steps.size(), 4u);
    ASSERT_EQ(splashes.size(), 3u);
    for (const Shape& s : steps) {
        EXPECT_GT(s.seconds, 0.1f);
        EXPECT_LT(s.seconds, 0.3f);
        EXPECT_GT(s.peak, 0.4f);
        EXPECT_LE(s.peak, 1.0f);
        EXPECT_GT(s.earlyShare, 0.8f);  // over at once
        // A steady tone crosses zero twice a cycle, so 1500 crossings a second match a tone of
        // about 750 Hz.
        EXPECT_LT(s.crossingsPerSecond, 1500.0f);
        EXPECT_LT(s.tail, 0.02f);
    }
    for (const Shape& s : splashes) {
        EXPECT_GT(s.seconds, 0.35f);
        EXPECT_LT(s.seconds, 1.0f);
        EXPECT_GT(s.peak, 0.4f);
        EXPECT_LE(s.peak, 1.0f);
        EXPECT_LT(s.earlyShare, 0.6f);  // a wash that lasts
        EXPECT_GT(s.crossingsPerSecond, 1500.0f);
        EXPECT_LT(s.tail, 0.02f);
    }
    // No two variants alike.
    for (const auto* list : {&steps, &splashes})
        for (size_t i = 0; i < list->size(); ++i)
            for (size_t j = i + 1; j < list->size(); ++j)
                EXPECT_NE((*list)[i].rms, (*list)[j].rms) << i << " " << j;
}

}  // namespace

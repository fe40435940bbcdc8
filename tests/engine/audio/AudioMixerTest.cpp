/*
 * Checks the mixer's arithmetic without an engine: distance rolloff as a plain function, then the
 * group tree and its volumes. A mixer makes groups under a parent, finds them by path, and lets a
 * volume be set by name once it is exposed. Failed calls are judged by their result and by a
 * LogCapture opened just before them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRolloffMode.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

TEST(AudioRolloffTest, FadesWithDistanceByMode) {
    const struct {
        AudioRolloffMode mode;
        float distance, min, max, expected;
    } cases[] = {
        {AudioRolloffMode::Logarithmic, 0.0f, 1.0f, 500.0f, 1.0f},
        {AudioRolloffMode::Logarithmic, 1.0f, 1.0f, 500.0f, 1.0f},
        {AudioRolloffMode::Logarithmic, 4.0f, 1.0f, 500.0f, 0.25f},
        {AudioRolloffMode::Logarithmic, 30.0f, 3.0f, 10.0f, 0.3f},  // held beyond max
        {AudioRolloffMode::Linear, 2.0f, 2.0f, 12.0f, 1.0f},
        {AudioRolloffMode::Linear, 7.0f, 2.0f, 12.0f, 0.5f},
        {AudioRolloffMode::Linear, 12.0f, 2.0f, 12.0f, 0.0f},
        {AudioRolloffMode::Linear, 40.0f, 2.0f, 12.0f, 0.0f},
        {AudioRolloffMode::Linear, 5.0f, 5.0f, 5.0f, 1.0f},  // empty range: full inside
        {AudioRolloffMode::Linear, 6.0f, 5.0f, 5.0f, 0.0f},
        {AudioRolloffMode::Logarithmic, NAN, 1.0f, 10.0f, 1.0f},
    };
    // Logarithmic gain is min / distance: 1 / 4 = 0.25, while 30 m is held at max 10 and gives 3 /
    // 10. Linear gain is (max - distance) / (max - min): (12 - 7) / 10 = 0.5. A NaN distance gives
    // full gain.
    for (const auto& c : cases)
        EXPECT_NEAR(AudioRolloff(c.mode, c.distance, c.min, c.max), c.expected, 1e-6f)
            << AudioRolloffModeName(c.mode) << " at " << c.distance;
}

TEST(AudioMixerTest, GroupsFormATreeFoundByPath) {
    auto mixer = AudioMixer::Create("Main");
    auto sound = mixer->AddGroup("Sound");
    auto game = mixer->AddGroup("GameSound", sound);
    auto music = mixer->AddGroup("Music");
    ASSERT_TRUE(sound && game && music);
    EXPECT_EQ(game->Path(), "Master/Sound/GameSound");
    EXPECT_EQ(game->Parent(), sound.get());
    EXPECT_EQ(game->GetAudioMixer(), mixer);

    // Joins the names in the order found, so the order is tested too. An empty path matches every
    // group.
    auto names = [&](std::string_view sub) {
        std::string out;
        for (auto& g : mixer->FindMatchingGroups(sub)) out += g->Name() + ",";
        return out;
    };
    EXPECT_EQ(names(""), "Master,Sound,GameSound,Music,");
    EXPECT_EQ(names("Master"), "Master,");
    EXPECT_EQ(names("Sound"), "Sound,");  // whole segments: not GameSound
    EXPECT_EQ(names("Sound/GameSound"), "GameSound,");
    EXPECT_EQ(names("Nothing"), "");

    // Three refusals and three errors: a name already taken, a parent from another mixer, and
    // exposing another mixer's group.
    LogCapture log;
    EXPECT_EQ(mixer->AddGroup("Music"), nullptr);
    auto other = AudioMixer::Create("Other");
    EXPECT_EQ(mixer->AddGroup("Stray", other->Master()), nullptr);
    EXPECT_FALSE(mixer->ExposeVolume("Stray", other->Master()));
    EXPECT_EQ(log.Count(LogType::Error), 3);

    // Groups outlive their mixer for sources still routed to them.
    std::weak_ptr<AudioMixer> weak = mixer;
    // The weak pointer proves that groups don't keep their mixer alive.
    mixer.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(game->Path(), "Master/Sound/GameSound");
    EXPECT_EQ(game->GetAudioMixer(), nullptr);
}

TEST(AudioMixerTest, ExposedVolumesAreDecibelsAndMultiplyDownTheTree) {
    auto mixer = AudioMixer::Create("Main");
    auto sound = mixer->AddGroup("Sound");
    auto game = mixer->AddGroup("GameSound", sound);
    ASSERT_TRUE(mixer->ExposeVolume("Sound", sound));
    ASSERT_TRUE(mixer->ExposeVolume("GameSound", game));
    ASSERT_TRUE(mixer->ExposeVolume("MasterVolume", mixer->Master()));

    const struct {
        float set, read, linear;
    } cases[] = {
        {0.0f, 0.0f, 1.0f}, {-6.0206f, -6.0206f, 0.5f}, {-20.0f, -20.0f, 0.1f},
        {-80.0f, -80.0f, 0.0f}, {-200.0f, -80.0f, 0.0f}, {40.0f, 20.0f, 10.0f},
    };
    // Linear volume is 10^(dB / 20), and -80 dB counts as silence. Values are held to -80..20, so
    // 40 reads back as 20, a gain of 10.
    for (const auto& c : cases) {
        ASSERT_TRUE(mixer->SetFloat("GameSound", c.set));
        float db = 123;
        ASSERT_TRUE(mixer->GetFloat("GameSound", db));
        EXPECT_FLOAT_EQ(db, c.read);
        EXPECT_NEAR(game->Volume(), c.linear, 1e-4f) << c.set;
    }
    mixer->SetFloat("GameSound", -6.0206f);
    mixer->SetFloat("Sound", -6.0206f);
    mixer->SetFloat("MasterVolume", -20.0f);
    // 0.5 * 0.5 * 0.1 = 0.025; Sound lacks the child's factor and has 0.05. Clearing Sound returns
    // it to 1, which doubles the child's result.
    EXPECT_NEAR(game->EffectiveVolume(), 0.025f, 1e-5f);
    EXPECT_NEAR(sound->EffectiveVolume(), 0.05f, 1e-5f);
    EXPECT_TRUE(mixer->ClearFloat("Sound"));
    EXPECT_NEAR(game->EffectiveVolume(), 0.05f, 1e-5f);

    LogCapture log;
    float db = 7;
    // The two failed calls give one matching warning between them, and GetFloat leaves its output
    // untouched.
    EXPECT_FALSE(mixer->SetFloat("Voice", -3.0f));
    EXPECT_FALSE(mixer->GetFloat("Voice", db));
    EXPECT_FLOAT_EQ(db, 7.0f);
    EXPECT_EQ(log.Count(LogType::Warning, "no exposed parameter 'Voice'"), 1);

    // Zero has no finite logarithm, so it gives the -80 dB floor.
    EXPECT_NEAR(AudioMixer::LinearToDecibels(0.5f), -6.0206f, 1e-3f);
    EXPECT_FLOAT_EQ(AudioMixer::LinearToDecibels(0.0f), -80.0f);
}

}  // namespace

/*
 * Measures mixing from the signal: each test plays a tone through the loopback device, steps some
 * frames and reads the last rendered block. A block is 800 samples, eight whole cycles of the
 * tone, so its level doesn't depend on where in the cycle it starts. Levels are compared as
 * ratios, which leaves absolute gain to a few coarse floors. Where a test takes several readings,
 * it destroys the source after each and steps once, so that sounds don't add up.
 */
#include <functional>

#include "engine/audio/AudioFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/Log.h"

using namespace engine;
using engine::test::AudioTest;
using engine::test::ChannelRms;

namespace {

TEST_F(AudioTest, GainSettingsScaleTheRenderedAmplitude) {
    auto tone = Tone(1.0f);
    auto mixer = AudioMixer::Create("Main");
    auto sound = mixer->AddGroup("Sound");
    auto game = mixer->AddGroup("GameSound", sound);
    mixer->ExposeVolume("Sound", sound);
    mixer->ExposeVolume("GameSound", game);
    mixer->ExposeVolume("Master", mixer->Master());

    // Plays the tone with a setting applied and reads the level of its third frame.
    auto level = [&](const std::function<void(AudioSource&)>& setup) {
        // The listener volume is static and the cases share the mixer, so both return to full
        // before a setup runs.
        AudioListener::SetVolume(1.0f);
        for (const char* p : {"Sound", "GameSound", "Master"}) mixer->SetFloat(p, 0.0f);
        AudioSource* s = MakeSource(tone);
        s->SetLoop(true);
        setup(*s);
        s->Play();
        Frames(3);
        const double rms = Rms();
        Destroy(s->GetGameObject());
        Frames(1);
        return rms;
    };
    // The reference for the ratios below; its floor keeps a silent output from serving as one.
    const double full = level([](AudioSource&) {});
    EXPECT_GT(full, 3000);
    const struct {
        const char* name;
        std::function<void(AudioSource&)> setup;
        double ratio;
    } cases[] = {
        {"volume 0.5", [](AudioSource& s) { s.SetVolume(0.5f); }, 0.5},
        {"volume 0.1", [](AudioSource& s) { s.SetVolume(0.1f); }, 0.1},
        {"mute", [](AudioSource& s) { s.SetMute(true); }, 0.0},
        {"group at -6 dB", [&](AudioSource& s) {
             s.SetOutputAudioMixerGroup(game);
             mixer->SetFloat("GameSound", -6.0206f);
         }, 0.5},
        {"parent group at -12 dB", [&](AudioSource& s) {
             s.SetOutputAudioMixerGroup(game);
             mixer->SetFloat("Sound", -12.0412f);
         }, 0.25},
        {"master at -80 dB", [&](AudioSource& s) {
             s.SetOutputAudioMixerGroup(sound);
             mixer->SetFloat("Master", -80.0f);
         }, 0.0},
        {"group at 0 dB with volume 0.5", [&](AudioSource& s) {
             s.SetOutputAudioMixerGroup(game);
             s.SetVolume(0.5f);
         }, 0.5},
        {"listener volume 0.5", [](AudioSource&) { AudioListener::SetVolume(0.5f); }, 0.5},
    };
    // The decibel cases follow 10^(dB / 20): -12.0412 on the parent gives 0.25, as the child group
    // itself stays at 0 dB.
    for (const auto& c : cases) EXPECT_NEAR(level(c.setup) / full, c.ratio, 0.01) << c.name;

    // A change while playing takes effect within a frame.
    AudioListener::SetVolume(1.0f);
    AudioSource* s = MakeSource(tone);
    s->SetLoop(true);
    s->Play();
    Frames(3);
    s->SetVolume(0.25f);
    // Rms reads the last block, so the frame in which the change comes in isn't measured.
    Frames(2);
    EXPECT_NEAR(Rms() / full, 0.25, 0.01);
}

TEST_F(AudioTest, SpatialSourcesArePannedFromTheListenersPose) {
    auto tone = Tone(1.0f);
    const struct {
        const char* name;
        float listenerYaw;
        Vector3 source;
        float blend;
        int louder;  // 0 left, 1 right, -1 balanced
    } cases[] = {
        {"to the right", 0, {5, 0, 0}, 1.0f, 1},
        {"to the left", 0, {-5, 0, 0}, 1.0f, 0},
        {"listener turned round", 180, {5, 0, 0}, 1.0f, 0},
        {"listener facing +x, source at +z", 90, {0, 0, 5}, 1.0f, 0},
        {"ahead", 0, {0, 0, 5}, 1.0f, -1},
        {"2-D ignores position", 0, {5, 0, 0}, 0.0f, -1},
        {"half blend leans right", 0, {5, 0, 0}, 0.5f, 1},
    };
    AudioListener* ears = MakeListener();
    for (const auto& c : cases) {
        // One listener serves all the cases and is turned before each source is made. When it
        // faces +x, its left is +z.
        ears->GetTransform()->SetRotation(Quaternion::Euler(0, c.listenerYaw, 0));
        AudioSource* s = MakeSource(tone, c.source);
        s->SetLoop(true);
        s->SetSpatialBlend(c.blend);
        s->Play();
        Frames(2);
        const double left = ChannelRms(Block(), 0), right = ChannelRms(Block(), 1);
        if (c.louder < 0) {
            EXPECT_NEAR(left / right, 1.0, 0.02) << c.name;
        } else {
            const double hi = c.louder ? right : left, lo = c.louder ? left : right;
            // The floor stops dither from passing as a one-sided signal. At half blend part of the
            // sound stays centred, so 1.2 times is enough there.
            EXPECT_GT(hi, 100);
            EXPECT_GT(hi, (c.blend >= 1 ? 10 : 1.2) * lo) << c.name;
        }
        Destroy(s->GetGameObject());
        Frames(1);
    }
}

TEST_F(AudioTest, SpatialSourcesFadeWithDistanceFromTheListener) {
    auto tone = Tone(1.0f);
    AudioListener* ears = MakeListener();
    // The source stays at x = 10 while the listener moves along the x axis to its left, so the
    // right channel varies with distance and not with panning.
    auto level = [&](Vector3 listener, AudioRolloffMode mode, float blend) {
        ears->GetTransform()->SetPosition(listener);
        AudioSource* s = MakeSource(tone, Vector3(10, 0, 0));
        s->SetLoop(true);
        s->SetSpatialBlend(blend);
        s->SetRolloffMode(mode);
        s->SetMinDistance(1.0f);
        s->SetMaxDistance(11.0f);
        s->Play();
        Frames(2);
        const double right = ChannelRms(Block(), 1);
        Destroy(s->GetGameObject());
        Frames(1);
        return right;
    };
    // The distance is 1 m, the minimum, where both modes give full gain, so one reference serves
    // both.
    const double near = level({9, 0, 0}, AudioRolloffMode::Logarithmic, 1.0f);
    EXPECT_GT(near, 3000);
    EXPECT_EQ(AudioSource().RolloffMode(), AudioRolloffMode::Logarithmic);
    const struct {
        Vector3 listener;
        AudioRolloffMode mode;
        float blend;
        double ratio;
    } cases[] = {
        {{6, 0, 0}, AudioRolloffMode::Logarithmic, 1.0f, 0.25},    // 4 m: 1/4
        {{-10, 0, 0}, AudioRolloffMode::Logarithmic, 1.0f, 1.0 / 11},  // held at max distance
        {{4, 0, 0}, AudioRolloffMode::Linear, 1.0f, 0.5},         // half way from 1 m to 11 m
        {{-10, 0, 0}, AudioRolloffMode::Linear, 1.0f, 0.0},
    };
    // From x = 4 the distance is 6 m, so linear gives (11 - 6) / 10. From -10 it is 20 m:
    // logarithmic has stopped falling at 11 m and linear has reached zero.
    for (const auto& c : cases)
        EXPECT_NEAR(level(c.listener, c.mode, c.blend) / near, c.ratio, 0.01) << AudioRolloffModeName(c.mode);
}

TEST_F(AudioTest, TheLastListenerToEnterPlayIsHeard) {
    AudioListener* first = MakeListener({0, 0, 0}, 0);
    LogCapture log;
    // The two share a spot but face opposite ways, so the louder channel tells which one is in
    // use. The capture opens after the first, so it counts the warning for the second.
    AudioListener* second = MakeListener({0, 0, 0}, 180);
    EXPECT_EQ(log.Count(LogType::Warning, "There are 2 audio listeners"), 1);
    EXPECT_EQ(audio_->ActiveListener(), second);
    AudioSource* s = MakeSource(Tone(1.0f), Vector3(5, 0, 0));
    s->SetSpatialBlend(1.0f);
    s->SetLoop(true);
    s->Play();
    Frames(2);
    EXPECT_GT(ChannelRms(Block(), 0), 10 * ChannelRms(Block(), 1));  // heard by the turned one
    // The earlier listener takes over at once, before a frame is stepped, and the sound changes
    // sides.
    second->GetGameObject()->SetActive(false);
    EXPECT_EQ(audio_->ActiveListener(), first);
    Frames(2);
    EXPECT_GT(ChannelRms(Block(), 1), 10 * ChannelRms(Block(), 0));
}

}  // namespace

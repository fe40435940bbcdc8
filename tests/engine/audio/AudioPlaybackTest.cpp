/*
 * Checks when sources start, how far they get and when they end, by reading their time, playing
 * flag, voices and captured output after an exact number of steps. A step moves the audio clock by
 * 800 samples at 48 kHz, so expected times are frame counts times kFrame, scaled by pitch. Ending,
 * stopping or pausing gives the voice back, but a pause keeps the position.
 */
#include <cmath>

#include "engine/audio/AudioFixture.h"
#include "engine/audio/AudioSettings.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"

using namespace engine;
using engine::test::AudioTest;
using engine::test::kSilence;
using engine::test::Peak;

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST_F(AudioTest, ASourcePlaysForItsClipLengthScaledByPitchThenStops) {
    auto clip = Tone(0.26f);  // 12500 samples: 15.6 frames at pitch 1
    ASSERT_EQ(clip->Samples(), 12500);
    const struct {
        float pitch;
        int framesPlaying;
    } cases[] = {{1.0f, 15}, {2.0f, 7}, {0.5f, 31}};
    // The clip lasts 7.8 frames at pitch 2 and 31.25 at 0.5. framesPlaying is the last whole frame
    // before the end, so one more step must finish it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = MakeSource(clip);
        s->SetPitch(c.pitch);
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        Frames(c.framesPlaying);
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_NEAR(s->Time(), c.framesPlaying * kFrame * c.pitch, 1e-4);
        EXPECT_GT(Rms(), 1000);
        Frames(1);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(s->Time(), 0.0f);
        EXPECT_EQ(audio_->VoicesInUse(), 0);
        // The block in which the clip ended still holds its tail, so silence is checked one frame
        // later.
        Frames(1);
        EXPECT_LE(Peak(Block()), kSilence);
        Destroy(s->GetGameObject());
    }
}

TEST_F(AudioTest, ALoopingSourceWrapsAroundUntilLoopIsCleared) {
    auto clip = Tone(0.26f);
    AudioSource* s = MakeSource(clip);
    s->SetLoop(true);
    s->Play();
    Frames(60);
    EXPECT_TRUE(s->IsPlaying());
    // 60 frames are 48000 samples: three laps of 12500, then 10500 into the fourth.
    EXPECT_NEAR(s->Time(), std::fmod(1.0, clip->Length()), 1e-4);
    EXPECT_GT(Rms(), 1000);

    s->SetLoop(false);  // finishes the lap it is on
    // 2000 samples are left, or 2.5 frames, so rest is 3: the source still plays after two and
    // stops in the third.
    const int rest = int(std::ceil((clip->Length() - s->Time()) * 60));
    Frames(rest - 1);
    EXPECT_TRUE(s->IsPlaying());
    Frames(1);
    EXPECT_FALSE(s->IsPlaying());
    Frames(1);
    EXPECT_LE(Peak(Block()), kSilence);
}

TEST_F(AudioTest, TimeCanBeSetBeforeAndDuringPlay) {
    auto clip = Tone(1.0f);
    AudioSource* s = MakeSource(clip);
    s->SetTime(0.5f);
    EXPECT_EQ(s->TimeSamples(), 24000);
    s->Play();  // from the time set
    // Six frames are 0.1 s, so 0.5 becomes 0.6; after the jump to 4800 samples, 0.1 becomes 0.2.
    Frames(6);
    EXPECT_NEAR(s->Time(), 0.6, 1e-4);
    s->SetTimeSamples(4800);
    Frames(6);
    EXPECT_NEAR(s->Time(), 0.2, 1e-4);
    s->Play();  // already playing: from the start
    EXPECT_EQ(s->Time(), 0.0f);
    s->SetTime(99.0f);  // clamped into the clip
    EXPECT_EQ(s->TimeSamples(), clip->Samples() - 1);
}

// Index of the first output frame whose left sample is clearly not silent.
int64_t FirstSound(const std::vector<int16_t>& out, int64_t fromFrame) {
    // Frame f has its left sample at index 2f. The result counts from the start of the capture,
    // not from fromFrame.
    for (size_t i = size_t(fromFrame) * 2; i < out.size(); i += 2)
        if (std::abs(out[i]) > 100) return int64_t(i / 2);
    return -1;
}

TEST_F(AudioTest, ScheduledAndDelayedPlaysStartOnTheirSampleOfTheAudioClock) {
    // A constant clip is loud from its first sample, where a sine starts at zero, so the exact
    // start can be seen.
    auto clip = Constant(0.5f, 0.5f);
    const struct {
        const char* name;
        bool delayed;
        double offset;
        float timeScale;
    } cases[] = {
        {"scheduled", false, 0.1234, 1.0f},
        {"delayed", true, 0.2, 1.0f},
        {"delayed, game time stopped", true, 0.3, 0.0f},
        {"scheduled in the past", false, -1.0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(3);
        Time::SetTimeScale(c.timeScale);
        const double now = AudioSettings::DspTime();
        // The capture holds one frame per clock sample, so a clock time converts straight to an
        // index in out_: 0.1234 s is 5923 frames after nowFrame.
        const int64_t nowFrame = std::llround(now * 48000);
        ASSERT_EQ(int64_t(out_.size() / 2), nowFrame);
        AudioSource* s = MakeSource(clip);
        if (c.delayed) s->PlayDelayed(float(c.offset));
        else s->PlayScheduled(now + c.offset);
        // A source counts as playing while it still waits for its start.
        EXPECT_TRUE(s->IsPlaying());
        // A start in the past becomes now. Delays run on the audio clock, so a time scale of 0
        // doesn't hold them back.
        const double start = std::max(now, now + c.offset);
        // Steps past the start: 0.1234 * 60 is cut to 7, and 7 + 2 frames are 0.15 s.
        Frames(int(std::max(c.offset, 0.0) * 60) + 2);
        EXPECT_EQ(FirstSound(out_, nowFrame), std::llround(start * 48000));
        EXPECT_NEAR(s->Time(), AudioSettings::DspTime() - start, 1e-4);
        Time::SetTimeScale(1.0f);
        Destroy(s->GetGameObject());
    }
    EXPECT_EQ(AudioSettings::OutputSampleRate(), 48000);
}

TEST_F(AudioTest, PauseHoldsThePlaceAndGivesUpTheVoice) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->Play();
    Frames(10);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(audio_->VoicesInUse(), 0);
    Frames(10);
    EXPECT_LE(Peak(Block()), kSilence);
    EXPECT_NEAR(s->Time(), 10 * kFrame, 1e-4);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    Frames(5);
    EXPECT_NEAR(s->Time(), 15 * kFrame, 1e-4);
    EXPECT_GT(Rms(), 1000);

    // The listener's pause holds every source but those that ignore it.
    AudioSource* menu = MakeSource(Tone(1.0f));
    menu->SetIgnoreListenerPause(true);
    menu->Play();
    AudioListener::SetPause(true);
    // s stays at 15 frames while menu holds the one voice; once the pause is lifted, s goes on to
    // 21.
    Frames(6);
    EXPECT_NEAR(s->Time(), 15 * kFrame, 1e-4);
    EXPECT_NEAR(menu->Time(), 6 * kFrame, 1e-4);
    EXPECT_EQ(audio_->VoicesInUse(), 1);
    AudioListener::SetPause(false);
    Frames(6);
    EXPECT_NEAR(s->Time(), 21 * kFrame, 1e-4);
}

TEST_F(AudioTest, OneShotsLayerOverTheSourceUntilTheirClipsEnd) {
    auto tone = Tone(1.0f);
    auto blip = Tone(0.26f);
    AudioSource* s = MakeSource(tone);
    s->SetLoop(true);
    s->Play();
    Frames(3);
    s->PlayOneShot(blip);
    s->PlayOneShot(blip, 0.5f);
    Frames(1);
    EXPECT_EQ(audio_->VoicesInUse(), 3);
    EXPECT_NEAR(s->Time(), 4 * kFrame, 1e-4);  // one-shots leave the source's own clip alone
    // With the frame before, this makes 16, just past the blip's 15.6.
    Frames(15);
    EXPECT_EQ(audio_->VoicesInUse(), 1);
    EXPECT_TRUE(s->IsPlaying());

    // Without its own clip playing, a source is playing while a one-shot sounds.
    AudioSource* quiet = MakeSource(nullptr);
    quiet->PlayOneShot(blip);
    EXPECT_TRUE(quiet->IsPlaying());
    Frames(16);
    EXPECT_FALSE(quiet->IsPlaying());

    // Stop ends one-shots too.
    s->PlayOneShot(blip);
    // Steps once so that the one-shot is under way when Stop comes.
    Frames(1);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(audio_->VoicesInUse(), 0);
    EXPECT_EQ(audio_->LivePlaybackCount(), 0);

    LogCapture log;
    s->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(LogType::Warning, "PlayOneShot was called with a null AudioClip"), 1);
}

TEST_F(AudioTest, PlayClipAtPointMakesATemporaryObjectThatGoesWhenTheClipEnds) {
    MakeListener();
    AudioSource::PlayClipAtPoint(Tone(0.26f), Vector3(3, 0, 0), 0.8f);
    GameObject* temp = GameObject::Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    // The handle turns false when the object is destroyed, while the raw pointer would dangle. The
    // clip ends within the 16th frame, and the object goes in that same step.
    const Handle<GameObject> handle = temp->GetHandle();
    auto* s = temp->GetComponent<AudioSource>();
    EXPECT_EQ(temp->GetTransform()->Position(), Vector3(3, 0, 0));
    EXPECT_EQ(s->SpatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(s->Volume(), 0.8f);
    Frames(15);
    EXPECT_TRUE(handle);
    EXPECT_GT(engine::test::ChannelRms(Block(), 1), 10 * engine::test::ChannelRms(Block(), 0));
    Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

}  // namespace

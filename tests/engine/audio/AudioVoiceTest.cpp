/*
 * Checks playback at its limits: more sounds than voices, inactive and copied objects, a missing
 * clip, steady allocation and a device without sound. A live playback keeps its time with or
 * without a voice, and the voice is what makes it heard. The tests therefore read VoicesInUse and
 * LivePlaybackCount apart, and judge the sound from rendered blocks.
 */
#include <vector>

#include "engine/audio/AudioFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/backend/DefaultModules.h"
#include "engine/platform/Log.h"
#include "support/AllocationCounter.h"

using namespace engine;
using engine::test::AudioTest;
using engine::test::kSilence;
using engine::test::Peak;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The ramp is a rising level and not a wave, so a plain mean shows the position in it. The block
// must hold at least one frame.
double MeanLeft(std::span<const int16_t> block) {
    double sum = 0;
    for (size_t i = 0; i < block.size(); i += 2) sum += block[i];
    return sum / double(block.size() / 2);
}

TEST_F(AudioTest, BeyondTheVoiceLimitTheQuietestGoesVirtualAndResumesInPlace) {
    // The quiet source plays a rising ramp, so its level tells where in the clip it is;
    // the loud ones play silence, so that only it is heard.
    auto ramp = AudioClip::Create("ramp", 480000, 1, 48000);
    std::vector<float> values(size_t(ramp->Samples()));
    for (size_t i = 0; i < values.size(); ++i) values[i] = 0.5f * float(i) / float(values.size());
    ramp->SetData(values, 0);
    // The silent clips still win voices from the ramp, so the ranking goes by gain and not by the
    // samples' content.
    auto hush = Constant(0.0f, 1.0f);

    AudioSource* quiet = MakeSource(ramp);
    quiet->SetVolume(0.5f);
    quiet->Play();
    Frames(1);
    EXPECT_FALSE(quiet->IsVirtual());
    std::vector<AudioSource*> loud;
    // With the ramp this makes one playback more than there are voices, so exactly one must go
    // without.
    for (int i = 0; i < AudioDevice::kMaxVoices; ++i) {
        loud.push_back(MakeSource(hush));
        loud.back()->SetLoop(true);
        loud.back()->Play();
    }
    Frames(1);
    EXPECT_TRUE(quiet->IsVirtual());
    EXPECT_TRUE(quiet->IsPlaying());
    for (AudioSource* s : loud) ASSERT_FALSE(s->IsVirtual());
    EXPECT_EQ(audio_->VoicesInUse(), AudioDevice::kMaxVoices);
    EXPECT_EQ(audio_->LivePlaybackCount(), AudioDevice::kMaxVoices + 1);
    Frames(60);
    EXPECT_LE(Peak(Block()), kSilence);
    EXPECT_NEAR(quiet->Time(), 62 * kFrame, 1e-4);  // virtual time goes on

    // A voice frees: the quiet source takes it from where it is now (fading in over its
    // first frame back, so the level is read on the second).
    loud[10]->Stop();
    Frames(1);
    EXPECT_FALSE(quiet->IsVirtual());
    const double t0 = quiet->Time();
    Frames(1);
    const double t1 = quiet->Time();
    // This block covers t0 to t1 of a straight ramp, so its mean follows (t0 + t1) / 2. That is
    // frames 63 and 64 here and 93 and 94 later, a ratio of 127 / 187, about 0.68. Resuming from
    // where the voice was lost would give a far smaller one.
    const double first = MeanLeft(Block());
    Frames(29);
    const double t2 = quiet->Time();
    Frames(1);
    const double t3 = quiet->Time();
    const double later = MeanLeft(Block());
    EXPECT_GT(first, 500);
    EXPECT_NEAR(first / later, (t0 + t1) / (t2 + t3), 0.01);

    // Louder sounds take voices back from quieter ones.
    loud[10]->SetVolume(1.0f);
    // There is again one playback too many. The ramp, now at full volume, keeps its voice, and
    // loud[20] at 0.2 loses out.
    loud[10]->Play();
    quiet->SetVolume(1.0f);
    loud[20]->SetVolume(0.2f);
    Frames(1);
    EXPECT_FALSE(quiet->IsVirtual());
    EXPECT_FALSE(loud[10]->IsVirtual());
    EXPECT_TRUE(loud[20]->IsVirtual());
    EXPECT_EQ(audio_->VoicesInUse(), AudioDevice::kMaxVoices);
}

TEST_F(AudioTest, DeactivationStopsSourcesAndPlayOnAwakeStartsThemAgain) {
    auto tone = Tone(1.0f);
    GameObject* parent = GameObject::Create("Car");
    GameObject* go = GameObject::Create("Horn");
    go->GetTransform()->SetParent(parent->GetTransform());
    // Inactive before the sources are added, so nothing starts during setup. Play on awake is on
    // unless cleared.
    go->SetActive(false);
    auto* awake = go->AddComponent<AudioSource>();
    awake->SetClip(tone);
    auto* manual = go->AddComponent<AudioSource>();
    manual->SetClip(tone);
    manual->SetPlayOnAwake(false);
    EXPECT_FALSE(awake->IsPlaying());

    LogCapture log;
    manual->Play();
    EXPECT_FALSE(manual->IsPlaying());
    EXPECT_EQ(log.Count(LogType::Warning, "can not play a disabled audio source"), 1);

    go->SetActive(true);
    EXPECT_TRUE(awake->IsPlaying());
    EXPECT_FALSE(manual->IsPlaying());
    manual->Play();
    Frames(10);
    EXPECT_EQ(audio_->VoicesInUse(), 2);
    EXPECT_NEAR(awake->Time(), 10 * kFrame, 1e-4);

    // Deactivating the parent stops the child's sources and resets their time, unlike a pause. On
    // return awake starts from zero, while manual stays silent although it was playing before.
    parent->SetActive(false);
    EXPECT_FALSE(awake->IsPlaying());
    EXPECT_FALSE(manual->IsPlaying());
    EXPECT_EQ(awake->Time(), 0.0f);
    EXPECT_EQ(audio_->VoicesInUse(), 0);
    Frames(2);
    EXPECT_LE(Peak(Block()), kSilence);

    parent->SetActive(true);
    EXPECT_TRUE(awake->IsPlaying());
    EXPECT_FALSE(manual->IsPlaying());
    Frames(3);
    EXPECT_NEAR(awake->Time(), 3 * kFrame, 1e-4);

    // Disabling the component does the same.
    awake->SetEnabled(false);
    EXPECT_FALSE(awake->IsPlaying());
    awake->SetEnabled(true);
    EXPECT_TRUE(awake->IsPlaying());

    // The playbacks are gone at once; the voices are checked after the next step.
    Destroy(go);
    EXPECT_EQ(audio_->LivePlaybackCount(), 0);
    Frames(1);
    EXPECT_EQ(audio_->VoicesInUse(), 0);
}

TEST_F(AudioTest, CopiesTakeTheSettingsButNotThePlayback) {
    auto tone = Tone(1.0f);
    auto mixer = AudioMixer::Create("Main");
    AudioSource* s = MakeSource(tone);
    s->SetVolume(0.3f);
    s->SetPitch(1.5f);
    s->SetLoop(true);
    s->SetSpatialBlend(0.7f);
    s->SetOutputAudioMixerGroup(mixer->Master());
    s->SetPlayOnAwake(false);
    s->Play();
    Frames(5);

    auto* copy = Instantiate(s);
    EXPECT_EQ(copy->Clip(), tone);
    EXPECT_FLOAT_EQ(copy->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(copy->Pitch(), 1.5f);
    EXPECT_TRUE(copy->Loop());
    EXPECT_FLOAT_EQ(copy->SpatialBlend(), 0.7f);
    EXPECT_EQ(copy->OutputAudioMixerGroup(), mixer->Master());
    // The original is playing, but with play on awake off its copy stays still.
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_EQ(copy->Time(), 0.0f);

    // Setting the flag leaves the playing original alone, but the next copy starts by itself. One
    // frame later that copy is 1.5 frames into the clip and the original 6 * 1.5 = 9.
    s->SetPlayOnAwake(true);
    auto* second = Instantiate(s);
    EXPECT_TRUE(second->IsPlaying());
    Frames(1);
    EXPECT_NEAR(second->Time(), 1.5 * kFrame, 1e-4);
    EXPECT_NEAR(s->Time(), 9 * kFrame, 1e-4);
    EXPECT_EQ(audio_->VoicesInUse(), 2);
}

TEST_F(AudioTest, AMissingClipPlaysSilenceWithALoggedError) {
    LogCapture log;
    auto clip = AudioClip::Load("Sounds/NoSuchSound");
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "AudioClip 'Sounds/NoSuchSound' could not be loaded"), 1);
    AudioSource* s = MakeSource(clip);
    // Both calls do nothing without a clip, and the output runs on: 10 frames of 800 stereo
    // samples.
    s->Play();
    s->PlayDelayed(0.1f);
    EXPECT_FALSE(s->IsPlaying());
    Frames(10);
    EXPECT_EQ(out_.size(), size_t(8000 * 2));
    EXPECT_LE(Peak(out_), kSilence);
    EXPECT_EQ(audio_->LivePlaybackCount(), 0);
}

TEST_F(AudioTest, LoopingSourcesAllocateNothingPerFrame) {
    // The fixture's hook appends to a growing vector, which would itself allocate.
    audio_->SetCaptureHook(nullptr);
    auto mixer = AudioMixer::Create("Main");
    auto music = mixer->AddGroup("Music");
    mixer->ExposeVolume("Music", music);
    AudioListener* ears = MakeListener();
    auto tone = Tone(0.5f);
    auto blip = Tone(0.05f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 4; ++i) {
        AudioSource* s = MakeSource(tone, Vector3(float(i * 3 - 4), 0, 2));
        s->SetLoop(true);
        s->SetSpatialBlend(i % 2 ? 1.0f : 0.0f);
        s->SetOutputAudioMixerGroup(music);
        s->Play();
        sources.push_back(s);
    }
    // Moves the listener and a source, changes the group volume and adds a one-shot every 15
    // frames, so more than idle looping is measured. The 0.05 s blip lasts three frames, so
    // one-shots don't overlap.
    auto frame = [&](int i) {
        ears->GetTransform()->SetPosition(Vector3(float(i % 7), 0, 0));
        sources[1]->GetTransform()->SetPosition(Vector3(0, 0, float(i % 11)));
        mixer->SetFloat("Music", -float(i % 20));
        if (i % 15 == 0) sources[2]->PlayOneShot(blip, 0.5f);
        engine_->Step(1.0 / 60.0);
    };
    for (int i = 0; i < 60; ++i) frame(i);  // warm-up: pools and buffers reach their size
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 200; ++i) frame(i);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_TRUE(sources[3]->IsPlaying());
}

TEST(AudioDeviceTest, HeadlessEnginesRenderLoopbackAndTheNullDeviceStillKeepsTime) {
    {
        // The inner scope destroys this engine before the next is made, after which Current must
        // be null.
        Engine engine;
        engine::InstallDefaultModules(engine);
        auto* audio = engine.GetModule<AudioModule>();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->Device().Kind(), AudioDeviceKind::Loopback);
        EXPECT_EQ(AudioModule::Current(), audio);
    }
    EXPECT_EQ(AudioModule::Current(), nullptr);

    Engine engine(EngineOptions{true});
    auto* audio = engine.AddModule(std::make_unique<AudioModule>(std::make_unique<NullAudioDevice>()));
    GameObject* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Sine("tone", 440.0f, 0.26f, 0.5f, 44100));
    s->Play();
    // 15 frames are 0.25 s, just short of the clip's end at about 0.26 s, and two more pass it.
    // The null device still advances playback and yields blocks of 800 frames, but they are
    // exactly zero, without even dither.
    for (int i = 0; i < 15; ++i) engine.Step(1.0 / 60.0);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(audio->LastRenderedBlock().size(), size_t(800 * 2));
    EXPECT_LE(Peak(audio->LastRenderedBlock()), 0);
    for (int i = 0; i < 2; ++i) engine.Step(1.0 / 60.0);
    EXPECT_FALSE(s->IsPlaying());
}

}  // namespace

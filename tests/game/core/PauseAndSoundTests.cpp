/*
 * Drives the sound settings and the pause helpers through the shared SoundManager instance and
 * checks what listeners hear and what the profile keeps. Pausing zeroes the time scale and mutes
 * the game channel; resuming puts back the remembered scale and unmutes. Volume changes and mute
 * changes both notify the channel listeners, so the recorded list shows the order and number of
 * notifications as well as the last value.
 */
#include <string>
#include <vector>

#include "game/core/CoreTestFixture.h"
#include "game/core/GameplayUtils.h"
#include "game/core/SoundManager.h"

using namespace engine;
using Game::GlobalComponent::GameplayUtils;
using Game::GlobalComponent::SoundManager;
using SoundType = SoundManager::SoundType;

namespace {

// A component listening to one channel, as the sound controllers do.
struct VolumeListener : Behaviour {
    std::vector<float> heard;
    void OnValue(float v) { heard.push_back(v); }
};

class PauseAndSound : public coretest::CoreTest {
protected:
    VolumeListener* Listen(SoundType type) {
        auto* l = GameObject::Create("Listener")->AddComponent<VolumeListener>();
        // Bind ties the callback to the component, so the manager can skip it once the component
        // is destroyed.
        SoundManager::instance().AddValueChangeByType(type, Bind(l, &VolumeListener::OnValue));
        return l;
    }
};

TEST_F(PauseAndSound, PauseStopsTimeAndMutesGameSoundAndResumeRestoresBoth) {
    SoundManager::instance().SetSoundValue(0.8f);
    VolumeListener* game = Listen(SoundType::GameSound);
    VolumeListener* effects = Listen(SoundType::Sound);
    Time::SetTimeScale(0.5f);

    GameplayUtils::PauseGame();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_TRUE(SoundManager::instance().GameSoundMuted());
    // A second pause keeps the first remembered scale.
    GameplayUtils::PauseGame();
    // Counts whole 0.02 s steps. Adding 0.5 rounds to the nearest step, so a float slightly under
    // a multiple does not lose one.
    const int64_t fixedBefore = int64_t(Time::FixedTime() / 0.02f + 0.5f);
    Frames(30);
    EXPECT_EQ(int64_t(Time::FixedTime() / 0.02f + 0.5f), fixedBefore);

    GameplayUtils::ResumeGame();
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_FALSE(GameplayUtils::OnPause());
    // One entry for each of pause, second pause and resume. The effects channel is notified at the
    // same moments but is not muted, so it hears 0.8 three times.
    EXPECT_EQ(game->heard, (std::vector<float>{0.0f, 0.0f, 0.8f}));
    EXPECT_EQ(effects->heard, (std::vector<float>{0.8f, 0.8f, 0.8f}));
    EXPECT_FALSE(SoundManager::instance().GameSoundMuted());
}

TEST_F(PauseAndSound, ResumeWithoutPauseRestoresTheLastRememberedScale) {
    Time::SetTimeScale(1.0f);
    GameplayUtils::PauseGame();
    GameplayUtils::ResumeGame();  // remembered scale back to the starting 1
    Time::SetTimeScale(0.25f);
    SoundManager::instance().SetGameSoundMuted(true);
    GameplayUtils::ResumeGame();
    // The scale of 0.25 was set without a pause, so it was not remembered and the resume
    // overwrites it with 1.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(SoundManager::instance().GameSoundMuted());
}

TEST_F(PauseAndSound, VolumesAreStoredInTheProfileAndReadBackByANewProcess) {
    SoundManager& s = SoundManager::instance();
    EXPECT_EQ(s.GetSoundValue(), 1.0f);
    EXPECT_EQ(s.GetMusicValue(), 1.0f);
    s.SetSoundValue(0.3f);
    s.SetMusicValue(0.7f);
    // The effects volume is written as a double, so widening 0.3f shows its rounding error; the
    // music volume is written as a single and stays 0.7.
    EXPECT_EQ(PlayerPrefs::GetString("v1_3_SoundVolume"), R"({"$content":0.300000011920929,"$type":"System.Double"})");
    EXPECT_EQ(PlayerPrefs::GetString("v1_3_MusicVolume"), R"({"$content":0.7,"$type":"System.Single"})");
    s.SetMusicValue(1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("v1_3_MusicVolume"), R"({"$content":1.0,"$type":"System.Single"})");

    // Dropping the instance while keeping the profile stands for a restart: the values must now
    // come from storage.
    SoundManager::ResetInstance();
    EXPECT_EQ(SoundManager::instance().GetSoundValue(), 0.3f);
    EXPECT_EQ(SoundManager::instance().GetMusicValue(), 1.0f);
}

TEST_F(PauseAndSound, AnUnreadableStoredVolumeFallsBackToTheDefault) {
    PlayerPrefs::SetString("v1_3_SoundVolume", "garbage");
    EXPECT_EQ(SoundManager::instance().GetSoundValue(), 1.0f);
    // Reading also repairs the entry, replacing the bad text with the default.
    EXPECT_EQ(PlayerPrefs::GetString("v1_3_SoundVolume"), R"({"$content":1.0,"$type":"System.Double"})");
}

TEST_F(PauseAndSound, ListenersRunBeforeTheNewValueIsStored) {
    SoundManager& s = SoundManager::instance();
    s.SetSoundValue(0.4f);
    std::vector<float> seenInside;
    s.AddValueChangeByType(SoundType::Sound, [&](float) { seenInside.push_back(s.GetSoundValue()); });
    s.SetSoundValue(0.9f);
    // One entry, holding the old 0.4: adding a listener does not call it, and during the change to
    // 0.9 the getter still returns the previous value.
    EXPECT_EQ(seenInside, std::vector<float>{0.4f});
    EXPECT_EQ(s.GetSoundValue(), 0.9f);
}

TEST_F(PauseAndSound, EachMuteSilencesOnlyItsOwnChannel) {
    SoundManager& s = SoundManager::instance();
    s.SetSoundValue(0.6f);
    s.SetMusicValue(0.5f);
    VolumeListener* effects = Listen(SoundType::Sound);
    VolumeListener* game = Listen(SoundType::GameSound);
    VolumeListener* music = Listen(SoundType::Music);

    s.SetSoundMuted(true);
    s.SetMusicMuted(true);
    EXPECT_EQ(effects->heard, std::vector<float>{0.0f});
    // The game channel is notified with its unmuted volume although it shares that volume with the
    // muted effects channel.
    EXPECT_EQ(game->heard, std::vector<float>{0.6f});
    EXPECT_EQ(music->heard, std::vector<float>{0.0f});
    // The read volumes ignore the mutes.
    EXPECT_EQ(s.GetValueByType(SoundType::GameSound), 0.6f);
    EXPECT_EQ(s.GetValueByType(SoundType::Sound), 0.6f);
    EXPECT_EQ(s.GetValueByType(SoundType::Music), 0.5f);

    s.SetValueByType(0.2f, SoundType::GameSound);  // the game channel shares the effects volume
    EXPECT_EQ(s.GetSoundValue(), 0.2f);
    EXPECT_EQ(game->heard.back(), 0.2f);
    EXPECT_EQ(effects->heard.back(), 0.0f);
}

TEST_F(PauseAndSound, ListenersOfDestroyedComponentsAreSkipped) {
    VolumeListener* l = Listen(SoundType::Sound);
    Destroy(l->GetGameObject());
    Frame();
    SoundManager::instance().SetSoundValue(0.5f);  // must not touch the freed listener
    // Type 7 is no known channel; its handler fails the test if the next change reaches it.
    SoundManager::instance().AddValueChangeByType(SoundType(7), [](float) { FAIL(); });
    SoundManager::instance().SetSoundValue(0.6f);
}

TEST_F(PauseAndSound, ScreenshotNamesUseTheTwelveHourClock) {
    DateTime t;
    t.year = 2024;
    t.month = 3;
    t.day = 5;
    t.hour = 15;
    t.minute = 4;
    t.second = 9;
    // Hour 15 is written as 03, the year is cut to two digits, and the other fields are padded to
    // two.
    EXPECT_EQ(GameplayUtils::ScreenshotName(1280, 720, t), "/screen-1280x720-240305-030409.png");
}

}  // namespace

// The vehicle radio: where a station resumes after the player listened elsewhere, the change
// of station on the axis's release, the timed-quest block, stations and clips that would
// otherwise index out of range, and the credits of its clips.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/core/RadioManager.h"
#include "game/hud/BackgroundMusic.h"
#include "game/hud/CreditsManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;
using engine::AudioClip;
using engine::GameObject;

namespace {

// At 100 samples a second in one channel, a length in seconds turns into a sample count: 200 s
// gives 20000. The cast truncates, so anything finer than 0.01 s is lost.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    return AudioClip::Create(name, int32_t(seconds * 100), 1, 100);
}

// Clips are named by the station's name and their index, "A0", "A1" and so on. The credits test
// compares these exact names.
RadioManager::RadioStation Station(const std::string& name, std::vector<float> lengths) {
    RadioManager::RadioStation s;
    s.Name = name;
    for (size_t i = 0; i < lengths.size(); ++i) s.AudioClips.push_back(Clip(name + std::to_string(i), lengths[i]));
    return s;
}

class RadioTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        UseDefaultModules();
        music = &BackgroundMusic::GetOrCreate();
        radio = GameObject::Create("RadioManager")->AddComponent<RadioManager>();
        panel = GameObject::Create("RadioPanel");
        // Starts inactive, so that finding it active later proves the radio switched it on.
        panel->SetActive(false);
        radio->RadioPanel = panel;
        // The clip counts differ on purpose: two, three and one. Tests address the stations by
        // position, with A at 0, B at 1 and C at 2, so reordering them breaks the expected
        // indices.
        radio->Stations = {Station("A", {200, 200}), Station("B", {200, 200, 200}), Station("C", {90})};
        FixedSteps(1);
    }
    engine::AudioSource* Source() const { return music->GetAudioSource(); }
    // Enables the radio on station index (switched there from its random first pick).
    void TuneTo(int32_t index) {
        // The loop ends only when NextStation lands on index, so a number outside the station list
        // would hang the test.
        radio->EnableRadio();
        while (radio->CurrentRadioIndex() != index) radio->NextStation();
    }

    BackgroundMusic* music = nullptr;
    RadioManager* radio = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(RadioTest, AStationResumesWhereItWouldBeNowWhileTheClipWouldStillRun) {
    FixedSteps(400);  // a physics clock well past the absences below
    struct Case {
        const char* what;
        bool playedBefore;
        float away;
        bool sameClip;
        float at;  // < 0: anywhere in [0, length - 1.5]
    };
    // The resume point is LastClipTime plus the time away: 10 + 30 = 40. A 200 s clip may resume
    // only before 200 - 1.5 = 198.5, so 10 + 188.4 = 198.4 keeps the clip while 10 + 188.5 = 198.5
    // picks another. A station not played before changes clip even at 40, but starts the new one
    // at that offset.
    const Case cases[] = {
        {"back after 30 s", true, 30, true, 40},
        {"back just before the clip's end", true, 188.4f, true, 198.4f},
        {"back after the clip would have ended", true, 188.5f, false, -1},
        {"never played, a running clip's offset", false, 30, false, 40},
        {"never played, long away", false, 300, false, -1},
    };
    for (const Case& c : cases) {
        TuneTo(0);
        RadioManager::RadioStation& b = radio->Stations[1];
        // B's memory is written after TuneTo, because stepping from the first pick to station 0
        // can pass through B and overwrite these fields on leaving it.
        b.CurrentClipIndex = 1;
        b.StationEnabled = c.playedBefore;
        b.LastClipTime = 10;
        // Backdating the stored clock stands in for the absence, so no steps have to be run for
        // it.
        b.LastTime = engine::Time::FixedTime() - c.away;
        // Taken before the switch, since NextStation may move CurrentClipIndex.
        const auto left = b.AudioClips[1];
        radio->NextStation();
        ASSERT_EQ(radio->CurrentRadioIndex(), 1) << c.what;
        EXPECT_EQ(Source()->Clip() == left, c.sameClip) << c.what;
        // Whichever clip was picked, the stored index and the clip in the source must agree.
        EXPECT_EQ(Source()->Clip(), b.AudioClips[size_t(b.CurrentClipIndex)]) << c.what;
        if (c.at >= 0) EXPECT_NEAR(Source()->Time(), c.at, 0.05f) << c.what;
        else {
            EXPECT_GE(Source()->Time(), 0.0f) << c.what;
            // All of B's clips last 200 s, so the latest random start is 200 - 1.5.
            EXPECT_LE(Source()->Time(), 198.5f) << c.what;
        }
        EXPECT_TRUE(Source()->IsPlaying()) << c.what;
        EXPECT_TRUE(b.StationEnabled) << c.what;
        radio->DisableRadio();
    }
}

TEST_F(RadioTest, LeavingAStationRemembersTheClockAndThePositionInTheClip) {
    TuneTo(0);
    Source()->SetTime(12.0f);
    radio->NextStation();
    // No step runs between the switch and this check, so the clock can be compared directly with
    // the stored value.
    EXPECT_FLOAT_EQ(radio->Stations[0].LastTime, engine::Time::FixedTime());
    EXPECT_NEAR(radio->Stations[0].LastClipTime, 12.0f, 0.05f);
}

TEST_F(RadioTest, TheAxisChangesTheStationOncePerPressOnRelease) {
    TuneTo(0);
    struct Step {
        float axis;
        int32_t station;
    };
    // A press does nothing until the axis is back at 0, and easing from 1 to 0.6 is not yet a
    // release. A second 0 in a row must not switch again. Both ends wrap: releasing -0.5 on
    // station 0 leads to 2, and releasing 1 on station 2 leads back to 0.
    const Step steps[] = {{1, 0}, {0.6f, 0}, {0, 1}, {0, 1}, {-1, 1}, {0, 0}, {-0.5f, 0}, {0, 2}, {1, 2}, {0, 0}};
    int i = 0;
    for (const Step& s : steps) {
        engine::VirtualInput::SetAxis(RadioManager::RadioAxis, s.axis);
        Frame();
        EXPECT_EQ(radio->CurrentRadioIndex(), s.station) << "step " << i++;
    }
}

TEST_F(RadioTest, PanelFollowsTheRadioAndEnableAudioKeepsTheStation) {
    radio->EnableRadio();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(radio->IsPlay());
    // The first pick is random, so the station is noted here instead of being assumed.
    const int32_t station = radio->CurrentRadioIndex();
    radio->EnableAudio(false);
    EXPECT_FALSE(Source()->IsPlaying());
    FixedSteps(3);  // a stopped source is not refilled while the audio is off
    EXPECT_FALSE(Source()->IsPlaying());
    radio->EnableAudio(true);
    EXPECT_TRUE(Source()->IsPlaying());
    EXPECT_EQ(radio->CurrentRadioIndex(), station);
    radio->DisableRadio();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(Source()->IsPlaying());
}

TEST_F(RadioTest, AStationWithOneClipReplaysItAndAShortClipStartsAtItsBeginning) {
    radio->Stations = {Station("Short", {1.0f})};
    // A fixed seed makes the random picks the same on every run.
    engine::Random::InitState(3);
    radio->EnableRadio();
    EXPECT_EQ(Source()->Clip(), radio->Stations[0].AudioClips[0]);
    // The clip is shorter than the 1.5 s kept free at the end, so length - 1.5 is negative and the
    // start must be held at 0.
    EXPECT_NEAR(Source()->Time(), 0.0f, 0.02f);
    // Stopping the source by hand looks like a finished clip, which the next fixed step replaces.
    // With a single clip the following index has to come back to 0.
    Source()->Stop();
    FixedSteps(1);
    EXPECT_EQ(radio->Stations[0].CurrentClipIndex, 0);
    EXPECT_TRUE(Source()->IsPlaying());
}

TEST_F(RadioTest, NoStationsOrAnEmptyStationStayQuiet) {
    RadioManager::RadioStation empty;
    empty.Name = "Silent";
    radio->Stations = {empty};
    radio->EnableRadio();
    // A station without clips still counts as switched on; only the source stays silent.
    EXPECT_TRUE(radio->IsPlay());
    EXPECT_FALSE(Source()->IsPlaying());
    // These steps run the refill of a silent source with no clip to choose from, and the two calls
    // after them wrap a list of one station.
    FixedSteps(2);
    radio->NextStation();
    radio->PrevStation();
    radio->DisableRadio();

    radio->Stations.clear();
    engine::LogCapture log;
    radio->EnableRadio();
    // With no stations at all the radio refuses to switch on, and logs the error once.
    EXPECT_FALSE(radio->IsPlay());
    EXPECT_EQ(log.Count(engine::LogType::Error, "no stations"), 1);
    // Stepping either way, and the updates after it, must cope with an empty list, where wrapping
    // by the station count has nothing to divide by.
    radio->NextStation();
    radio->PrevStation();
    FixedSteps(2);
    Frame();
}

// With the vehicle's radio fixed as present, inVehicle is the one condition the quest test has to
// change.
class InARadioCar : public Game::Character::PlayerInteractionsManager {
public:
    bool LastVehicleHasRadio() const override { return true; }
};

TEST_F(RadioTest, TimedQuestMusicSwitchesTheRadioOffBlocksItAndHandsItBackInARadioCar) {
    music->TimeQuestClip = Clip("Quest", 30);
    auto* interactions = GameObject::Create("PlayerInteractionsManager")->AddComponent<InARadioCar>();
    radio->EnableRadio();
    music->PlayTimeQuestClip();
    EXPECT_FALSE(radio->IsPlay());
    EXPECT_TRUE(radio->BlockRadio);
    EXPECT_EQ(Source()->Clip(), music->TimeQuestClip);
    // The block outranks a direct request: EnableRadio leaves the radio off while the quest clip
    // plays.
    radio->EnableRadio();
    EXPECT_FALSE(radio->IsPlay()) << "blocked";
    // On foot the radio stays off when the quest music ends.
    music->StopTimeQuestClip();
    EXPECT_FALSE(radio->BlockRadio);
    EXPECT_FALSE(radio->IsPlay());
    // In a vehicle with a radio it comes back.
    music->PlayTimeQuestClip();
    // The radio was already off when this second quest clip began, so its return depends on the
    // vehicle at the moment the music stops, not on having played before.
    interactions->inVehicle = true;
    music->StopTimeQuestClip();
    EXPECT_TRUE(radio->IsPlay());
    EXPECT_NE(Source()->Clip(), music->TimeQuestClip);
}

TEST_F(RadioTest, TheAxisIsHeldWhileAManagerLivesAndTheSlotIsFreedWithIt) {
    EXPECT_TRUE(engine::VirtualInput::AxisExists(RadioManager::RadioAxis));
    EXPECT_EQ(RadioManager::Instance(), radio);
    engine::Destroy(radio->GetGameObject());
    // Destruction is completed by the frame, so the slot and the axis are checked after it.
    Frame();
    EXPECT_EQ(RadioManager::Instance(), nullptr);
    EXPECT_FALSE(engine::VirtualInput::AxisExists(RadioManager::RadioAxis));
}

TEST_F(RadioTest, CreditsListTheStationsClipsAfterTheMusic) {
    music->Clips = {Clip("Menu1", 5), Clip("Menu2", 5)};
    GameObject* go = GameObject::Create("Credits");
    // The object stays inactive until the radio is assigned, because the lines are built when the
    // component wakes.
    go->SetActive(false);
    auto* credits = go->AddComponent<CreditsManager>();
    credits->RadioManagerPrefub = radio;
    go->SetActive(true);
    // The menu clips come first, then the clips in station order, with blank lines of a single
    // space around the list.
    const std::vector<std::string> expected = {" ", " ", "Menu1", "Menu2", "A0", "A1", "B0", "B1", "B2", "C0", " "};
    EXPECT_EQ(credits->CreditsLines, expected);
}

}  // namespace

/*
 * Exercises the background music object across scene loads, together with the back key handling it
 * carries. The fixture registers scenes that each add their own music object and a yes/no dialog,
 * so every load of one tests that a single copy remains. Playback is decided in fixed steps, from
 * the current scene and a stored detection flag, which is why tests run FixedSteps before looking
 * at the audio source. Key presses are handled in ordinary frames and lead to the quit dialog.
 */
#include <gtest/gtest.h>

#include "content/ui/GameScreenContent.h"
#include "content/ui/MusicContent.h"
#include "engine/backend/DefaultModules.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "game/core/BaseProfile.h"
#include "game/core/SoundManager.h"
#include "game/hud/BackgroundMusic.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

class MusicTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        // Audio playback and key input come from the default (headless) modules.
        UseDefaultModules();
        // The quit request is global state, so it is cleared both before and after a test; a
        // leftover one would spoil the check that nothing has asked to quit yet.
        engine::Platform::ClearQuit();
        for (const char* name : {"Menu", "Game_light_final", "PerformanceDetecting"})
            engine::SceneManager::Register(name, {[](engine::Scene& s) {
                                               Game::UI::AddBackgroundMusic(s);
                                               Game::UI::AddYesNoDialog(s);
                                           }});
    }
    void TearDown() override {
        engine::SceneManager::ClearRegistrations();
        engine::Platform::ClearQuit();
        coretest::CoreTest::TearDown();
    }
    // Loading is followed by two frames so that the new scene's objects are up, and any surplus
    // music copy is gone, before a test looks.
    void Enter(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        Frames(2);
    }
    static void SetDetected(bool v) { BaseProfile::StoreValue<bool>(v, "PerformanceDetected"); }
};

// The peak is the largest absolute sample. Above 0.1 the loop can be heard, and up to 1.0 it stays
// within full scale and does not clip.
TEST(MusicContent, ChordLoopsAreAudibleAndBounded) {
    auto clips = Game::UI::MakeMenuMusicClips();
    clips.push_back(Game::UI::MakeTimeQuestClip());
    for (const auto& clip : clips) {
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->Length(), 0.5f);
        float peak = 0;
        for (float s : clip->Data()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f) << clip->Name();
        EXPECT_LE(peak, 1.0f) << clip->Name();
    }
}

// Music plays only when the flag is set and the scene is the menu. The cases run in order on one
// surviving object, so the last one also shows that music resumes after two silent scenes.
TEST_F(MusicTest, OneCopySurvivesSceneLoadsAndMenuMusicNeedsTheDetectionFlag) {
    struct Case {
        bool detected;
        const char* scene;
        bool plays;
    };
    const Case cases[] = {
        {false, "Menu", false},
        {true, "Menu", true},
        {true, "Game_light_final", false},
        {true, "PerformanceDetecting", false},
        {true, "Menu", true},
    };
    BackgroundMusic* first = nullptr;
    for (const Case& c : cases) {
        SetDetected(c.detected);
        Enter(c.scene);
        BackgroundMusic* music = BackgroundMusic::instance();
        ASSERT_NE(music, nullptr);
        // The first load fixes which object must survive; the copies brought by later scenes have
        // to give way to it.
        if (!first) first = music;
        EXPECT_EQ(music, first) << c.scene;
        EXPECT_EQ(E().FindObjectsOfType<BackgroundMusic>().size(), 1u) << c.scene;
        FixedSteps(2);
        engine::AudioSource* source = music->GetAudioSource();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->IsPlaying(), c.plays) << c.scene << " detected " << c.detected;
        if (c.plays) {
            ASSERT_NE(source->Clip(), nullptr);
            // An rfind limited to position 0 is a prefix test: it returns 0 only if the name
            // starts with MenuMusic.
            EXPECT_EQ(source->Clip()->Name().rfind("MenuMusic", 0), 0u);
        }
    }
}

TEST_F(MusicTest, FollowsTheMusicVolumeScaledByTheFactor) {
    // This volume is set before the music object exists, so it is taken up as the starting value
    // without the factor. Later changes are scaled by one half: 0.6 becomes 0.3.
    SoundManager::instance().SetMusicValue(0.8f);
    Enter("Menu");
    engine::AudioSource* source = BackgroundMusic::instance()->GetAudioSource();
    EXPECT_FLOAT_EQ(source->Volume(), 0.8f);  // the first volume is not scaled
    SoundManager::instance().SetMusicValue(0.6f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
    SoundManager::instance().SetMusicMuted(true);
    EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
}

TEST_F(MusicTest, EmptyClipListStaysSilentWithALoggedError) {
    SetDetected(true);
    Enter("Menu");
    BackgroundMusic* music = BackgroundMusic::instance();
    music->Clips.clear();
    // Stopping the source makes the next fixed step look for a clip, which now finds the list
    // empty.
    music->GetAudioSource()->Stop();
    engine::LogCapture capture;
    FixedSteps(3);
    EXPECT_FALSE(music->GetAudioSource()->IsPlaying());
    EXPECT_TRUE(capture.Contains("no menu music clips"));
}

// The two clips come from the same maker and are told apart by pointer, not by content. With only
// two in the list, the picks must alternate.
TEST_F(MusicTest, NextClipDiffersFromTheOneJustPlayed) {
    SetDetected(true);
    Enter("Menu");
    BackgroundMusic* music = BackgroundMusic::instance();
    auto a = Game::UI::MakeTimeQuestClip();
    auto b = Game::UI::MakeTimeQuestClip();
    music->Clips = {a, b};
    engine::AudioSource* source = music->GetAudioSource();
    // Eight rounds make a lucky pass unlikely: if each pick were an independent even draw, seven
    // comparisons would all succeed about once in 128 runs.
    for (int i = 0; i < 8; ++i) {
        auto before = source->Clip();
        source->Stop();
        FixedSteps(1);
        // In the first round the source may still hold a clip from the original list, which says
        // nothing about repeats.
        if (before == a || before == b) {
            EXPECT_NE(source->Clip(), before);
        }
    }
}

// The key is pressed for one frame and released for the next, as a real tap would be. Opening the
// dialog must not request a quit by itself; only the yes click does.
TEST_F(MusicTest, BackKeyOpensTheQuitDialogAndYesQuits) {
    Enter("Game_light_final");
    auto* dialog = Game::UI::UniversalYesNoPanel::Instance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsShown());
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    Frame();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    Frame();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->HeaderText->GetText(), "退出游戏");
    EXPECT_EQ(dialog->MessageText->GetText(), "你确定吗？");
    EXPECT_TRUE(dialog->YesButton->Interactable());
    EXPECT_FALSE(engine::Platform::QuitRequested());
    dialog->YesClick();
    EXPECT_TRUE(engine::Platform::QuitRequested());
}

TEST_F(MusicTest, BackKeyWithoutADialogIsLoggedAndSkipped) {
    // This scene has the music object but no dialog, so the back key finds nothing to open.
    // TearDown clears this registration along with the fixture's own.
    engine::SceneManager::Register("Bare", {[](engine::Scene& s) { Game::UI::AddBackgroundMusic(s); }});
    Enter("Bare");
    engine::LogCapture capture;
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    Frame();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    EXPECT_TRUE(capture.Contains("no yes/no dialog"));
}

TEST_F(MusicTest, CreatesItselfOnFirstUse) {
    Enter("PerformanceDetecting");
    engine::Destroy(BackgroundMusic::instance()->GetGameObject());
    // Destruction takes effect with the frame, after which the instance pointer must read null
    // rather than dangle.
    Frame();
    ASSERT_EQ(BackgroundMusic::instance(), nullptr);
    BackgroundMusic& made = BackgroundMusic::GetOrCreate();
    EXPECT_EQ(&made, BackgroundMusic::instance());
    EXPECT_EQ(&BackgroundMusic::GetOrCreate(), &made);
    // The source has to be ready straight after creation, as no frame has run since.
    EXPECT_NE(made.GetAudioSource(), nullptr);
}

}  // namespace

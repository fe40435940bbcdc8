// The menu's settings screen: volume sliders and toggles, the sources that follow them, the
// quality buttons and the far-clip slider, and their values across a restart.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/core/BaseSoundController.h"
#include "game/core/QualityButton.h"
#include "game/core/QualityManager.h"
#include "game/core/QualitySlider.h"
#include "game/core/SoundManager.h"
#include "support/TempFolder.h"
#include "tests/game/hud/MenuTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

// Runs the settings panel inside the real menu scene. A test first writes the profile, then drops
// the SoundManager so that the next instance starts from those values, and then opens the panel.
// Controls are moved by SetValue or by a click, and the result is read back from the manager, the
// stored profile, the widgets and the audio sources, which must all agree.
class SettingsScreenTest : public menutest::MenuTest {
protected:
    // The name is appended to the box's path, so it may itself be a path, such as
    // "FarClipSetting/FarClipSlider". Null means that the object is missing or has no Slider.
    static engine::Slider* SliderOf(const char* name) {
        engine::GameObject* go = Find((std::string("MenuCanvas/SettingsPanel/Box/") + name).c_str());
        return go ? go->GetComponent<engine::Slider>() : nullptr;
    }
    static engine::Toggle* ToggleOf(const char* name) {
        engine::GameObject* go = Find((std::string("MenuCanvas/SettingsPanel/Box/") + name).c_str());
        return go ? go->GetComponent<engine::Toggle>() : nullptr;
    }
    // A source beside a sound controller, as the game's audio objects carry them.
    static engine::AudioSource* Listening(const char* name, float share, bool inGame, bool music) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // The object stays inactive until the controller's share and flags are set, so whatever
        // the controller does on activation already sees them instead of the defaults.
        go->SetActive(false);
        auto* source = go->AddComponent<engine::AudioSource>();
        auto* c = go->AddComponent<BaseSoundController>();
        // The share is a factor on the channel's volume: with 0.5 here and the sound volume at
        // 0.8, the source plays at 0.4.
        c->VolumeEffect = share;
        c->IsInGameSound = inGame;
        c->IsMusicPlayer = music;
        go->SetActive(true);
        return source;
    }
    // Loads the menu and opens the panel with a real click, so the screen's own opening code sets
    // the widgets from the stored values.
    void OpenSettings() {
        EnterMenu();
        Click("SettingsButton");
        ASSERT_TRUE(Shown("SettingsPanel"));
    }
    // Asked for anew at each use, because ResetInstance replaces the manager within a test and a
    // kept reference would not follow.
    static SoundManager& Sounds() { return SoundManager::instance(); }
};

// A source's volume is a product: the sound volume, times its share, times the music volume if it
// is a music player. The radio therefore starts at 1.0 * 0.5 = 0.5.
TEST_F(SettingsScreenTest, SlidersStoreTheVolumeAndEverySourceOnTheChannelFollows) {
    // Written before the reset, because the new manager takes its volumes from the profile. The
    // sound volume is left alone and so stays at its default of 1.0.
    BaseProfile::SetMusicVolume(0.5f);
    SoundManager::ResetInstance();
    OpenSettings();
    engine::AudioSource* effect = Listening("Effect", 0.5f, false, false);
    engine::AudioSource* game = Listening("Gun", 1.0f, true, false);
    engine::AudioSource* radio = Listening("Radio", 1.0f, false, true);
    EXPECT_FLOAT_EQ(effect->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(radio->Volume(), 0.5f) << "sound volume times music volume";
    engine::AudioSource* click = Find("MenuCanvas")->GetComponent<engine::AudioSource>();

    engine::Slider* sound = SliderOf("SoundSlider");
    engine::Slider* music = SliderOf("MusicSlider");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(sound->Value(), 1.0f);
    EXPECT_FLOAT_EQ(music->Value(), 0.5f);

    // No frame runs between this call and the checks: the change reaches the manager, the profile
    // and the sources within SetValue itself.
    sound->SetValue(0.8f);
    EXPECT_FLOAT_EQ(Sounds().GetSoundValue(), 0.8f);
    EXPECT_FLOAT_EQ(BaseProfile::SoundVolume(), 0.8f);
    // The effect and the radio both end at 0.4 for different reasons: 0.8 times the share of 0.5
    // here, 0.8 times the music volume of 0.5 for the radio.
    EXPECT_FLOAT_EQ(effect->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(game->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(radio->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(click->Volume(), 0.8f) << "the menu's click is a sound effect";

    music->SetValue(0.6f);
    EXPECT_FLOAT_EQ(BaseProfile::MusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(Sounds().GetMusicValue(), 0.6f);

    // The pause mutes game sounds only; a destroyed source's listener is skipped.
    Sounds().SetGameSoundMuted(true);
    EXPECT_FLOAT_EQ(game->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(effect->Volume(), 0.4f);
    engine::Destroy(effect->GetGameObject());
    // Lets the destroy finish, so that the unmute and the volume change below meet a listener
    // whose object is really gone.
    Frame();
    Sounds().SetGameSoundMuted(false);
    sound->SetValue(0.2f);
    EXPECT_FLOAT_EQ(game->Volume(), 0.2f);
}

// The toggle has no volume of its own: it shows on for a volume above 0, writes 0 when switched
// off, and supplies 0.5 when switched on only if the volume is 0.
TEST_F(SettingsScreenTest, TogglesStoreZeroWhenOffAndRestoreHalfVolumeWithTheSlider) {
    BaseProfile::SetMusicVolume(0.0f);
    SoundManager::ResetInstance();
    OpenSettings();
    engine::Toggle* toggle = ToggleOf("MusicToggle");
    engine::Slider* slider = SliderOf("MusicSlider");
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(toggle->IsOn()) << "a silent channel shows its toggle off";
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);

    Click("MenuCanvas/SettingsPanel/Box/MusicToggle");
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_FLOAT_EQ(Sounds().GetMusicValue(), 0.5f);
    EXPECT_FLOAT_EQ(BaseProfile::MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);

    // Gives the switch-off a volume other than 0 or the 0.5 default to clear.
    slider->SetValue(0.7f);
    Click("MenuCanvas/SettingsPanel/Box/MusicToggle");
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FLOAT_EQ(Sounds().GetMusicValue(), 0.0f) << "off stores volume 0, not a mute";
    // Muting is a separate flag from the volume, and the toggle must leave it alone.
    EXPECT_FALSE(Sounds().MusicMuted());
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);

    // On again from a volume above 0 keeps that volume.
    Sounds().SetMusicValue(0.3f);
    // Turns the widget off without running its handler, so the volume stays at 0.3. The next call
    // is then a real change from off to on and does run the handler.
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(Sounds().GetMusicValue(), 0.3f);
}

// Raising the slider from 0 also turns the toggle on, and a toggle turned on at volume 0 brings in
// 0.5. The test holds that the player's 0.3 wins over that default everywhere.
TEST_F(SettingsScreenTest, MovingASilentSliderUpKeepsThePlayersVolume) {
    BaseProfile::SetSoundVolume(0.0f);
    SoundManager::ResetInstance();
    OpenSettings();
    engine::AudioSource* effect = Listening("Effect", 1.0f, false, false);
    engine::Toggle* toggle = ToggleOf("SoundToggle");
    ASSERT_FALSE(toggle->IsOn());
    SliderOf("SoundSlider")->SetValue(0.3f);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_FLOAT_EQ(Sounds().GetSoundValue(), 0.3f);
    EXPECT_FLOAT_EQ(BaseProfile::SoundVolume(), 0.3f);
    // Sources listening before and after the toggle both end at the stored volume.
    EXPECT_FLOAT_EQ(Find("MenuCanvas")->GetComponent<engine::AudioSource>()->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(effect->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(SliderOf("SoundSlider")->Value(), 0.3f);
}

TEST_F(SettingsScreenTest, QualityButtonsShowTheStoredLevelAndChooseWithoutApplyingInTheMenu) {
    BaseProfile::StoreValue<int32_t>(8, "QualityLevel");
    BaseProfile::StoreValue<int32_t>(450, "FarClipPlane");
    OpenSettings();
    const char* names[] = {"QualityLow", "QualityMid", "QualityHigh", "QualityUltra"};
    // Checks all four buttons, so a new choice also proves that the previous button went back to
    // its off picture.
    auto expectCurrent = [&](int current) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            auto* b = Find((std::string("MenuCanvas/SettingsPanel/Box/") + names[i]).c_str())->GetComponent<QualityButton>();
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->OnStateObject->ActiveSelf(), i == current);
            EXPECT_EQ(b->OffStateObject->ActiveSelf(), i != current);
        }
    };
    // Levels begin at 6 with QualityLow, so the stored 8 is button 8 - 6 = 2, QualityHigh.
    expectCurrent(2);
    engine::Slider* farClip = SliderOf("FarClipSetting/FarClipSlider");
    ASSERT_NE(farClip, nullptr);
    EXPECT_FLOAT_EQ(farClip->MinValue(), 150.0f);
    EXPECT_FLOAT_EQ(farClip->MaxValue(), 650.0f);
    EXPECT_FLOAT_EQ(farClip->Value(), 450.0f);
    EXPECT_EQ(QualityManager::FarClipPlane(), 450) << "opening the screen keeps the stored view distance";

    // Taken before the click, so the later check compares against whatever fog the menu already
    // had.
    const bool fog = engine::RenderSettings::Fog();
    Click("MenuCanvas/SettingsPanel/Box/QualityLow");
    EXPECT_EQ(QualityManager::QualityLevel(), 6);
    EXPECT_TRUE(QualityManager::CameraOptimization());
    EXPECT_EQ(QualityManager::CountVehicles(), 3);
    expectCurrent(0);
    EXPECT_FLOAT_EQ(farClip->Value(), 150.0f) << "the slider follows the level's view distance";
    EXPECT_EQ(engine::RenderSettings::Fog(), fog) << "graphics are applied at the next game start";

    Click("MenuCanvas/SettingsPanel/Box/QualityUltra");
    expectCurrent(3);
    // The view distance is kept as a whole number with the fraction cut off: 333.7 becomes 333,
    // where rounding would give 334.
    farClip->SetValue(333.7f);
    EXPECT_EQ(QualityManager::FarClipPlane(), 333);
}

// Volumes and quality reach the disk and come back in a new run.
TEST_F(SettingsScreenTest, SettingsSurviveARestart) {
    engine::test::TempFolder dir("menu-settings");
    // The reset must follow the opening, so that the new manager reads its volumes from this file.
    engine::PlayerPrefs::Open(dir / "prefs.db");
    SoundManager::ResetInstance();
    OpenSettings();
    SliderOf("SoundSlider")->SetValue(0.3f);
    Click("MenuCanvas/SettingsPanel/Box/QualityMid");
    // Set after the quality click, because choosing a level moves the view distance to that
    // level's own value and would overwrite the 520.
    SliderOf("FarClipSetting/FarClipSlider")->SetValue(520);
    engine::PlayerPrefs::Close();

    // A new process: a fresh sound manager over the reopened file.
    engine::PlayerPrefs::Open(dir / "prefs.db");
    SoundManager::ResetInstance();
    EXPECT_FLOAT_EQ(Sounds().GetSoundValue(), 0.3f);
    // Music was not touched in the first run, so it comes back at its default.
    EXPECT_FLOAT_EQ(Sounds().GetMusicValue(), 1.0f);
    EXPECT_EQ(QualityManager::QualityLevel(), 7);
    EXPECT_EQ(QualityManager::FarClipPlane(), 520);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Mid);
    // Loading the menu again builds new widgets, so the values they show can come only from the
    // reopened file.
    EnterMenu();
    Click("SettingsButton");
    EXPECT_FLOAT_EQ(SliderOf("SoundSlider")->Value(), 0.3f);
    EXPECT_FLOAT_EQ(SliderOf("FarClipSetting/FarClipSlider")->Value(), 520.0f);
    // Closed while the temporary folder still exists, since the open file lies inside it.
    engine::PlayerPrefs::Close();
}

}  // namespace

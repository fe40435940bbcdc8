// Stored settings out of their range (a hand-edited or damaged profile): each is read
// clamped, a non-finite one as its default, with one logged error, and stored back.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/core/BaseProfile.h"
#include "game/core/CoreTestFixture.h"
#include "game/core/QualityManager.h"
#include "game/core/SoundManager.h"

namespace {

using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::QualityManager;
using Game::GlobalComponent::SoundManager;

// NaN compares false with everything, so a plain range clamp can let it through; it needs a row of
// its own beside the infinities.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Hides the stored type behind double, so one table can drive settings kept as double, float and
// int32_t. A double holds each int32_t exactly, so the whole-number rows lose nothing.
struct Setting {
    const char* key;
    std::function<void(double)> store;  // as the game would have stored it
    std::function<double()> read;       // the game's reader of the setting
};

// Stored as double, whereas the music volume below is stored as float. Each writer has to use the
// type its setting is kept in.
const Setting kSound{"SoundVolume", [](double v) { BaseProfile::StoreValue<double>(v, "SoundVolume"); },
                     [] { return double(BaseProfile::SoundVolume()); }};
const Setting kMusic{"MusicVolume", [](double v) { BaseProfile::StoreValue<float>(float(v), "MusicVolume"); },
                     [] { return double(BaseProfile::MusicVolume()); }};
// Builds a whole-number setting. The key is kept as a bare pointer, so it must outlive the
// setting, as the string literals passed below do. The cast to int32_t is defined only for values
// in its range, so NaN, infinities and 1e30 belong to the volume rows alone.
Setting Whole(const char* key, std::function<int32_t()> read) {
    return {key, [key](double v) { BaseProfile::StoreValue<int32_t>(int32_t(v), key); },
            [read] { return double(read()); }};
}
const Setting kFarClip = Whole("FarClipPlane", &QualityManager::FarClipPlane);
const Setting kVehicles = Whole("MaxCountVehicles", &QualityManager::CountVehicles);
const Setting kPedestrians = Whole("MaxCountPedestrians", &QualityManager::CountPedestrians);
// Quality is the one setting here checked against a set of presets and not a range: 9 is accepted,
// while 5 lies between valid numbers and is still replaced by 6.
const Setting kQuality = Whole("QualityLevel", &QualityManager::QualityLevel);

class StoredSettings : public coretest::CoreTest {};

TEST_F(StoredSettings, OutOfRangeValuesAreClampedLoggedOnceAndStoredBack) {
    struct Case {
        // A reference to one of the constants above, which live as long as the program, so the
        // rows need no copies of the function objects.
        const Setting& setting;
        double stored, read;
        // Compared as the full text, so a change to the wording, the key prefix or the number
        // format of the message has to be made here as well.
        const char* error;  // the one error, "" for a value in range
    };
    const std::vector<Case> cases{
        {kSound, 0.25, 0.25, ""},
        {kSound, kNaN, 1.0,
         "BaseProfile: the stored setting 'v1_3_SoundVolume' is nan, not a finite number; its default 1 is used and "
         "stored"},
        {kSound, kInf, 1.0,
         "BaseProfile: the stored setting 'v1_3_SoundVolume' is inf, not a finite number; its default 1 is used and "
         "stored"},
        {kSound, -kInf, 1.0,
         "BaseProfile: the stored setting 'v1_3_SoundVolume' is -inf, not a finite number; its default 1 is used and "
         "stored"},
        {kSound, -1e30, 0.0,
         "BaseProfile: the stored setting 'v1_3_SoundVolume' is -1e+30, outside 0 to 1; 0 is used and stored"},
        {kSound, 1.5, 1.0,
         "BaseProfile: the stored setting 'v1_3_SoundVolume' is 1.5, outside 0 to 1; 1 is used and stored"},
        {kMusic, 0.5, 0.5, ""},
        {kMusic, kNaN, 1.0,
         "BaseProfile: the stored setting 'v1_3_MusicVolume' is nan, not a finite number; its default 1 is used and "
         "stored"},
        {kMusic, -1e30, 0.0,
         "BaseProfile: the stored setting 'v1_3_MusicVolume' is -1e+30, outside 0 to 1; 0 is used and stored"},
        {kFarClip, 320, 320, ""},
        {kFarClip, 0, 150,
         "BaseProfile: the stored setting 'v1_3_FarClipPlane' is 0, outside 150 to 650; 150 is used and stored"},
        {kFarClip, -1, 150,
         "BaseProfile: the stored setting 'v1_3_FarClipPlane' is -1, outside 150 to 650; 150 is used and stored"},
        {kFarClip, 100000, 650,
         "BaseProfile: the stored setting 'v1_3_FarClipPlane' is 100000, outside 150 to 650; 650 is used and stored"},
        {kVehicles, 0, 3,
         "BaseProfile: the stored setting 'v1_3_MaxCountVehicles' is 0, outside 3 to 10; 3 is used and stored"},
        {kPedestrians, 1000, 10,
         "BaseProfile: the stored setting 'v1_3_MaxCountPedestrians' is 1000, outside 3 to 10; 10 is used and stored"},
        {kQuality, 9, 9, ""},
        {kQuality, 5, 6, "QualityManager: stored quality level 5 is no preset; 6 is used"},
        {kQuality, -2147483648.0, 6, "QualityManager: stored quality level -2147483648 is no preset; 6 is used"},
    };
    for (const Case& c : cases) {
        // Names the row in each failure, since all rows go through the same checks.
        SCOPED_TRACE(std::string(c.setting.key) + " stored as " + std::to_string(c.stored));
        // Each row gets its own store, opened before the value is written, so nothing corrected in
        // one row reaches the next.
        engine::PlayerPrefs::OpenInMemory();
        c.setting.store(c.stored);
        {
            // Lives in its own block so that this capture is closed before the second one opens.
            engine::LogCapture log;
            // Exact comparison is fine for these doubles: 0.25, 0.5 and the whole-number limits
            // have exact binary forms.
            EXPECT_EQ(c.setting.read(), c.read);
            const int32_t errors = log.Count(engine::LogType::Error);
            EXPECT_EQ(errors, *c.error ? 1 : 0);
            // The text is compared only when the count is right; with several errors the count
            // check has already failed and more mismatches would only add noise.
            if (*c.error && errors == 1) {
                for (const engine::LogEntry& e : log.Entries()) {
                    // Entries of other types may appear beside the error and are passed over.
                    if (e.type == engine::LogType::Error) {
                        EXPECT_EQ(e.message, c.error);
                    }
                }
            }
        }
        // Stored back: the next read (the next start) finds the safe value and says nothing.
        engine::LogCapture again;
        // Same reader, same store: a reader that corrected only its return value would log again
        // here. For example, a far clip of 100000 must now be found as 650.
        EXPECT_EQ(c.setting.read(), c.read);
        EXPECT_EQ(again.Count(engine::LogType::Error), 0);
    }
}

TEST_F(StoredSettings, AStoredNaNVolumeIsNotKeptBySoundManager) {
    // The bad values go straight into the profile, past the sound manager's own setters.
    BaseProfile::StoreValue<double>(kNaN, "SoundVolume");
    BaseProfile::StoreValue<float>(std::numeric_limits<float>::infinity(), "MusicVolume");
    // Comes after the two writes, so that the instance created next starts from the damaged values
    // and not from ones read earlier.
    SoundManager::ResetInstance();
    SoundManager& sounds = SoundManager::instance();
    EXPECT_EQ(sounds.GetSoundValue(), 1.0f);
    EXPECT_EQ(sounds.GetMusicValue(), 1.0f);

    // What the menu's sound manager does at its start.
    engine::LogCapture log;
    // Writes back what was just read. A NaN kept inside the manager would return to the profile at
    // this point.
    sounds.SetSoundValue(sounds.GetSoundValue());
    sounds.SetMusicValue(sounds.GetMusicValue());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    // Read with the types the values are stored as, double for sound and float for music.
    EXPECT_EQ(BaseProfile::GetValue<double>("SoundVolume"), 1.0);
    EXPECT_EQ(BaseProfile::GetValue<float>("MusicVolume"), 1.0f);
}

}  // namespace

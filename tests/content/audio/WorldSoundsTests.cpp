// The game scene's generated world sounds: a distinct, audible clip for every kind and named
// entry, radio songs whose notes sound at the melody's pitches, and the scene's sound
// services (entries for every kind, the zones at junctions, the quay and the park with its
// fountain, the radio with three stations and its hidden panel).
#include <cmath>
#include <complex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/audio/SoundScene.h"
#include "content/audio/WorldSounds.h"
#include "content/scenes/GameScenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "game/core/AmbientSoundPoint.h"
#include "game/core/PointSoundManager.h"
#include "game/core/RadioManager.h"
#include "tests/support/UiClick.h"
#include "game/hud/CreditsManager.h"
#include "tests/game/core/GameScenesFixture.h"

namespace {

using Content::WorldSounds;
using namespace Game::GlobalComponent;

// Loudest sample by magnitude, so a negative swing counts as much as a positive one. A clip
// without samples gives 0 and fails the audibility checks.
float Peak(const engine::AudioClip& clip) {
    float p = 0;
    for (float s : clip.Data()) p = std::max(p, std::fabs(s));
    return p;
}

// Energy at one frequency over a window (a single-bin transform).
double PowerAt(const engine::AudioClip& clip, size_t from, size_t count, float hz) {
    // Correlates the window with a rotating unit vector at hz: samples that swing at that pitch
    // add up in one direction, others largely cancel. The phase counts from the start of the clip
    // rather than of the window, which only turns the sum and leaves its size alone.
    std::complex<double> sum = 0;
    const auto d = clip.Data();
    for (size_t i = from; i < from + count && i < d.size(); ++i)
        sum += double(d[i]) * std::polar(1.0, -2.0 * M_PI * double(hz) * double(i) / double(clip.Frequency()));
    // The squared magnitude, so a fourfold result means twice the amplitude.
    return std::norm(sum);
}

TEST(WorldSounds, EveryKindAndNamedEntryHasItsOwnAudibleClip) {
    // Each clip is reduced to its sample count and the sample a third of the way in; two clips
    // collapse into one entry only when both values agree.
    std::set<std::pair<int32_t, float>> shapes;
    // A fatal assertion inside a lambda leaves just the lambda. A null clip therefore ends its own
    // check while the loops below go on, and its missing shape also fails the final count.
    auto check = [&](const std::shared_ptr<engine::AudioClip>& clip, const std::string& name) {
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_GT(clip->Length(), 0.1f) << name;
        EXPECT_LT(clip->Length(), 3.0f) << name;
        EXPECT_GT(Peak(*clip), 0.3f) << name;
        EXPECT_LE(Peak(*clip), 1.0f) << name;
        shapes.insert({clip->Samples(), clip->Data()[clip->Samples() / 3]});
    };
    for (int32_t k = 0; k < kTypeOfSoundCount; ++k) check(WorldSounds::MakeKind(TypeOfSound(k)), std::string(ToString(TypeOfSound(k))));
    for (const char* name : {"Hit", "QwestFailed"}) check(WorldSounds::MakeNamed(name), name);
    // One shape for each kind plus the two named entries.
    EXPECT_EQ(shapes.size(), size_t(kTypeOfSoundCount + 2)) << "no two clips alike";
    // None has no clip, while the loop above demands one for each value from 0 up to the count, so
    // None has to lie outside that range.
    EXPECT_EQ(WorldSounds::MakeKind(TypeOfSound::None), nullptr);
}

TEST(WorldSounds, SongsSoundTheirMelodyNoteByNote) {
    const auto stations = WorldSounds::RadioStations();
    // Fatal, because the next line indexes the third station.
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[2].songs.size(), 1u);
    for (const auto& station : stations)
        for (const auto& song : station.songs) {
            const auto clip = WorldSounds::MakeSong(song);
            ASSERT_NE(clip, nullptr);
            EXPECT_GT(clip->Length(), 15.0f) << song.title;
            EXPECT_LE(Peak(*clip), 1.0f);
            // Beat length in samples, with the fraction dropped: 0.5 s at 22050 Hz would be 11025.
            // Note n is then looked for at n * beat, so the melody index doubles as the time
            // position.
            const size_t beat = size_t(song.beatSeconds * float(clip->Frequency()));
            for (size_t n = 0; n < song.melody.size(); ++n) {
                if (song.melody[n] == -99) continue;
                // Melody entries are semitones above the root in equal temperament: with a root of
                // 220 Hz, 12 gives 440 Hz and 7 about 330 Hz.
                const float hz = song.rootHz * std::pow(2.0f, float(song.melody[n]) / 12.0f);
                // The beat's first part, where the note is loudest.
                const double on = PowerAt(*clip, n * beat, beat / 2, hz);
                // The comparison pitch is one and a half semitones higher, about 1.09 times the
                // note, so 440 Hz is compared with about 480 Hz. Being halfway between two
                // semitones, it can't be the pitch of another melody entry.
                const double off = PowerAt(*clip, n * beat, beat / 2, hz * std::pow(2.0f, 1.5f / 12.0f));
                EXPECT_GT(on, 4 * off) << song.title << " note " << n;
            }
        }
}

TEST(WorldSounds, AmbientLoopsAreAudibleAndWrapQuietly) {
    for (const char* name : {"Street", "Quay", "Park", "Fountain"}) {
        const auto clip = WorldSounds::MakeAmbient(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Length(), 2.0f);
        EXPECT_GT(Peak(*clip), 0.3f) << name;
        // The seam jumps no more than neighbouring samples inside the loop do.
        const auto d = clip->Data();
        // The limit comes from the loop itself instead of a fixed number: if its largest step
        // between neighbours is 0.08, the last and first samples may differ by up to 0.08.
        float steepest = 0;
        for (size_t i = 1; i < d.size(); ++i) steepest = std::max(steepest, std::fabs(d[i] - d[i - 1]));
        EXPECT_LE(std::fabs(d.back() - d.front()), steepest) << name;
    }
}

class SoundInGameScene : public coretest::GameScenesTest {};

TEST_F(SoundInGameScene, TheGameSceneHoldsThePointSoundsTheZonesAndTheRadio) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    // Frames run before anything is looked up, so the scene's objects have had time to start.
    Frames(60);
    PointSoundManager* sounds = PointSoundManager::Instance();
    ASSERT_NE(sounds, nullptr);
    {
        // The inner scope limits the capture to these calls; messages logged while the scene
        // loaded don't count.
        engine::LogCapture log;
        for (int32_t k = 0; k < kTypeOfSoundCount; ++k) sounds->PlaySoundAtPoint(engine::Vector3::Zero(), TypeOfSound(k));
        for (const char* name : {"Hit", "QwestFailed"}) sounds->PlaySoundAtPoint(engine::Vector3::Zero(), std::string_view(name));
        sounds->Play3DSoundOnPoint(engine::Vector3::Zero(), WorldSounds::MakeNamed("Hit"));
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    }

    std::set<std::string> kinds;
    const AmbientSoundPoint* fountainOwner = nullptr;
    for (const AmbientSoundPoint* zone : E().FindObjectsOfType<AmbientSoundPoint>()) {
        const std::string name = zone->GetGameObject()->Name();
        // Numbered zones are grouped by the part before the first underscore, so Junction_3 counts
        // as Junction. A name without an underscore is kept whole.
        kinds.insert(name.substr(0, name.find('_')));
        EXPECT_FALSE(zone->AmbientPoints.empty()) << name;
        if (name == "Park") fountainOwner = zone;
    }
    // Comparing whole sets fails on a zone of an unexpected kind as well as on a missing one.
    EXPECT_EQ(kinds, (std::set<std::string>{"Junction", "Quay", "Park", "Fountain"}));
    ASSERT_NE(fountainOwner, nullptr);
    EXPECT_EQ(fountainOwner->CurrZoneType, AmbientSoundPoint::ZoneType::Box);
    EXPECT_EQ(fountainOwner->ambientSoundPoints.size(), 2u) << "the park and its fountain";

    RadioManager* radio = RadioManager::Instance();
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(radio->Stations.size(), 3u);
    EXPECT_EQ(radio->Stations[2].AudioClips.size(), 1u);
    ASSERT_NE(radio->RadioPanel.Get(), nullptr);
    // The panel has to start switched off, otherwise the check after EnableRadio would prove
    // nothing.
    EXPECT_FALSE(radio->RadioPanel->ActiveSelf());
    radio->EnableRadio();
    EXPECT_TRUE(radio->RadioPanel->ActiveInHierarchy());
    EXPECT_EQ(radio->RadioNameText->GetText(), radio->Stations[size_t(radio->CurrentRadioIndex())].Name);
    EXPECT_TRUE(radio->Source()->IsPlaying());
    // The keys either side of the panel step through the stations.
    const int32_t first = radio->CurrentRadioIndex();
    engine::Transform* keys = radio->RadioPanel->GetTransform()->Find("Stations");
    ASSERT_NE(keys, nullptr);
    testsupport::ClickMiddle(E(), keys->Find("NextStation")->GetGameObject());
    Frames(2);
    // The starting station isn't assumed. The step wraps round, so from 2 the next is 0, and the
    // previous key then has to lead from 0 back to 2.
    EXPECT_EQ(radio->CurrentRadioIndex(), (first + 1) % 3);
    testsupport::ClickMiddle(E(), keys->Find("PrevStation")->GetGameObject());
    Frames(2);
    EXPECT_EQ(radio->CurrentRadioIndex(), first);
    radio->DisableRadio();

    const engine::GameObject* canvas = engine::GameObject::Find("UI/Canvas");
    ASSERT_NE(canvas, nullptr);
    const engine::Transform* credits = canvas->GetTransform()->Find("CreditsPanel");
    ASSERT_NE(credits, nullptr);
    // The credits have to refer to the very manager that Instance returns, not to another one.
    EXPECT_EQ(credits->GetGameObject()->GetComponent<CreditsManager>()->RadioManagerPrefub.Get(), radio);
}

}  // namespace

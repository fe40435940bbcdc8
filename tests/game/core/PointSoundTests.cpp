// One-shot sounds: by kind (seeded random pick, a warning for a kind without entries), by
// name (the later entry wins), the pooled object's return after the clip, and the volume
// through pause and the slider.
#include <array>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundManager.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerManager.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;
using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Vector3;

namespace {

// At 1000 samples a second in one channel the sample count equals milliseconds: 0.5 s makes 500
// samples.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return AudioClip::Create(name, int32_t(seconds * 1000), 1, 1000);
}

// Builds a pool, a sound manager and a minimal sound template. Tests watch the pool's items in use
// to see what was played, since each one-shot sound borrows one object from it.
class PointSoundTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        UseDefaultModules();
        engine::Templates::Register("Test/PointSound", [](GameObject& root) {
            // The source must stay silent when a copy is created; it plays only when the manager
            // starts it.
            root.AddComponent<AudioSource>()->SetPlayOnAwake(false);
        });
        pool = GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        sounds = GameObject::Create("PointSoundManager")->AddComponent<PointSoundManager>();
        // The template has to be set before the frame below, which lets both managers start up.
        sounds->pointSound = engine::Templates::Get("Test/PointSound");
        Frame();
    }
    void TearDown() override {
        // The template registry is global, so the entry is removed for the tests that follow.
        engine::Templates::Unregister("Test/PointSound");
        coretest::CoreTest::TearDown();
    }
    // The sources of the copies taken so far, oldest first.
    std::vector<AudioSource*> Playing() const {
        // The pool fills this fixed buffer and returns how many entries it wrote; only those are
        // copied out.
        std::array<AudioSource*, 64> items{};
        const int32_t n = pool->GetItemInUse<AudioSource>(std::span(items));
        return {items.begin(), items.begin() + n};
    }
    // The newest sound, or null when nothing is in use.
    AudioSource* Last() const {
        auto all = Playing();
        return all.empty() ? nullptr : all.back();
    }

    PoolManager* pool = nullptr;
    PointSoundManager* sounds = nullptr;
};

TEST_F(PointSoundTest, ByKindPicksEveryEntryOfTheKindAlikeAndRepeatsUnderTheSameSeed) {
    for (const char* name : {"A", "B", "C"}) sounds->AudioClips.push_back({name, {}, Clip(name, 0.2f), 1, TypeOfSound::KickObj});
    // An entry of another kind; if it were ever picked, its 'O' would appear as a fourth letter in
    // the counts.
    sounds->AudioClips.push_back({"Other", {}, Clip("Other", 0.2f), 1, TypeOfSound::KickCar});
    auto draw = [&](uint32_t seed, int n) {
        // Seeding at the start of each draw makes the sequence depend only on the seed and the
        // number of picks.
        engine::Random::InitState(seed);
        std::string picks;
        for (int i = 0; i < n; ++i) {
            sounds->PlaySoundAtPoint(Vector3(1, 2, 3), TypeOfSound::KickObj);
            AudioSource* s = Last();
            if (!s) return std::string("none");
            EXPECT_EQ(s->GetTransform()->Position(), Vector3(1, 2, 3));
            EXPECT_TRUE(s->IsPlaying());
            picks += s->Clip()->Name();
            // Returned at once, so the next pick is again the only item in use and Last cannot
            // give an old one.
            pool->ReturnToPool(s);
        }
        return picks;
    };
    const std::string picks = draw(7, 600);
    std::map<char, int> counts;
    for (char c : picks) ++counts[c];
    ASSERT_EQ(counts.size(), 3u) << picks.substr(0, 40);
    // 600 picks over three entries average 200 each. The spread is about 12, so 50 is wide enough
    // for chance yet catches an entry that is favoured.
    for (const auto& [c, n] : counts) EXPECT_NEAR(n, 200, 50) << c;
    // The same seed repeats the same first 30 picks.
    EXPECT_EQ(draw(7, 30), picks.substr(0, 30));
}

TEST_F(PointSoundTest, AKindWithoutEntriesWarnsWithItsNameAndPlaysNothing) {
    sounds->AudioClips.push_back({"Boom", {}, Clip("Boom", 0.2f), 1, TypeOfSound::Explosion});
    engine::LogCapture log;
    sounds->PlaySoundAtPoint(Vector3::Zero(), TypeOfSound::Klaxon);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "错误类型 Klaxon"), 1);
    // The entry of another kind is not used as a substitute.
    EXPECT_TRUE(Playing().empty());
}

TEST_F(PointSoundTest, ByNameTheLaterEntryPlaysAndAMissingNameOrClipIsAnError) {
    sounds->AudioClips.push_back({"Hit", {}, Clip("First", 0.2f), 0.3f, TypeOfSound::None});
    // Same name, different clip and volume, so the checks can tell which entry was used.
    sounds->AudioClips.push_back({"Hit", {}, Clip("Second", 0.2f), 0.6f, TypeOfSound::None});
    sounds->AudioClips.push_back({"Empty", {}, nullptr, 1, TypeOfSound::None});
    sounds->PlaySoundAtPoint(Vector3::Zero(), std::string_view("Hit"));
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->Clip()->Name(), "Second");
    EXPECT_FLOAT_EQ(Last()->Volume(), 0.6f);
    // An unknown name and an entry without a clip end in the same error.
    for (const char* name : {"Nope", "Empty"}) {
        engine::LogCapture log;
        sounds->PlaySoundAtPoint(Vector3::Zero(), std::string_view(name));
        EXPECT_EQ(log.Count(engine::LogType::Error, "Wrong sound name"), 1) << name;
    }
    // Only the sound from before the loop is in use, so the failed calls took nothing from the
    // pool.
    EXPECT_EQ(Playing().size(), 1u);
}

TEST_F(PointSoundTest, TheSoundObjectGoesBackToThePoolAfterTheClipsLength) {
    sounds->PlaySoundAtPoint(Vector3::Zero(), Clip("Half", 0.5f), 1.0f);
    ASSERT_EQ(Playing().size(), 1u);
    // The clip lasts 25 steps of 0.02 s. After 24 the object is still out; three more reach 0.54 s
    // and it must be back.
    FixedSteps(24);  // 0.48 s
    EXPECT_EQ(Playing().size(), 1u);
    FixedSteps(3);
    EXPECT_TRUE(Playing().empty());
    // A missing clip takes nothing.
    sounds->PlaySoundAtPoint(Vector3::Zero(), nullptr, 1.0f);
    EXPECT_TRUE(Playing().empty());
}

// The played volume is the slider times the manager's Volume times the entry's own volume: 0.5 *
// 0.8 * 0.5 = 0.2. Muting the game channel makes it 0, while muting the effects channel leaves it
// alone.
TEST_F(PointSoundTest, VolumeFollowsTheCurrentGameSoundThroughPauseAndSlider) {
    SoundManager& settings = SoundManager::instance();
    settings.SetSoundValue(0.5f);
    sounds->Volume = 0.8f;
    sounds->AudioClips.push_back({"Boom", {}, Clip("Boom", 0.2f), 0.5f, TypeOfSound::Explosion});
    // Plays one sound, reads its volume and gives the object back, so each call measures a new
    // sound. If nothing played it returns -1, which matches no expected value.
    auto volume = [&] {
        sounds->PlaySoundAtPoint(Vector3::Zero(), TypeOfSound::Explosion);
        AudioSource* s = Last();
        const float v = s ? s->Volume() : -1.0f;
        if (s) pool->ReturnToPool(s);
        return v;
    };
    struct Step {
        const char* what;
        // A plain function pointer is enough because the steps capture nothing and get the
        // settings passed in.
        void (*act)(SoundManager&);
        float expected;
    };
    const Step steps[] = {
        {"slider at 0.5", [](SoundManager& m) { m.SetSoundValue(0.5f); }, 0.5f * 0.8f * 0.5f},
        {"paused", [](SoundManager& m) { m.SetGameSoundMuted(true); }, 0.0f},
        {"resumed", [](SoundManager& m) { m.SetGameSoundMuted(false); }, 0.5f * 0.8f * 0.5f},
        {"slider at 0.3", [](SoundManager& m) { m.SetSoundValue(0.3f); }, 0.3f * 0.8f * 0.5f},
        {"effects muted only", [](SoundManager& m) { m.SetSoundMuted(true); }, 0.3f * 0.8f * 0.5f},
    };
    // The steps build on each other: "resumed" needs the mute from "paused", and the last one
    // keeps the slider at 0.3.
    for (const Step& step : steps) {
        step.act(settings);
        EXPECT_NEAR(volume(), step.expected, 1e-5f) << step.what;
    }
}

TEST_F(PointSoundTest, PlayerAndTaskSoundsPlayAtThePlayersPosition) {
    sounds->AudioClips.push_back({"Land", {}, Clip("Land", 0.2f), 1, TypeOfSound::NormalLanding});
    // Two clips share a name but differ in length, so the list holds two matches for "Done".
    sounds->audioClipList = {Clip("Done", 0.2f), Clip("Other", 0.2f), Clip("Done", 0.3f)};
    {
        engine::LogCapture log;
        // Without a player there is no position to play at, so the call logs an error and takes
        // nothing from the pool.
        sounds->PlayPlayerSound(TypeOfSound::NormalLanding);
        EXPECT_TRUE(Playing().empty()) << "no player yet";
        EXPECT_EQ(log.Count(engine::LogType::Error, "no active player"), 1);
    }
    auto* players = GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
    GameObject* body = GameObject::Create("Body");
    body->GetTransform()->SetPosition(Vector3(4, 0, 9));
    players->Player = body->AddComponent<Game::Character::HitEntity>();
    sounds->PlayPlayerSound(TypeOfSound::NormalLanding);
    sounds->PlayTaskSound("Done");
    const auto all = Playing();
    // One landing sound and two task sounds: the task call plays every clip of that name, not just
    // the first.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->Clip()->Name(), "Land");
    for (AudioSource* s : all) EXPECT_EQ(s->GetTransform()->Position(), Vector3(4, 0, 9));
    EXPECT_EQ(all[1]->Clip()->Name(), "Done");
    EXPECT_EQ(all[2]->Clip()->Name(), "Done");
}

TEST_F(PointSoundTest, WithoutAManagerInstanceLogsAndTheSlotIsFreedOnDestroy) {
    ASSERT_EQ(PointSoundManager::Instance(), sounds);
    // A second manager does not take the slot.
    auto* second = GameObject::Create("Second")->AddComponent<PointSoundManager>();
    // The first manager keeps the slot for as long as it exists.
    EXPECT_EQ(PointSoundManager::Instance(), sounds);
    engine::Destroy(sounds->GetGameObject());
    // The slot is freed when the destroy is carried out, which needs this frame.
    Frame();
    engine::LogCapture log;
    // An empty slot gives null and one error. The surviving second manager does not move up into
    // it.
    EXPECT_EQ(PointSoundManager::Instance(), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error, "PointSoundManager is no initialized"), 1);
    auto* third = GameObject::Create("Third")->AddComponent<PointSoundManager>();
    // The slot is claimed when a manager is created, so a new one gets it at once, without a
    // frame.
    EXPECT_EQ(PointSoundManager::Instance(), third);
    (void)second;
}

}  // namespace

namespace {

TEST_F(PointSoundTest, PlaySoundAtPositionUsesTheChannelsStoredVolumeWithoutMutes) {
    SoundManager& settings = SoundManager::instance();
    settings.SetSoundValue(0.4f);
    settings.SetMusicValue(0.7f);
    // Both mutes are on, so a volume that respected them would come out as 0 in the muted
    // channels.
    settings.SetGameSoundMuted(true);
    settings.SetMusicMuted(true);
    struct Case {
        SoundManager::SoundType type;
        float volume;
    };
    // Effects and game sound share one stored volume, hence 0.4 for both.
    for (const Case& c : {Case{SoundManager::SoundType::Music, 0.7f}, Case{SoundManager::SoundType::GameSound, 0.4f},
                          Case{SoundManager::SoundType::Sound, 0.4f}}) {
        SoundManager::PlaySoundAtPosition(Clip("Once", 0.1f), Vector3(5, 0, 5), c.type);
        AudioSource* made = nullptr;
        // These sources do not come from the test's pool, so the new one is found by its clip name
        // among all sources in the scene.
        for (AudioSource* s : E().FindObjectsOfType<AudioSource>())
            if (s->Clip() && s->Clip()->Name() == "Once") made = s;
        ASSERT_NE(made, nullptr);
        EXPECT_FLOAT_EQ(made->Volume(), c.volume) << SoundManager::ToString(c.type);
        EXPECT_EQ(made->GetTransform()->Position(), Vector3(5, 0, 5));
        // Ten steps are 0.2 s, twice the clip's length, so the next case cannot find this source
        // again.
        FixedSteps(10);  // gone once played
    }
    // A null clip must simply be ignored; the test asks only that the call returns.
    SoundManager::PlaySoundAtPosition(nullptr, Vector3::Zero(), SoundManager::SoundType::Sound);
}

}  // namespace

namespace {

// Calls the state callbacks directly, without an animation controller. A clip plays at the
// manager's current volume, while a kind is looked up in the entries and also scaled by the
// entry's 0.5.
TEST_F(PointSoundTest, AnimatorStatesPlayTheirClipOrKindAtTheAnimatorsPosition) {
    sounds->AudioClips.push_back({"Kick", {}, Clip("Kick", 0.2f), 0.5f, TypeOfSound::KickHumen});
    GameObject* body = GameObject::Create("Body");
    body->GetTransform()->SetPosition(Vector3(3, 1, 2));
    auto* animator = body->AddComponent<engine::Animator>();
    PlaySoundOnAnimation byClip;
    byClip.sound = Clip("Swing", 0.2f);
    PlaySoundTypeOnAnimation byKind;
    byKind.soundType = TypeOfSound::KickHumen;
    // The order of these two calls decides which sound is all[0] and which is all[1].
    byClip.OnStateEnter(*animator, {}, 0);
    byKind.OnStateEnter(*animator, {}, 0);
    const auto all = Playing();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Clip()->Name(), "Swing");
    EXPECT_FLOAT_EQ(all[0]->Volume(), sounds->currentVolume);
    EXPECT_EQ(all[1]->Clip()->Name(), "Kick");
    EXPECT_FLOAT_EQ(all[1]->Volume(), sounds->currentVolume * 0.5f);
    for (AudioSource* s : all) EXPECT_EQ(s->GetTransform()->Position(), Vector3(3, 1, 2));
}

}  // namespace

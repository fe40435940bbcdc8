// An NPC's voice: the chance of a phrase, the silence after it (twice the clip after a
// phrase, once after a missed chance), and phrases that cannot be said.
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/math/Random.h"
#include "engine/object/Time.h"
#include "tests/game/npc/NpcBodyFixture.h"

namespace npcbodytest {
namespace {

using Game::NPC::TalkingObject;
using PhraseType = TalkingObject::PhraseType;

class TalkingTest : public NpcBodyTest {
protected:
    void SetUp() override {
        NpcBodyTest::SetUp();
        GameObject* go = GameObject::Create("Voice");
        voice = go->AddComponent<TalkingObject>();
        // Added after the voice, as a template may have it.
        source = go->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
    }
    // A clip of the given length.
    static std::shared_ptr<engine::AudioClip> Clip(float seconds) {
        return engine::AudioClip::Create("Phrase", int32_t(seconds * 8000), 1, 8000);
    }
    TalkingObject* voice = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST_F(TalkingTest, APhraseHoldsTheNextForTwiceItsClipAMissedChanceForOnce) {
    // Seeds whose first chance draw (after the clip draw) falls below and above 0.5.
    auto drawAfterSeed = [](uint32_t seed) {
        engine::Random::InitState(seed);
        engine::Random::Range(0, 1);
        return engine::Random::Value();
    };
    uint32_t said = 0, missed = 0;
    for (uint32_t seed = 1; said == 0 || missed == 0; ++seed) (drawAfterSeed(seed) <= 0.5f ? said : missed) = seed;

    struct Case {
        const char* name;
        float chance;
        uint32_t seed;
        float silence;
    };
    const Case cases[] = {
        {"always said", 1, said, 4},
        {"never said", 0, missed, 2},
        {"a half chance taken", 0.5f, said, 4},
        {"a half chance missed", 0.5f, missed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        voice->Phrases = {TalkingObject::Phrase{PhraseType::Alarm, {Clip(2)}, c.chance}};
        Advance(5);
        const float now = engine::Time::GetTime();
        engine::Random::InitState(c.seed);
        voice->TalkPhraseOfType(PhraseType::Alarm);
        EXPECT_NEAR(voice->nextAvaibleTalkTime, now + c.silence, 1e-4f);
        EXPECT_EQ(source->IsPlaying(), c.silence == 4);
        // Silent meanwhile: nothing is drawn, nothing changes.
        Advance(c.silence - 0.1f);
        voice->TalkPhraseOfType(PhraseType::Alarm);
        EXPECT_NEAR(voice->nextAvaibleTalkTime, now + c.silence, 1e-4f);
        Advance(0.2f);
        voice->TalkPhraseOfType(PhraseType::Alarm);
        EXPECT_GT(voice->nextAvaibleTalkTime, now + c.silence + 1);
    }
}

TEST_F(TalkingTest, APhraseThatCannotBeSaidLeavesTheNpcFreeToTalk) {
    struct Case {
        const char* name;
        std::vector<TalkingObject::Phrase> phrases;
    };
    const Case cases[] = {
        {"no phrases", {}},
        {"only other kinds", {{PhraseType::Greeting, {Clip(1)}, 1}}},
        {"no clips", {{PhraseType::RunOut, {}, 1}}},
        {"an empty clip entry", {{PhraseType::RunOut, {nullptr}, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        voice->Phrases = c.phrases;
        voice->nextAvaibleTalkTime = 0;
        EXPECT_NO_THROW(voice->TalkPhraseOfType(PhraseType::RunOut));
        EXPECT_EQ(voice->nextAvaibleTalkTime, 0);
    }
    // The first phrase of the kind is the one said.
    voice->Phrases = {{PhraseType::RunOut, {Clip(1)}, 1}, {PhraseType::RunOut, {Clip(3)}, 1}};
    voice->TalkPhraseOfType(PhraseType::RunOut);
    EXPECT_NEAR(voice->nextAvaibleTalkTime, engine::Time::GetTime() + 2, 1e-4f);
}

}  // namespace
}  // namespace npcbodytest

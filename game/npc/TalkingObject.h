#pragma once
// An NPC's voice: phrases by kind, each a set of clips said with some chance. After a phrase
// the NPC keeps quiet for twice the clip's length, after a missed chance for once its length.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

namespace Game::NPC {

class BaseNPC;

class TalkingObject : public engine::Behaviour {
public:
    enum class PhraseType : int32_t {
        Greeting = 0,
        Alarm = 1,
        RunOut = 2,
        Attack = 3,
    };

    struct Phrase {
        PhraseType Type = PhraseType::Greeting;
        std::vector<std::shared_ptr<engine::AudioClip>> Clips;
        float ChanceToProc = 1;
    };

    static constexpr float SuccessfulPhraseCooldownCounter = 2;

    std::vector<Phrase> Phrases;
    float nextAvaibleTalkTime = 0;

    // Finds the sound source beside it.
    void Awake() override;
    // True while the NPC it belongs to walks under its Simple controller.
    virtual bool IsGreetingAvaible();
    virtual void TalkPhraseOfType(PhraseType type);

private:
    BaseNPC* ParentNPC();

    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<BaseNPC> parentNPC;
    bool parentLookedUp = false;
};

inline constexpr std::array<std::pair<TalkingObject::PhraseType, std::string_view>, 4> PhraseTypeNames{{
    {TalkingObject::PhraseType::Greeting, "Greeting"},
    {TalkingObject::PhraseType::Alarm, "Alarm"},
    {TalkingObject::PhraseType::RunOut, "RunOut"},
    {TalkingObject::PhraseType::Attack, "Attack"},
}};

}  // namespace Game::NPC

#pragma once
// An NPC's voice. For now the least the player's sensor uses: whether the NPC may greet and
// the call that says a phrase; phrases and their sounds come with the NPCs.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/object/Behaviour.h"

namespace Game::NPC {

class TalkingObject : public engine::Behaviour {
public:
    enum class PhraseType : int32_t {
        Greeting = 0,
        Alarm = 1,
        RunOut = 2,
        Attack = 3,
    };

    // Whether the NPC may greet now (its quiet controller runs).
    bool greetingAvaible = false;

    bool IsGreetingAvaible() const { return greetingAvaible; }
    virtual void TalkPhraseOfType(PhraseType type) { (void)type; }
};

inline constexpr std::array<std::pair<TalkingObject::PhraseType, std::string_view>, 4> PhraseTypeNames{{
    {TalkingObject::PhraseType::Greeting, "Greeting"},
    {TalkingObject::PhraseType::Alarm, "Alarm"},
    {TalkingObject::PhraseType::RunOut, "RunOut"},
    {TalkingObject::PhraseType::Attack, "Attack"},
}};

}  // namespace Game::NPC

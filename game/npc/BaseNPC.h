#pragma once
// The root of an NPC. For now what others read of it: how it acts when trouble starts, and
// the alarm it hears; the controllers come with the NPCs.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/object/Behaviour.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::NPC {

enum class ActionType : int32_t {
    Coward = 0,
    Neutral = 1,
    Agressive = 2,
};

inline constexpr std::array<std::pair<ActionType, std::string_view>, 3> ActionTypeNames{{
    {ActionType::Coward, "Coward"},
    {ActionType::Neutral, "Neutral"},
    {ActionType::Agressive, "Agressive"},
}};

struct SpecificNpcLinks {
    ActionType SmartActionType = ActionType::Neutral;
};

class BaseNPC : public engine::Behaviour {
public:
    NPC::SpecificNpcLinks SpecificNpcLinks;

    // A disturber alarmed this NPC; its controllers react (none yet).
    virtual void OnAlarm(Character::HitEntity* disturber) { (void)disturber; }
};

}  // namespace Game::NPC

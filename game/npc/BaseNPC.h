#pragma once
// The root of an NPC. For now what others read of it: how it acts when trouble starts, the
// alarm it hears and the switch between its controllers; the controllers come with the NPCs.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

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

enum class NPCControllerType : int32_t { Simple = 0, Smart = 1, Pedestrian = 2 };

// One of an NPC's brains; the NPC runs one at a time.
class BaseControllerNPC : public engine::Behaviour {
public:
    virtual NPCControllerType GetControllerType() const = 0;
};

struct SpecificNpcLinks {
    ActionType SmartActionType = ActionType::Neutral;
};

class BaseNPC : public engine::Behaviour {
public:
    NPC::SpecificNpcLinks SpecificNpcLinks;

    // A disturber alarmed this NPC; its controllers react (none yet).
    virtual void OnAlarm(Character::HitEntity* disturber) { (void)disturber; }
    // Switches to the NPC's controller of that kind among its children (the others are
    // switched off) and gives it; false and null when the NPC has none of that kind.
    virtual bool ChangeController(NPCControllerType newControllerType, BaseControllerNPC*& controller);
    BaseControllerNPC* CurrentController() const { return currentController.Get(); }

private:
    engine::Handle<BaseControllerNPC> currentController;
};

}  // namespace Game::NPC

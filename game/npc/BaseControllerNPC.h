#pragma once
// One of an NPC's exchangeable brains. The NPC runs one at a time, taken from the pool when
// it switches to that kind and returned when it switches away, so no state survives a switch.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

namespace Game::NPC {

class BaseNPC;

enum class NPCControllerType : int32_t { None = -1, Simple = 0, Smart = 1, Pedestrian = 2 };

inline constexpr std::array<std::pair<NPCControllerType, std::string_view>, 4> NPCControllerTypeNames{{
    {NPCControllerType::None, "None"},
    {NPCControllerType::Simple, "Simple"},
    {NPCControllerType::Smart, "Smart"},
    {NPCControllerType::Pedestrian, "Pedestrian"},
}};

std::string_view NPCControllerTypeName(NPCControllerType type);

class BaseControllerNPC : public engine::Behaviour {
public:
    // Carries the state machine this controller brings to the NPC's animator (optional).
    engine::Handle<engine::Animator> AnimatorWithController;
    engine::Handle<BaseNPC> CurrentControlledNpc;

    bool IsInited() const { return isInited; }
    // The kind this brain serves; the NPC's links decide which template serves which kind.
    virtual NPCControllerType GetControllerType() const { return NPCControllerType::None; }

    // Takes the NPC over: its animator plays this controller's state machine.
    virtual void Init(BaseNPC* controlledNPC);
    virtual void DeInit();

protected:
    bool isInited = false;
};

}  // namespace Game::NPC

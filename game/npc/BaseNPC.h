#pragma once
// The root of an NPC. For now what others read of it: how it acts when trouble starts, the
// alarm it hears and the switch between its controllers; the controllers come with the NPCs.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/npc/TalkingObject.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace Game::Character {
class HitEntity;
}

namespace Game::NPC {

class BaseNPC;
class BaseStatusNPC;
class WeaponForSmartHumanoidNPC;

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

enum class NPCControllerType : int32_t { None = -1, Simple = 0, Smart = 1, Pedestrian = 2 };

// One of an NPC's brains; the NPC runs one at a time.
class BaseControllerNPC : public engine::Behaviour {
public:
    engine::Handle<BaseNPC> CurrentControlledNpc;

    virtual NPCControllerType GetControllerType() const = 0;
    virtual void Init(BaseNPC* controlledNPC) {
        isInited = true;
        CurrentControlledNpc = engine::Handle<BaseNPC>(controlledNPC);
    }
    virtual void DeInit() {
        CurrentControlledNpc.Reset();
        isInited = false;
    }
    bool IsInited() const { return isInited; }

private:
    bool isInited = false;
};

struct SpecificNpcLinks {
    engine::Handle<engine::GameObject> LeftHand;
    engine::Handle<engine::GameObject> RightHand;
    // The weapon kit template the combat controller takes from the pool.
    engine::Handle<WeaponForSmartHumanoidNPC> UsingWeapons;
    ActionType SmartActionType = ActionType::Neutral;
    float SmartSprintTime = 2;
};

class BaseNPC : public engine::Behaviour {
public:
    NPC::SpecificNpcLinks SpecificNpcLinks;
    NPCControllerType QuietControllerType = NPCControllerType::Simple;
    engine::Handle<engine::Rigidbody> NPCRigidbody;
    engine::Handle<engine::Animator> NPCAnimator;
    engine::Handle<engine::GameObject> RootModel;
    engine::Handle<BaseStatusNPC> StatusNpc;
    engine::Handle<TalkingObject> NPCPhrases;

    // A disturber alarmed this NPC; its controllers react (none yet).
    virtual void OnAlarm(Character::HitEntity* disturber) { (void)disturber; }
    // Switches to the NPC's controller of that kind among its children (the others are
    // stopped and switched off) and gives it; false and null when the NPC has none of that kind.
    virtual bool ChangeController(NPCControllerType newControllerType, BaseControllerNPC*& controller);
    bool ChangeController(NPCControllerType newControllerType) {
        BaseControllerNPC* c = nullptr;
        return ChangeController(newControllerType, c);
    }
    BaseControllerNPC* CurrentController() const { return currentController.Get(); }
    NPCControllerType CurrentControllerType() const {
        const BaseControllerNPC* c = currentController.Get();
        return c ? c->GetControllerType() : NPCControllerType::None;
    }
    void TryTalk(TalkingObject::PhraseType type) {
        if (TalkingObject* t = NPCPhrases.Get()) t->TalkPhraseOfType(type);
    }

private:
    engine::Handle<BaseControllerNPC> currentController;
};

}  // namespace Game::NPC

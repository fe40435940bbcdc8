#pragma once
// The root of a pooled NPC. It ties the NPC's damage model, animator, body, voice and links
// together and runs exactly one of its controllers at a time: the quiet one it was taken
// with, or the combat one that an alarm or a hit switches to. Once a second it checks that
// it still stands in the active world and, unless a quest holds it, goes back to the pool.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IInitable.h"
#include "game/core/SlowUpdateProc.h"
#include "game/npc/ActionType.h"
#include "game/npc/BaseControllerNPC.h"
#include "game/npc/SpecificNPCLinks.h"
#include "game/npc/TalkingObject.h"

namespace Game::Character {
class HitEntity;
class WaterSensor;
}  // namespace Game::Character

namespace Game::NPC {

class BaseStatusNPC;

class BaseNPC : public engine::Behaviour, public GlobalComponent::IInitable {
public:
    using NPCControllerType = NPC::NPCControllerType;

    // Which pooled template serves which kind of controller.
    struct NPCControllerLink {
        NPCControllerType ControllerType = NPCControllerType::None;
        engine::Handle<BaseControllerNPC> Controller;
    };

    static constexpr float ToCheckSectorTime = 1;

    bool TaskNPC = false;
    std::vector<NPCControllerLink> Controllers;
    NPCControllerType QuietControllerType = NPCControllerType::Simple;
    engine::Handle<engine::Rigidbody> NPCRigidbody;
    engine::Handle<engine::Animator> NPCAnimator;
    engine::Handle<engine::GameObject> RootModel;
    engine::Handle<SpecificNPCLinks> SpecificNpcLinks;
    engine::Handle<BaseStatusNPC> StatusNpc;
    engine::Handle<TalkingObject> NPCPhrases;
    engine::Handle<Character::WaterSensor> WaterSensor;

    BaseControllerNPC* CurrentController() const { return currentNpcController.Get(); }
    NPCControllerType CurrentControllerType() const { return currentControllerType; }

    // Taken from the pool: the quiet controller starts; the sector check waits a tick more.
    void Init() override;
    // Back to the pool: the controller goes back to its own pool; a quest's hold ends.
    void DeInit() override;
    // Unless the disturber is a friend, the NPC fights it and, once it lost its targets,
    // calms down again.
    virtual void OnAlarm(Character::HitEntity* disturber);
    void ChangeController(NPCControllerType newControllerType);
    // controller is the one driving the NPC afterwards. A kind the NPC has no link for (or
    // whose template is gone) is logged and the running controller kept.
    virtual void ChangeController(NPCControllerType newControllerType, BaseControllerNPC*& controller);
    void TryTalk(TalkingObject::PhraseType type);

    void Awake() override;
    void FixedUpdate() override;

private:
    void SlowUpdate();
    void DeInitCurrentController();
    BaseStatusNPC* Status();

    NPCControllerType currentControllerType = NPCControllerType::None;
    engine::Handle<BaseControllerNPC> currentNpcController;
    GlobalComponent::SlowUpdateProc slowUpdateProc{this, &BaseNPC::SlowUpdate, 1.0f};
    float toCheckSectorTimer = 0;
};

}  // namespace Game::NPC

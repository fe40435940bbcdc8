/*
 * Swaps an NPC's pooled controllers and sends the NPC back to its own pool once it stands outside
 * the active sectors. Init and OnAlarm both go through ChangeController, which finds a template,
 * takes a copy from the pool, retires the running controller and hands the NPC to the copy. The
 * current handle and the current kind are set together, so they describe the same controller or
 * none. FixedUpdate drives the slower sector check.
 */
#include "game/npc/BaseNPC.h"

#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/player/HitEntity.h"
#include "game/player/WaterSensor.h"

namespace Game::NPC {

using GlobalComponent::PoolManager;

void BaseNPC::Awake() {
    // A sensor that is already assigned is kept; the search through the children only fills an
    // empty handle.
    if (!WaterSensor.Get())
        WaterSensor = engine::Handle<Character::WaterSensor>(GetComponentInChildren<Character::WaterSensor>(true));
}

void BaseNPC::FixedUpdate() { slowUpdateProc.ProceedOnFixedUpdate(); }

void BaseNPC::Init() {
    ChangeController(QuietControllerType);
    toCheckSectorTimer = ToCheckSectorTime;
}

void BaseNPC::DeInit() {
    DeInitCurrentController();
    TaskNPC = false;
}

BaseStatusNPC* BaseNPC::Status() {
    if (!StatusNpc.Get()) StatusNpc = engine::Handle<BaseStatusNPC>(GetComponent<BaseStatusNPC>());
    return StatusNpc.Get();
}

void BaseNPC::OnAlarm(Character::HitEntity* disturber) {
    if (!disturber) return;
    const BaseStatusNPC* status = Status();
    GlobalComponent::FactionsManager* factions = GlobalComponent::FactionsManager::Existing();
    // Without a status or a factions manager the relation can't be judged, and the disturber is
    // treated as hostile.
    if (status && factions &&
        factions->GetRelations(disturber->Faction, status->Faction) == GlobalComponent::Relations::Friendly)
        return;
    BaseControllerNPC* controller = nullptr;
    ChangeController(NPCControllerType::Smart, controller);
    // When the switch failed, controller is still the old one or null, so the cast decides whether
    // there is anything to give a target to. An NPC already in Smart gets its running controller
    // back and simply gains another target.
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller)) {
        // TODO(coordinator): AddPersonalTarget(disturber, false) once the combat controller has it.
        smart->AddTarget(disturber, false);
        smart->InitBackToDummyLogic();
    }
}

void BaseNPC::ChangeController(NPCControllerType newControllerType) {
    BaseControllerNPC* controller = nullptr;
    ChangeController(newControllerType, controller);
}

void BaseNPC::ChangeController(NPCControllerType newControllerType, BaseControllerNPC*& controller) {
    controller = currentNpcController.Get();
    // Asking for the running kind again changes nothing, so repeated alarms don't restart the
    // fight. The kind alone is not enough: with a dead handle the switch goes on and takes a new
    // copy.
    if (currentControllerType == newControllerType && controller) return;

    // Looked up before the running controller is dropped: a missing link keeps it.
    BaseControllerNPC* prefab = nullptr;
    // The first link of the kind wins, even if its template is gone; a later duplicate is not
    // tried.
    for (const NPCControllerLink& link : Controllers)
        if (link.ControllerType == newControllerType) {
            prefab = link.Controller.Get();
            break;
        }
    if (!prefab) {
        engine::Log::Error("Controller type '" + std::string(NPCControllerTypeName(newControllerType)) +
                           "' for NPC '" + GetGameObject()->Name() + "' not assigned!");
        return;
    }
    PoolManager* pool = PoolManager::Existing();
    const engine::Transform* self = GetTransform();
    BaseControllerNPC* fresh =
        pool ? pool->GetFromPool<BaseControllerNPC>(prefab, self->Position(), self->Rotation()) : nullptr;
    if (!fresh) {
        engine::Log::Error("NPC '" + GetGameObject()->Name() + "' got no copy of its '" +
                           std::string(NPCControllerTypeName(newControllerType)) + "' controller");
        return;
    }
    // Only now, with the replacement in hand, is the old controller given up; every failure above
    // leaves it running.
    DeInitCurrentController();
    fresh->GetTransform()->SetParent(GetTransform(), true);
    // Handle and kind are set before Init, so code that Init calls already sees the new controller
    // as the current one.
    currentNpcController = engine::Handle<BaseControllerNPC>(fresh);
    currentControllerType = newControllerType;
    fresh->Init(this);
    // Read again rather than taken from fresh, in case Init itself led to another switch.
    controller = currentNpcController.Get();
}

void BaseNPC::DeInitCurrentController() {
    if (BaseControllerNPC* current = currentNpcController.Get()) {
        // The controller lets go of the NPC before the pool gets it back.
        current->DeInit();
        if (PoolManager* pool = PoolManager::Existing()) pool->ReturnToPool(current);
    }
    currentNpcController.Reset();
    currentControllerType = NPCControllerType::None;
}

void BaseNPC::TryTalk(TalkingObject::PhraseType type) {
    if (TalkingObject* phrases = NPCPhrases.Get()) phrases->TalkPhraseOfType(type);
}

void BaseNPC::SlowUpdate() {
    // With a DeltaTime of 1, the first tick after Init takes the timer from 1 to 0 and returns,
    // and the second makes the check.
    if (toCheckSectorTimer > 0) {
        toCheckSectorTimer -= slowUpdateProc.DeltaTime();
        return;
    }
    if (TaskNPC) return;
    GlobalComponent::SectorManager* sectors = GlobalComponent::SectorManager::Existing();
    if (!sectors || sectors->IsInActiveSector(GetTransform()->Position())) return;
    if (PoolManager* pool = PoolManager::Existing()) pool->ReturnToPool(GetGameObject());
}

}  // namespace Game::NPC

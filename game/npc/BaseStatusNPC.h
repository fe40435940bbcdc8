#pragma once
// The damage model of any NPC: raises the alarm around it when it is hit, turns hard bumps
// and a high speed into damage and a fall, drops pickups when it dies and goes back to the
// pool. Pooled: Init when taken, DeInit when returned.
#include <cstdint>
#include <optional>

#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collision.h"
#include "game/core/IInitable.h"
#include "game/core/SlowUpdateProc.h"
#include "game/npc/BaseNPC.h"
#include "game/player/HitEntity.h"
#include "game/world/PickUpManager.h"

namespace Game::NPC {

class BaseStatusNPC : public Character::HitEntity, public GlobalComponent::IInitable {
public:
    static constexpr float MinPlayerHealthProcentForHealthPack = 0.25f;

    float AlarmShoutRange = 20;
    float OnBigDynamicCollisionForceCounter = 3;
    float OnBackCollisionRelativeForceCouter = 2;
    // Least collision force that hurts and knocks down.
    float KnockDownThreshold = 10;
    // Horizontal speed (m/s) above which the NPC falls.
    float MinVelocityToFall = 15;
    // Seconds after activation during which the speed is not checked.
    float CheckSpeedTime = 2;
    engine::Handle<NPC::BaseNPC> BaseNPC;
    bool canDropEnergy = false;
    bool isTransformer = false;
    // What this NPC drops instead of the usual money or health pack.
    std::optional<PickUps::NPCDrop> npcDropHelp;

    BaseStatusNPC();

    // IInitable: alive with full health and registered.
    void Init() override;
    void DeInit() override {}

    // The attacker's alarm first, then the common hit rule.
    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
               const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction = 0) override;
    // Once per life: the common death, the drops, back to the pool.
    void OnDie() override;
    // Forwards to the NPC's alarm.
    virtual void OnStatusAlarm(Character::HitEntity* disturber);
    // What a hard bump (or, with none, too high a speed) does beyond the damage: nothing here.
    virtual void OnCollisionReaction(const engine::Collision* collision);
    virtual void DropPickup();

    // Read-outs for tests and tools.
    float CheckSpeedTimer() const { return checkSpeedTimer; }

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    // Once a second: a body carried along faster than MinVelocityToFall falls.
    void SlowUpdate();

    GlobalComponent::SlowUpdateProc slowUpdateProc;
    engine::Vector3 lastPosition;
    float checkSpeedTimer = 0;

    static int32_t bigDynamicLayerNumber;
};

}  // namespace Game::NPC

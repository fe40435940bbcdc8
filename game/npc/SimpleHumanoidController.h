#pragma once
// The quiet brain of an NPC placed in the world: it turns towards one move point and plays
// its walk until it gets there; the walk's own motion carries the body. The first hit hands
// the NPC to its combat brain.
#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"
#include "game/npc/BaseControllerNPC.h"
#include "game/npc/DummyNPCSensor.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::NPC {

class BaseStatusNPC;

class SimpleHumanoidController : public BaseControllerNPC {
public:
    static constexpr const char* WalkParameter = "Walk";

    bool DebugLog_SimpleHumanoidController = false;
    float radius = 1;
    float StoppingDistance = 1;
    float RotateSpeed = 1;
    engine::Handle<DummyNPCSensor> ObstacleSensor;
    engine::Vector3 MovePoint;
    bool FixedRot = true;

    NPCControllerType GetControllerType() const override { return NPCControllerType::Simple; }
    bool IsMoving() const { return isMoving; }
    void SetMovePoint(const engine::Vector3& point);

    void Init(BaseNPC* controlledNPC) override;
    void DeInit() override;
    void Update() override;

    // Turns the NPC level towards the point: fast while little of the turn is left.
    void LerpLookToPoint(const engine::Vector3& point);

protected:
    bool isMoving = false;

private:
    void BecomeSmartOnHit(Character::HitEntity* disturber);

    engine::Handle<BaseStatusNPC> subscribedStatus;
    bool hasWalkParameter = false;
};

}  // namespace Game::NPC

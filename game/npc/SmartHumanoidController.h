/*
 * Holds the state and entry points of a fighting NPC, split between a slow tick and the per-frame
 * hooks of the base class. Targets are kept in three lists, FindNearesEnemyTarget reduces them to
 * one enemy and its range, and ChoosePass makes its passes on a scratch list. The tick and the
 * hooks can reach the same fields, such as enemyTarget, moveToDestination and moveSpeed, so
 * changing when one of them is written can alter the movement between two ticks. Const accessors
 * expose much of this state without changing it.
 */
#pragma once
// The combat brain of a humanoid NPC. Twice a second it picks the nearest enemy from the
// ones it was hit by, sees and half-sees, then flees or closes in, picks a weapon by distance
// and attacks; when the enemies are gone it goes to where it saw the last one, searches a
// little and hands the NPC back to its everyday brain. Each frame it only steers.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/combat/AttackState.h"
#include "game/core/SlowUpdateProc.h"
#include "game/input/InputFilter.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/Relations.h"
#include "game/npc/SmartHumanoidAnimationController.h"
#include "game/player/HitEntity.h"

namespace engine {
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace Game::Character {
class HitEntity;
}

namespace Game::NPC {

class BaseStatusNPC;
class SmartHumanoidWeaponController;

enum class ActionState : int32_t { None = 0, Waypoints = 1, Enemy = 2, RunOut = 3 };
enum class HumanoidSensorType : int32_t { Front = 0, Right = 1, Left = 2 };

class SmartHumanoidController : public BaseControllerNPC {
public:
    using TargetList = std::vector<engine::Handle<Character::HitEntity>>;

    static constexpr float TargetHeightOffset = 1.4f;
    static constexpr float LerpMult = 2;
    static constexpr float RunOutSpeedCounter = 2.5f;
    static constexpr float TargetCornersError = 1;
    static constexpr float AimDelay = 2;
    static constexpr float StrafeTime = 1;
    static constexpr float BackToTargetSearchingTime = 0.5f;
    static constexpr float BackToDummyTime = 3;
    static constexpr float EvadeTime = 1;
    static constexpr float RunOutEvadeTime = 5;
    static constexpr float AirAttackDistanceCounter = 2;
    // Handed to slowUpdateProc as its period, so it sets how old a decision may get: at 60 frames
    // a second about 30 frames pass between two decisions.
    static constexpr float SlowUpdatePeriod = 0.5f;
    static constexpr float FlyingCheckHigh = 1;
    // A neutral NPC at or below this share of its health flees.
    static constexpr float NeutralRunOutHealth = 0.3f;

    bool DebugLog = false;
    // Coward here and the 2 of SprintDurationTime equal the defaults of SmartActionType and
    // SmartSprintTime in SpecificNPCLinks; change them in pairs if the two sets of defaults are to
    // agree.
    ActionType NPCActionType = ActionType::Coward;
    float WalkSpeed = 0.5f;
    float RunSpeed = 1.0f;
    float SprintDurationTime = 2;
    float RangeAttackDistance = 15;
    float MeleeWeaponDistance = 2.0f;
    float MeleeAttackDistance = 3.4f;
    int32_t CollisionTriggerMask = 0;
    bool IsFCKingManiac = false;
    bool VehiclesAsTargets = false;
    engine::Handle<SmartHumanoidAnimationController> AnimationController;
    engine::Handle<SmartHumanoidWeaponController> WeaponController;
    engine::Handle<engine::Collider> AutoAimTrigger;
    engine::Handle<engine::GameObject> RedMarker;
    engine::Handle<engine::NavMeshAgent> NavMeshAgent;

    // Smart is not Simple, the single type under which TalkingObject reports that a greeting is
    // available.
    NPCControllerType GetControllerType() const override { return NPCControllerType::Smart; }
    void Init(BaseNPC* controlledNPC) override;
    void DeInit() override;
    void Update() override;
    void FixedUpdate() override;

    void AddTarget(Character::HitEntity* newTarget, bool toSecondary);
    void RemoveTarget(Character::HitEntity* oldTarget, bool fromSighnLine);
    void AddPersonalTarget(Character::HitEntity* newTarget, bool lockMainPlayer);
    // Arms the return to the everyday brain once the enemies are gone.
    void InitBackToDummyLogic();
    void UpdateSensorInfo(HumanoidSensorType sensor);
    void DropSensorStatus();
    // Answers from the stored flags and probes nothing, so the result is as old as the last write
    // to them. A value other than Front or Right falls through to leftBlocked, so a new sensor
    // needs its own branch here.
    bool IsBlocked(HumanoidSensorType sensor) const {
        return sensor == HumanoidSensorType::Front ? frontBlocked
                                                   : sensor == HumanoidSensorType::Right ? rightBlocked : leftBlocked;
    }
    void EnableRedMarket(bool show);

    // The nearest enemy of the three lists in turn; none (range +inf) when there is none.
    Character::HitEntity* FindNearesEnemyTarget(float& range);
    // The 0.5 s decision, run by the tick.
    void SlowUpdate();

    // Two units inside the attack distance, so an NPC at this range still has its enemy in reach:
    // 15 gives 13 and 3.4 gives 1.4. Below 2 the result is negative; the initial attackDistance of
    // 0 gives -2, so an attack distance has to be chosen first.
    float FollowDistance() const { return attackDistance - 2; }
    // These return references to the live vectors. A loop that can lead to a target being added or
    // removed must run over a copy, since changing a vector can invalidate its iterators.
    const TargetList& PersonalTargets() const { return personalTargets; }
    const TargetList& Targets() const { return targetInSightSensor; }
    const TargetList& SecondaryTargets() const { return secondaryTargetInSightSensor; }
    bool BackToDummyArmed() const { return changeOnDummy; }
    ActionState CurrentActionState() const { return currentActionState; }
    // Resolved from the handle on each call and null when no enemy is held, so test the result
    // even if an earlier call gave one.
    Character::HitEntity* EnemyTarget() const { return enemyTarget.Get(); }
    const engine::Vector3& EnemyTargetPosition() const { return enemyTargetPosition; }
    float AttackDistance() const { return attackDistance; }
    float MoveSpeed() const { return moveSpeed; }
    bool AttackEnemy() const { return attackEnemy; }
    bool MoveToDestination() const { return moveToDestination; }
    float BackToTargetSearchingLeft() const { return BackToTargetSearching; }
    const SmartHumanoidAnimationController::Input& LastInput() const { return input; }
    bool LockMainPlayer() const { return lockMainPlayer; }

private:
    bool IsFriendly(const Character::HitEntity* target) const;
    GlobalComponent::Relations RelationTo(const Character::HitEntity* target) const;
    bool PersonalFilter(const Character::HitEntity* target) const;
    bool SightFilter(const Character::HitEntity* target) const;
    void RemoveEverywhere(const Character::HitEntity* target);
    float SqrRangeTo(const Character::HitEntity* target) const;
    float RangeTo(const Character::HitEntity* target) const;
    // One pass of the choice over a scratch copy; pass 1..3.
    Character::HitEntity* ChoosePass(const TargetList& source, TargetList& scratch, int32_t pass, float& range);
    static bool StandsForPlayer(const Character::HitEntity* candidate);

    void AggroOnHitEvent(Character::HitEntity* disturber);
    void ResetSearchTimer(Character::HitEntity* disturber);
    void DropGunOnDeath();
    void SearchForTarget();
    void RunAwayFromTarget(Character::HitEntity* target);
    void UpdateEnemyState(float minRangeToTarget);
    bool TargetInSightLine(const Character::HitEntity* target) const;
    void SwitchOnComfortWeapon(float distance);
    void SwitchToMelee();
    // Walks the agent to the point when a path exists; false without one.
    bool MoveTo(const engine::Vector3& point, float speed);
    void UpdateAttack(const Weapons::AttackState& state);
    void UpdateMovement();
    engine::Vector3 SmoothDirection(const engine::Vector3& direction);
    engine::Vector3 CalculateMoveVectorWithObstaclesAvoid(const engine::Vector3& currentMoveVector, bool resetEvade,
                                                          float evadeTime);
    int32_t GroundLayers() const;
    void ShowTargetMarks(bool show);

    TargetList personalTargets, targetInSightSensor, secondaryTargetInSightSensor;
    // Separate from the lists above and of the type ChoosePass takes as scratch, so candidates can
    // be struck out here without being forgotten as targets.
    TargetList personalTargetsToAttack, targetsToAttack, secondaryTargetsToAttack;
    engine::Handle<BaseStatusNPC> currentStatus;
    engine::Handle<engine::Transform> rootTransform;
    ActionState currentActionState = ActionState::None;
    bool attackEnemy = false;
    bool moveToDestination = false;
    engine::Handle<Character::HitEntity> enemyTarget;
    float rangeToNearestTarget = 0;
    // Kept apart from the handle, so the place is still known after enemyTarget has gone empty.
    engine::Vector3 enemyTargetPosition;
    Character::Input::InputFilter velocityFilter{10, 0.5f};
    float moveSpeed = 1;
    float smoothedSpeed = 0;
    SmartHumanoidAnimationController::Input input;
    float startRunTime = 0;
    float attackDistance = 0;
    bool previousAim = false;
    float lastAimTime = 0;
    bool smoothAim = false;
    Weapons::AttackState currentAttackState;
    float strafeTimer = 0;
    float BackToTargetSearching = 0;
    bool changeOnDummy = false;
    float SearchingStartTime = 0;
    bool frontBlocked = false, rightBlocked = false, leftBlocked = false;
    engine::Vector3 stashedMoveVector;
    float evadeTimer = 0;
    int32_t bigDynamicLM = 0, smallDynamicLM = 0;
    engine::NavMeshPath path{64};
    // Receives this object's address, the member to call and the period. Fields are initialised in
    // order of declaration, so lockMainPlayer is not yet set when this is built; the tick must not
    // fire from its own constructor, and the controller must stay at its address afterwards.
    GlobalComponent::SlowUpdateProc slowUpdateProc{this, &SmartHumanoidController::SlowUpdate, SlowUpdatePeriod};
    bool lockMainPlayer = false;
};

}  // namespace Game::NPC

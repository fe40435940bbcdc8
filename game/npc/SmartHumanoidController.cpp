/*
 * Chooses an enemy, decides between fighting, fleeing and searching, and hands the animation
 * controller a move each frame. Sensors and hits fill three target lists. SlowUpdate, paced by
 * slowUpdateProc, picks from them and leaves its decision in enemyTarget, attackEnemy,
 * moveToDestination, moveSpeed and currentActionState. Update reads that decision on the frames
 * between: first the weapon state, then the movement, which passes both on to the animation. Init
 * has to come first, and DeInit removes its event bindings and clears the shared state so that a
 * later Init starts afresh.
 */
#include "game/npc/SmartHumanoidController.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/animation/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "game/combat/RangedWeapon.h"
#include "game/core/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/core/SectorManager.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/SmartHumanoidWeaponController.h"
#include "game/player/AnimationController.h"
#include "game/player/HitEntity.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/PickUpManager.h"

namespace Game::NPC {

using Character::HitEntity;
using engine::Vector3;
using GlobalComponent::Relations;
using Weapons::WeaponArchetype;

namespace {

// Stands for "no target yet", so any real range is smaller. It also serves as an unlimited ray
// length.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The type test comes first, so a Player object is recognised even without a PlayerManager.
bool IsThePlayer(const HitEntity* e) {
    if (!e) return false;
    if (dynamic_cast<const Character::Player*>(e)) return true;
    const auto* pm = Character::PlayerManager::Instance();
    return pm && pm->Player.Get() == e;
}

bool Contains(const SmartHumanoidController::TargetList& list, const HitEntity* e) {
    return std::any_of(list.begin(), list.end(), [e](const auto& h) { return h.Get() == e; });
}

void AppendOnce(SmartHumanoidController::TargetList& list, HitEntity* e) {
    if (!Contains(list, e)) list.emplace_back(e);
}

// A null entity removes the handles whose object is gone, since Get gives null for them.
// ChoosePass relies on this for its sweep.
void Erase(SmartHumanoidController::TargetList& list, const HitEntity* e) {
    list.erase(std::remove_if(list.begin(), list.end(), [e](const auto& h) { return h.Get() == e; }), list.end());
}

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }

}  // namespace

void SmartHumanoidController::Init(BaseNPC* npc) {
    BaseControllerNPC::Init(npc);
    if (!npc) return;
    // Without links an NPC is a coward with the usual sprint.
    const SpecificNPCLinks* links = npc->SpecificNpcLinks.Get();
    NPCActionType = links ? links->SmartActionType : ActionType::Coward;
    SprintDurationTime = links ? links->SmartSprintTime : 2.0f;
    BaseStatusNPC* status = npc->StatusNpc.Get();
    if (!status) status = npc->GetComponent<BaseStatusNPC>();
    // Kept because DeInit must remove the bindings from the same status they were added to.
    currentStatus = engine::Handle<BaseStatusNPC>(status);
    if (status) {
        status->OnHitEvent += engine::Bind(this, &SmartHumanoidController::AggroOnHitEvent);
        status->DiedEvent += engine::Bind(this, &SmartHumanoidController::DropGunOnDeath);
    }
    rootTransform = npc->GetTransform();
    if (SmartHumanoidAnimationController* a = AnimationController.Get()) a->Init(npc);
    SmartHumanoidWeaponController* weapons = WeaponController.Get();
    if (weapons) weapons->Init(npc);
    attackDistance = MeleeAttackDistance;
    SwitchOnComfortWeapon(RangeAttackDistance);
    if (engine::Collider* c = AutoAimTrigger.Get()) c->SetEnabled(true);
    if (engine::NavMeshAgent* agent = NavMeshAgent.Get()) agent->SetEnabled(true);
    if (engine::Animator* animator = npc->NPCAnimator.Get()) animator->SetBool("Walk", false);
    // The firing distance comes from the carried weapons. With several ranged ones the last in the
    // list decides.
    if (weapons)
        for (const auto& h : weapons->Weapons)
            if (const auto* ranged = dynamic_cast<const Weapons::RangedWeapon*>(h.Get()))
                RangeAttackDistance = ranged->RangedFireDistanceNPC;
    // Layer numbers become single-bit masks here, so that TargetInSightLine can take them out of
    // its ray mask.
    bigDynamicLM = 1 << GameLayers::BigDynamic;
    smallDynamicLM = 1 << GameLayers::SmallDynamic;
}

void SmartHumanoidController::DeInit() {
    BaseStatusNPC* status = currentStatus.Get();
    // The flag tells whether InitBackToDummyLogic has bound ResetSearchTimer, so that handler is
    // removed only if it was added.
    if (changeOnDummy) {
        if (status) status->OnHitEvent -= engine::Bind(this, &SmartHumanoidController::ResetSearchTimer);
        BackToTargetSearching = 0;
        changeOnDummy = false;
    }
    if (status) {
        status->OnHitEvent -= engine::Bind(this, &SmartHumanoidController::AggroOnHitEvent);
        status->DiedEvent -= engine::Bind(this, &SmartHumanoidController::DropGunOnDeath);
    }
    previousAim = false;
    smoothAim = false;
    // The status is let go only now, after all its handlers have been unbound.
    currentStatus.Reset();
    rootTransform.Reset();
    stashedMoveVector = Vector3::Zero();
    evadeTimer = 0;
    strafeTimer = 0;
    SearchingStartTime = 0;
    personalTargets.clear();
    targetInSightSensor.clear();
    secondaryTargetInSightSensor.clear();
    enemyTarget.Reset();
    attackEnemy = moveToDestination = false;
    currentActionState = ActionState::None;
    if (SmartHumanoidAnimationController* a = AnimationController.Get()) a->DeInit();
    if (SmartHumanoidWeaponController* w = WeaponController.Get()) w->DeInit();
    if (engine::Collider* c = AutoAimTrigger.Get()) c->SetEnabled(false);
    lockMainPlayer = false;
    EnableRedMarket(false);
    if (engine::NavMeshAgent* agent = NavMeshAgent.Get()) agent->SetEnabled(false);
    path.ClearCorners();
    input = {};
    BaseControllerNPC::DeInit();
}

// --- target lists

Relations SmartHumanoidController::RelationTo(const HitEntity* target) const {
    // A missing status counts as NoneFaction. The target is read without a test, so callers rule
    // out null first.
    const BaseStatusNPC* status = currentStatus.Get();
    const auto own = status ? status->Faction : GlobalComponent::Faction::NoneFaction;
    if (auto* factions = GlobalComponent::FactionsManager::Existing()) return factions->GetRelations(own, target->Faction);
    // Without the table only the two plain rules hold.
    if (own == GlobalComponent::Faction::NoneFaction || target->Faction == GlobalComponent::Faction::NoneFaction)
        return Relations::Neutral;
    // This fallback never yields Hostile, so without the table SightFilter accepts a target only
    // when IsFCKingManiac is set.
    return own == target->Faction ? Relations::Friendly : Relations::Neutral;
}

bool SmartHumanoidController::IsFriendly(const HitEntity* target) const {
    return RelationTo(target) == Relations::Friendly;
}

void SmartHumanoidController::AddTarget(HitEntity* newTarget, bool toSecondary) {
    if (!IsInited() || !newTarget || IsFriendly(newTarget) || newTarget == currentStatus.Get()) return;
    // Anything hanging under the NPC's own root, such as one of its body parts, is not an enemy.
    if (const engine::Transform* root = rootTransform.Get(); root && newTarget->GetTransform()->IsChildOf(root))
        return;
    AppendOnce(toSecondary ? secondaryTargetInSightSensor : targetInSightSensor, newTarget);
}

void SmartHumanoidController::RemoveTarget(HitEntity* oldTarget, bool fromSighnLine) {
    if (!IsInited()) return;
    // The player is never forgotten by stepping out of the sensor.
    if (fromSighnLine && IsThePlayer(oldTarget)) return;
    // While fleeing, the first list keeps its entries, so a pursuer that leaves the sensor is
    // still run from. Personal targets are not touched here in either case.
    if (currentActionState != ActionState::RunOut) Erase(targetInSightSensor, oldTarget);
    Erase(secondaryTargetInSightSensor, oldTarget);
}

void SmartHumanoidController::AddPersonalTarget(HitEntity* newTarget, bool lock) {
    if (!IsInited() || !newTarget || IsFriendly(newTarget)) return;
    // A body part that reroutes its damage to this NPC's own status is the NPC itself, not an
    // attacker.
    if (const auto* part = dynamic_cast<const BodyPartDamageReciever*>(newTarget))
        if (part->RerouteEntity.Get() && part->RerouteEntity.Get() == currentStatus.Get()) return;
    // The lock is only ever set here, so a later call without it does not release it. DeInit does.
    if (lock) lockMainPlayer = true;
    AppendOnce(personalTargets, newTarget);
    AddTarget(newTarget, false);
}

// Only friends are refused on this path, so a neutral attacker becomes a target although
// SightFilter alone might ignore it.
void SmartHumanoidController::AggroOnHitEvent(HitEntity* disturber) { AddPersonalTarget(disturber, false); }

// SlowUpdate starts a search only once this countdown has run out, so each hit grants the full
// grace again.
void SmartHumanoidController::ResetSearchTimer(HitEntity*) { BackToTargetSearching = BackToTargetSearchingTime; }

void SmartHumanoidController::InitBackToDummyLogic() {
    // Without the flag test a second call would bind the handler twice, while DeInit removes it
    // once.
    if (!IsInited() || changeOnDummy) return;
    if (BaseStatusNPC* status = currentStatus.Get())
        status->OnHitEvent += engine::Bind(this, &SmartHumanoidController::ResetSearchTimer);
    changeOnDummy = true;
    BackToTargetSearching = BackToTargetSearchingTime;
}

void SmartHumanoidController::UpdateSensorInfo(HumanoidSensorType sensor) {
    switch (sensor) {
        case HumanoidSensorType::Front: frontBlocked = true; break;
        case HumanoidSensorType::Right: rightBlocked = true; break;
        case HumanoidSensorType::Left: leftBlocked = true; break;
    }
}

// Runs after each completed movement, so a blocked side lasts only until then unless its feeler
// reports again.
void SmartHumanoidController::DropSensorStatus() { frontBlocked = rightBlocked = leftBlocked = false; }

void SmartHumanoidController::EnableRedMarket(bool show) {
    if (engine::GameObject* marker = RedMarker.Get()) marker->SetActive(show);
}

void SmartHumanoidController::ShowTargetMarks(bool show) {
    // Switches the trigger's whole object, whereas Init and DeInit switch only the collider
    // component.
    if (engine::Collider* c = AutoAimTrigger.Get()) c->GetGameObject()->SetActive(show);
    EnableRedMarket(show);
}

// --- the choice

bool SmartHumanoidController::PersonalFilter(const HitEntity* target) const {
    // Wider than SightFilter: a target that made this a personal matter need not be hostile, it
    // must only not be a friend.
    return target && currentStatus.Get() && !IsFriendly(target);
}

bool SmartHumanoidController::SightFilter(const HitEntity* target) const {
    if (!target) return false;
    const Relations r = RelationTo(target);
    return r == Relations::Hostile || (IsFCKingManiac && r != Relations::Friendly);
}

void SmartHumanoidController::RemoveEverywhere(const HitEntity* target) {
    Erase(personalTargets, target);
    Erase(targetInSightSensor, target);
    Erase(secondaryTargetInSightSensor, target);
}

float SmartHumanoidController::SqrRangeTo(const HitEntity* target) const {
    const engine::Transform* root = rootTransform.Get();
    const Vector3 from = root ? root->Position() : GetTransform()->Position();
    const engine::Collider* c = target->MainCollider.Get();
    // Measured to the nearest point of the target's collider, so a large target is near as soon as
    // its side is. The result is squared: 3 across and 4 ahead give 25, to be compared with
    // squared distances only.
    const Vector3 at = c ? c->ClosestPoint(from) : target->GetTransform()->Position();
    return (at - from).SqrMagnitude();
}

float SmartHumanoidController::RangeTo(const HitEntity* target) const { return std::sqrt(SqrRangeTo(target)); }

// The player may be represented by a driver or a ragdoll. This recognises such a record, so
// ChoosePass can exchange it for the player's present target.
bool SmartHumanoidController::StandsForPlayer(const HitEntity* candidate) {
    if (IsThePlayer(candidate)) return true;
    if (const auto* driver = dynamic_cast<const DriverStatus*>(candidate)) return driver->IsPlayer();
    if (const auto* ragdoll = dynamic_cast<const RagdollStatus*>(candidate))
        if (const RagdollWakeUper* wake = ragdoll->wakeUper.Get()) return wake->IsPlayer();
    return false;
}

HitEntity* SmartHumanoidController::ChoosePass(const TargetList& source, TargetList& scratch, int32_t pass,
                                               float& range) {
    // The walk goes over a copy: the clean-up and the player's stand-in change the lists.
    scratch.clear();
    for (const auto& h : source) {
        const HitEntity* t = h.Get();
        // Empty handles are let through on purpose: the second loop meets them there and sweeps
        // the lists.
        if (!t || (pass == 1 ? PersonalFilter(t) : SightFilter(t))) scratch.push_back(h);
    }
    HitEntity* best = nullptr;
    for (const auto& h : scratch) {
        HitEntity* candidate = h.Get();
        if (!candidate) {
            // Handles of destroyed objects compare equal to none: sweep every empty one.
            RemoveEverywhere(nullptr);
            continue;
        }
        if (!candidate->IsActiveAndEnabled() && StandsForPlayer(candidate)) {
            auto* pm = Character::PlayerManager::Instance();
            if (HitEntity* standIn = pm ? pm->PlayerAsTarget() : nullptr) {
                if (pass == 1) AddPersonalTarget(standIn, false);
                else AddTarget(standIn, pass == 3);
            }
            // The player's own entry stays while he is getting in or out. Any other replaced
            // record leaves all three lists, though it can still win the current pass.
            if (!(IsThePlayer(candidate) && pm && pm->IsGettingInOrOut())) RemoveEverywhere(candidate);
        }
        if (candidate->IsDead()) {
            RemoveEverywhere(candidate);
            continue;
        }
        const float r = SqrRangeTo(candidate);
        // The strict comparison keeps the earlier of two equal candidates: with 25, 9 and 9 the
        // second one wins.
        if (r < range) {
            range = r;
            best = candidate;
        }
    }
    return best;
}

HitEntity* SmartHumanoidController::FindNearesEnemyTarget(float& range) {
    range = kInfinity;
    if (personalTargets.empty() && targetInSightSensor.empty() && secondaryTargetInSightSensor.empty()) {
        if (DebugLog) engine::Log::Info("Вокруг ни души");
        return nullptr;
    }
    // The passes are strict priorities, not one common contest: a distant personal target beats a
    // near one that is merely in sight. A pass without a winner leaves the range at infinity for
    // the next.
    HitEntity* best = ChoosePass(personalTargets, personalTargetsToAttack, 1, range);
    if (!best) best = ChoosePass(targetInSightSensor, targetsToAttack, 2, range);
    if (!best) best = ChoosePass(secondaryTargetInSightSensor, secondaryTargetsToAttack, 3, range);
    if (DebugLog) {
        if (best) engine::Log::Info("当前攻击目标:  " + best->GetGameObject()->Name());
        else engine::Log::Info("没有找到合适的目标.");
    }
    return best;
}

// --- the decision tick

void SmartHumanoidController::FixedUpdate() {
    if (IsInited()) slowUpdateProc.ProceedOnFixedUpdate();
}

void SmartHumanoidController::SlowUpdate() {
    if (!IsInited() || !rootTransform.Get()) return;
    float range = kInfinity;
    HitEntity* target = FindNearesEnemyTarget(range);
    // With the lock set, the NPC goes after a living player even when none of the lists offers a
    // target.
    if (!target && lockMainPlayer) {
        auto* pm = Character::PlayerManager::Instance();
        const HitEntity* player = pm ? pm->Player.Get() : nullptr;
        if (player && !player->IsDead())
            if ((target = pm->PlayerAsTarget())) range = SqrRangeTo(target);
    }
    // Written even when null, so that the frames until the next tick do not act on an old target.
    enemyTarget = engine::Handle<HitEntity>(target);
    rangeToNearestTarget = range;
    // Both flags start lowered and are raised only by the branches below, so a decision that
    // raises neither leaves the NPC standing without attacking.
    attackEnemy = false;
    moveToDestination = false;
    ShowTargetMarks(target != nullptr);
    if (!target) {
        if (changeOnDummy && BackToTargetSearching <= 0) {
            SearchForTarget();
            // The search can end in a change of controller. If that deinitialised this one,
            // rootTransform is empty and the code below must not use it.
            if (!IsInited()) return;
        } else if (BackToTargetSearching > 0) {
            // The grace is counted in the tick's own time, not in physics steps.
            BackToTargetSearching -= slowUpdateProc.UpdateTime();
        }
        // After losing an enemy the NPC still runs to the last known ground point. Within a
        // distance of 1 it gives up and the state returns to None.
        if (currentActionState != ActionState::Enemy) {
            if (currentActionState != ActionState::None) currentActionState = ActionState::None;
        } else if ((rootTransform.Get()->Position() - enemyTargetPosition).SqrMagnitude() <= 1) {
            currentActionState = ActionState::None;
        } else {
            MoveTo(enemyTargetPosition, RunSpeed);
        }
        return;
    }
    // Seeing a target refills the grace, so the countdown starts in full once the target is lost.
    BackToTargetSearching = BackToTargetSearchingTime;
    bool flee = NPCActionType == ActionType::Coward;
    // A neutral NPC fights until its health falls to the given share: with a maximum of 100 and a
    // share of 0.2 it flees at 20 or less.
    if (NPCActionType == ActionType::Neutral)
        if (const BaseStatusNPC* s = currentStatus.Get())
            flee = s->Health.Current <= s->Health.Max * NeutralRunOutHealth;
    if (flee) RunAwayFromTarget(target);
    else UpdateEnemyState(range);
}

void SmartHumanoidController::SearchForTarget() {
    const float now = engine::Time::GetTime();
    // Zero means that no search is running, so the first call notes the start. With a limit of 10,
    // a search begun at 50 ends on the first tick at 60 or later.
    if (SearchingStartTime == 0) SearchingStartTime = now;
    if (now - SearchingStartTime >= BackToDummyTime) {
        SearchingStartTime = 0;
        if (BaseNPC* npc = CurrentControlledNpc.Get()) npc->ChangeController(npc->QuietControllerType);
        return;
    }
    // Each call picks a new point at most 1 away on either axis, so the NPC wanders about its
    // place while searching.
    const Vector3 around = rootTransform.Get()->Position() +
                           Vector3(engine::Random::Range(-1.f, 1.f), 0, engine::Random::Range(-1.f, 1.f));
    MoveTo(around, RunSpeed);
}

bool SmartHumanoidController::MoveTo(const Vector3& point, float speed) {
    engine::NavMeshAgent* agent = NavMeshAgent.Get();
    if (!agent || !agent->IsActiveAndEnabled() || !agent->IsOnNavMesh()) return false;
    // The path is tried before anything is changed, so a failed call leaves the destination,
    // moveToDestination and moveSpeed as they were. A partial path is accepted.
    if (!agent->CalculatePath(point, path) || path.Status() == engine::NavMeshPathStatus::PathInvalid ||
        path.CornerCount() == 0)
        return false;
    // UpdateMovement stops the agent whenever the NPC stands, so it has to be released before it
    // can steer again.
    agent->SetIsStopped(false);
    agent->SetDestination(point);
    moveToDestination = true;
    moveSpeed = speed;
    return true;
}

void SmartHumanoidController::RunAwayFromTarget(HitEntity* target) {
    // Only the first tick of a flight starts the sprint clock and speaks. The state set at the end
    // makes later ticks skip this.
    if (currentActionState != ActionState::RunOut) {
        startRunTime = engine::Time::GetTime();
        if (BaseNPC* npc = CurrentControlledNpc.Get()) npc->TryTalk(TalkingObject::PhraseType::RunOut);
    }
    auto* sectors = GlobalComponent::SectorManager::Existing();
    // Outside the active sectors the flight is not driven on: moveToDestination keeps the false
    // that SlowUpdate gave it.
    if (sectors && !sectors->IsInActiveSector(rootTransform.Get()->Position())) {
        RemoveTarget(target, false);
        IsFCKingManiac = false;
        moveSpeed = WalkSpeed;
        return;
    }
    previousAim = smoothAim = false;
    // No path is asked for, since UpdateMovement heads straight away from the target in this
    // state.
    moveToDestination = true;
    // With a sprint time of 2 the raised speed holds for the first 2 seconds of the flight, then
    // plain RunSpeed follows.
    const bool sprinting = engine::Time::GetTime() - startRunTime < SprintDurationTime;
    moveSpeed = sprinting ? RunSpeed * RunOutSpeedCounter : RunSpeed;
    currentActionState = ActionState::RunOut;
}

int32_t SmartHumanoidController::GroundLayers() const {
    // The player's ground mask is preferred. A zero mask would hit nothing, so it counts as not
    // set and the NPC's own mask is used, or the terrain layer without an animation controller.
    if (const auto* pm = Character::PlayerManager::Instance())
        if (const Character::AnimationController* player = pm->AnimationController.Get())
            if (player->advancedSettings.GroundLayerMask != 0) return player->advancedSettings.GroundLayerMask;
    const SmartHumanoidAnimationController* own = AnimationController.Get();
    return own ? own->GroundLayerMask : 1 << GameLayers::Terrain;
}

void SmartHumanoidController::UpdateEnemyState(float minRangeToTarget) {
    // Called only with a target chosen in this tick, so the handle is not tested. The range
    // parameter is squared, like the one SlowUpdate keeps.
    HitEntity* target = enemyTarget.Get();
    const Vector3 targetPos = target->GetTransform()->Position();
    engine::RaycastHit hit;
    // Without ground under it the target itself is the point to go to.
    enemyTargetPosition =
        engine::Physics::Raycast(targetPos + Vector3::Up() * 0.01f, Vector3::Down(), hit, kInfinity, GroundLayers())
            ? hit.point
            : targetPos;
    // This is a squared height: a target 3 above the ground gives 9, and FlyingCheckHigh is
    // compared with that value.
    const float h = (targetPos - enemyTargetPosition).SqrMagnitude();
    const bool inAir = h >= FlyingCheckHigh;
    const SmartHumanoidWeaponController* weapons = WeaponController.Get();
    // Worked out from RangeAttackDistance each time, so the factor for flying targets does not
    // build up from tick to tick.
    if (weapons && weapons->CurrentArchetype() == WeaponArchetype::Ranged)
        attackDistance = RangeAttackDistance * (inAir ? AirAttackDistanceCounter : 1);
    // A target flying higher than the weapon reaches is not chased, as standing below it would not
    // help: 20 up with a reach of 10 compares 400 with 100.
    if (!(inAir && h > attackDistance * attackDistance)) MoveTo(enemyTargetPosition, RunSpeed);
    // The switch may change attackDistance, so it has to come before the reach test below. It
    // takes a plain distance, hence RangeTo and not the squared range.
    SwitchOnComfortWeapon(RangeTo(target));
    if (attackDistance * attackDistance <= minRangeToTarget || !TargetInSightLine(target)) {
        if (BaseNPC* npc = CurrentControlledNpc.Get()) npc->TryTalk(TalkingObject::PhraseType::Alarm);
    } else {
        const engine::NavMeshAgent* agent = NavMeshAgent.Get();
        // The squared gap between the next corner and the destination. It is near 0 on the last
        // straight leg and larger while there are corners left to go round. No path also gives 0.
        const float s = agent && agent->HasPath()
                            ? (agent->SteeringTarget() - agent->Destination()).SqrMagnitude()
                            : 0.f;
        // Corners do not matter for a target in the air, which is attacked whatever the path looks
        // like.
        attackEnemy = inAir || s < TargetCornersError;
        const float follow = FollowDistance();
        // Close enough and able to attack, the NPC stops. This takes back the movement that MoveTo
        // requested above.
        if (minRangeToTarget < follow * follow && attackEnemy) moveToDestination = false;
        if (BaseNPC* npc = CurrentControlledNpc.Get()) npc->TryTalk(TalkingObject::PhraseType::Attack);
    }
    currentActionState = ActionState::Enemy;
}

bool SmartHumanoidController::TargetInSightLine(const HitEntity* target) const {
    int32_t mask = AnimationController.Get() ? AnimationController.Get()->GroundLayerMask : GroundLayers();
    // For a driver or a vehicle, objects on the BigDynamic layer no longer block the line. A
    // ragdoll gets the same treatment below with SmallDynamic.
    if (dynamic_cast<const DriverStatus*>(target) || dynamic_cast<const Vehicle::VehicleStatus*>(target))
        mask &= ~bigDynamicLM;
    if (dynamic_cast<const RagdollStatus*>(target)) mask &= ~smallDynamicLM;
    const BaseStatusNPC* own = currentStatus.Get();
    const Vector3 from = rootTransform.Get()->Position() + (own ? own->NPCShootVectorOffset() : Vector3::Zero());
    const Vector3 to = target->GetTransform()->Position() + target->NPCShootVectorOffset();
    const Vector3 d = to - from;
    const float len = d.Magnitude();
    // Both points coincide, so nothing can stand between them, and the division by the length is
    // avoided.
    if (len <= 0) return true;
    // Sensor volumes (the target's own among them) hide nobody.
    return !engine::Physics::Raycast(from, d * (1 / len), len, mask, engine::QueryTriggerInteraction::Ignore);
}

void SmartHumanoidController::SwitchOnComfortWeapon(float d) {
    SmartHumanoidWeaponController* weapons = WeaponController.Get();
    if (!weapons) return;
    const auto current = weapons->CurrentArchetype();
    // With a melee distance of 3 and a range of 20, a target at 10 calls for the ranged weapon and
    // one at 2 for melee. At exactly 3, or from 20 on, the current weapon stays.
    if (MeleeWeaponDistance < d && d < RangeAttackDistance && current != WeaponArchetype::Ranged) {
        if (weapons->ActivateWeaponByType(WeaponArchetype::Ranged)) attackDistance = RangeAttackDistance;
    } else if (d < MeleeWeaponDistance && current != WeaponArchetype::Melee) {
        SwitchToMelee();
    }
}

void SmartHumanoidController::SwitchToMelee() {
    SmartHumanoidWeaponController* weapons = WeaponController.Get();
    // If no melee weapon can be activated, the reach and the aim stay as they are for the weapon
    // in hand.
    if (!weapons || !weapons->ActivateWeaponByType(WeaponArchetype::Melee)) return;
    attackDistance = MeleeAttackDistance;
    // Ends the aim at once. Otherwise UpdateAttack would hold it for AimDelay after the change to
    // melee.
    previousAim = smoothAim = false;
}

// --- the frame

void SmartHumanoidController::Update() {
    if (!IsInited() || !rootTransform.Get()) return;
    static const Weapons::AttackState kNone{};
    SmartHumanoidWeaponController* weapons = WeaponController.Get();
    // The attack goes first because UpdateMovement passes currentAttackState to the animation in
    // the same frame.
    UpdateAttack(weapons ? weapons->UpdateAttackState(attackEnemy) : kNone);
    UpdateMovement();
}

void SmartHumanoidController::UpdateAttack(const Weapons::AttackState& state) {
    const float now = engine::Time::GetTime();
    if (state.Aim) {
        previousAim = smoothAim = true;
        // With a delay of 1 and the last aim at 10, the aim is still held at 10.9 and ends at 11.
        lastAimTime = now;
    } else if (previousAim) {
        // Aim is held a while after the shooting stops.
        smoothAim = now - lastAimTime < AimDelay;
        previousAim = smoothAim;
    }
    // Copied so that its Aim can be replaced by the held one. The animation sees the held aim,
    // while the attack below goes by the weapon's own state.
    currentAttackState = state;
    currentAttackState.Aim = smoothAim;
    // A friend in the line of fire starts a side-step, which UpdateMovement carries out until the
    // timer ends.
    if (state.RangedAttackState == Weapons::RangedAttackState::ShootInFriendly) strafeTimer = StrafeTime;
    SmartHumanoidWeaponController* weapons = WeaponController.Get();
    if (!weapons) return;
    if (!weapons->CheckCurrentWeaponAmmoExist()) SwitchToMelee();
    if (state.CanAttack) weapons->Attack(enemyTarget.Get());
}

Vector3 SmartHumanoidController::SmoothDirection(const Vector3& direction) {
    velocityFilter.AddSample(engine::Vector2(direction.x, direction.z));
    const engine::Vector2 v = velocityFilter.GetValue();
    const Vector3 flat(v.x, 0, v.y);
    // The filtered vector can have any length, so it is brought back to 1. If opposite samples
    // cancel out, zero is returned, since it has no direction to normalise.
    return flat.SqrMagnitude() > 0 ? flat.Normalized() : Vector3::Zero();
}

Vector3 SmartHumanoidController::CalculateMoveVectorWithObstaclesAvoid(const Vector3& currentMoveVector,
                                                                      bool resetEvade, float evadeTime) {
    Vector3 move = currentMoveVector;
    // While the timer runs, the stashed direction replaces the wanted one, so the NPC does not
    // turn straight back into the obstacle once its front is clear.
    if (evadeTimer > 0) {
        if (stashedMoveVector.SqrMagnitude() == 0) stashedMoveVector = move;
        move = stashedMoveVector;
        if (resetEvade) {
            evadeTimer -= engine::Time::DeltaTime();
            if (evadeTimer <= 0) stashedMoveVector = Vector3::Zero();
        }
    }
    if (frontBlocked) {
        const Vector3 right = rootTransform.Get()->Right();
        // Left is taken only when the right is blocked and the left is free, otherwise right.
        // Moving along (0, 0, 1) with right at (1, 0, 0) gives about (0.71, 0, 0.71).
        const Vector3 turned = (!leftBlocked && rightBlocked) ? move - right : move + right;
        move = turned.SqrMagnitude() > 0 ? turned.Normalized() : right;
        // Each blocked frame restarts the timer. As the move may already be the stashed one,
        // several blocked frames in a row bend it further round.
        evadeTimer = evadeTime;
        stashedMoveVector = move;
    }
    return move;
}

void SmartHumanoidController::UpdateMovement() {
    SmartHumanoidAnimationController* animation = AnimationController.Get();
    if (animation && animation->CantMove()) return;
    engine::Transform* self = GetTransform();
    // Keeps this object fixed to its parent, so it does not drift away from the body that the
    // animation moves.
    self->SetLocalPosition(Vector3::Zero());
    self->SetLocalRotation(engine::Quaternion::Identity());
    const engine::Transform* root = rootTransform.Get();
    const Vector3 position = root->Position();
    const Vector3 up = Vector3::Up() * TargetHeightOffset;
    const float dt = engine::Time::DeltaTime();
    Vector3 move = Vector3::Zero();
    float speedTarget = 0;
    Vector3 lookPoint = position + root->Forward() + up;
    engine::NavMeshAgent* agent = NavMeshAgent.Get();
    const HitEntity* target = enemyTarget.Get();
    if (moveToDestination) {
        // The direction points from the target to the NPC. It needs no agent, so flight works
        // without a path.
        if (currentActionState == ActionState::RunOut && target) {
            move = SmoothDirection(Flat(position - target->GetTransform()->Position()));
            move = CalculateMoveVectorWithObstaclesAvoid(move, true, RunOutEvadeTime);
            speedTarget = moveSpeed;
            lookPoint = position + move + up;
        } else if (agent && agent->HasPath()) {
            move = SmoothDirection(Flat(agent->SteeringTarget() - position));
            // An attacking NPC keeps its line instead of swerving around obstacles.
            if (!attackEnemy) move = CalculateMoveVectorWithObstaclesAvoid(move, true, EvadeTime);
            speedTarget = moveSpeed;
            lookPoint = position + move + up;
        }
    } else {
        if (agent && agent->IsActiveAndEnabled() && agent->IsOnNavMesh()) agent->SetIsStopped(true);
        lookPoint = enemyTargetPosition + up;
        if (target) {
            const Vector3 to = Flat(enemyTargetPosition - position);
            move = to.SqrMagnitude() > 0 ? to.Normalized() : Vector3::Zero();
            // Far too slow to walk, but not zero: the turn angle depends only on the direction of
            // the move, so the body still turns towards the target.
            moveSpeed = 0.01f;
        }
    }
    float strafe = 0;
    // Overrides the move chosen above, whatever the state, so the NPC faces the enemy's last
    // ground point while it steps aside.
    if (strafeTimer > 0) {
        const Vector3 to = Flat(enemyTargetPosition - position);
        move = to.SqrMagnitude() > 0 ? to.Normalized() : Vector3::Zero();
        // A side-step to the right while still facing the target.
        strafe = 1;
        strafeTimer -= dt;
    }
    // Only InputMove uses the smoothed speed. With a target of 0 it runs down gradually after the
    // NPC stops.
    smoothedSpeed = engine::Mathf::Lerp(smoothedSpeed, speedTarget, dt * LerpMult);
    input.CamMove = move * moveSpeed;
    input.InputMove = Vector3(strafe, smoothedSpeed, 0);
    input.LookPos = lookPoint;
    input.SmoothAimRotation = true;
    input.AimTurn = true;
    // The pointer stays valid after this call because it refers to a member, not to a local copy.
    input.AttackState = &currentAttackState;
    if (animation) animation->Move(input);
    // Cleared only after the evasion above has read the flags.
    DropSensorStatus();
}

// --- death

void SmartHumanoidController::DropGunOnDeath() {
    const SmartHumanoidWeaponController* weapons = WeaponController.Get();
    const auto* ranged = weapons ? dynamic_cast<const Weapons::RangedWeapon*>(weapons->CurrentWeapon()) : nullptr;
    const engine::Transform* root = rootTransform.Get();
    auto* pickups = PickUps::PickUpManager::Instance();
    // Ammunition is dropped only for a ranged weapon in hand that uses some. Any missing piece
    // ends the method quietly.
    if (!ranged || !root || !pickups || ranged->AmmoType == Weapons::AmmoTypes::None) return;
    // A kind without a pickup template throws: the death goes on without the drop.
    try {
        // Subtracting the right vector puts the drop one unit to the left of the body.
        pickups->GenerateBulletsOnPoint(root->Position() - root->Right(), ranged->AmmoType);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

}  // namespace Game::NPC

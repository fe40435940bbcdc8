/*
 * Drives a plain NPC that turns towards a point and switches its walk animation, until a hit
 * replaces this controller with a smart one. Update sets isMoving from the distance to MovePoint
 * and the obstacle sensor, and does not move the body itself. Init subscribes to the status' hit
 * event and DeInit takes that back, so the two belong in pairs. BecomeSmartOnHit hands the NPC
 * over and gives the new controller the one who hit as target.
 */
#include "game/npc/SimpleHumanoidController.h"

#include <algorithm>
#include <limits>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/GameManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/SmartHumanoidController.h"

namespace Game::NPC {

namespace {
const int32_t kWalkHash = engine::Animator::StringToHash(SimpleHumanoidController::WalkParameter);
}

void SimpleHumanoidController::SetMovePoint(const engine::Vector3& point) {
    MovePoint = point;
    FixedRot = false;
}

void SimpleHumanoidController::Init(BaseNPC* controlledNPC) {
    BaseControllerNPC::Init(controlledNPC);
    if (!controlledNPC) return;
    // The NPC's own place as target means distance 0, so it stands until MovePoint is changed.
    MovePoint = controlledNPC->GetTransform()->Position();
    isMoving = false;
    if (BaseStatusNPC* status = controlledNPC->StatusNpc.Get()) {
        status->OnHitEvent += engine::Bind(this, &SimpleHumanoidController::BecomeSmartOnHit);
        // Kept so that DeInit unsubscribes from this same status, whatever the NPC refers to by
        // then.
        subscribedStatus = engine::Handle<BaseStatusNPC>(status);
    }
    const engine::Animator* animator = controlledNPC->NPCAnimator.Get();
    hasWalkParameter = animator && animator->Controller() && animator->Controller()->ParameterIndex(kWalkHash) >= 0;
    if (animator && !hasWalkParameter)
        engine::Log::Error("NPC '" + controlledNPC->GetGameObject()->Name() + "' walks without a bool \"Walk\"");
    if (!ObstacleSensor.Get()) engine::Log::Error(GetGameObject()->Name() + " has no obstacle sensor");
}

void SimpleHumanoidController::DeInit() {
    if (BaseStatusNPC* status = subscribedStatus.Get())
        status->OnHitEvent -= engine::Bind(this, &SimpleHumanoidController::BecomeSmartOnHit);
    subscribedStatus.Reset();
    BaseControllerNPC::DeInit();
}

void SimpleHumanoidController::Update() {
    if (!IsInited()) return;
    BaseNPC* npc = CurrentControlledNpc.Get();
    if (!npc) return;
    const DummyNPCSensor* sensor = ObstacleSensor.Get();
    const engine::Vector3 position = npc->GetTransform()->Position();
    // A missing sensor counts as a free way.
    isMoving = engine::Vector3::Distance(position, MovePoint) > StoppingDistance && (!sensor || sensor->CanMove());
    if (!FixedRot) LerpLookToPoint(MovePoint);
    if (hasWalkParameter)
        if (engine::Animator* animator = npc->NPCAnimator.Get()) animator->SetBool(kWalkHash, isMoving);
}

void SimpleHumanoidController::LerpLookToPoint(const engine::Vector3& point) {
    BaseNPC* npc = CurrentControlledNpc.Get();
    if (!npc) return;
    engine::Transform* body = npc->GetTransform();
    const engine::Vector3 position = body->Position();
    const engine::Vector3 d = (engine::Vector3(point.x, position.y, point.z) - position).Normalized();
    // A point straight above or below gives no direction to turn to.
    if (d == engine::Vector3::Zero()) return;
    const engine::Vector3 forward = body->Forward();
    // Runs from 0 when facing the point through 0.5 at a right angle to 1 when facing away.
    // Dividing by it below makes the fraction grow as the angle shrinks: a product of 0.02 gives
    // 0.04 at a right angle and is capped at 1 near the goal. The check that follows avoids
    // dividing by zero.
    const float t = 0.5f - 0.5f * engine::Vector3::Dot(d, forward);
    if (t <= std::numeric_limits<float>::min()) return;
    body->SetForward(engine::Vector3::Slerp(forward, d, std::min(1.0f, RotateSpeed * engine::Time::DeltaTime() / t)));
}

void SimpleHumanoidController::BecomeSmartOnHit(Character::HitEntity* disturber) {
    BaseNPC* npc = CurrentControlledNpc.Get();
    if (!npc) return;
    // Read before the switch, after which this controller must not be used.
    const bool debug = DebugLog_SimpleHumanoidController && GlobalComponent::GameManager::ShowDebugs;
    // The switch ends this controller: nothing of it is touched afterwards.
    BaseControllerNPC* controller = nullptr;
    npc->ChangeController(NPCControllerType::Smart, controller);
    auto* smart = dynamic_cast<SmartHumanoidController*>(controller);
    if (!smart) return;
    smart->InitBackToDummyLogic();
    if (debug && disturber) engine::Log::Info("Became smart on a hit by " + disturber->GetGameObject()->Name());
    // TODO(coordinator): AddPersonalTarget(disturber, false) once the combat controller has it.
    smart->AddTarget(disturber, false);
}

}  // namespace Game::NPC

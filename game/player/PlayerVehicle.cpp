// The player's side of vehicles: the body handed to the seat and back, thrown out, jumping out
// of a moving vehicle, and the seat's damage proxy while driving.
#include "engine/animation/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/CameraManager.h"
#include "game/combat/WeaponController.h"
#include "game/core/PoolManager.h"
#include "game/npc/DriverStatus.h"
#include "game/player/AnimationController.h"
#include "game/player/BipPath.h"
#include "game/player/CharacterSensor.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"

namespace Game::Character {

using engine::Vector3;
using Vehicle::DrivableVehicle;

namespace {

// Prefers the animator named by the animation controller and falls back to one on the player's own
// object. The result can be null, so callers check it.
engine::Animator* BodyAnimator(Player& player) {
    if (AnimationController* c = player.animController.Get())
        if (engine::Animator* an = c->MainAnimator.Get()) return an;
    return player.GetComponent<engine::Animator>();
}

}  // namespace

// Hands the body over to the vehicle when isInOut is true and takes it back when false. After the
// common switching of parts, the move ends in one of three ways: instant entry, forced exit, or an
// animation started through the controller. The event is raised last in each case.
void Player::GetInOutVehicle(bool isInOut, bool force, DrivableVehicle* vehicle, bool crash) {
    if (!vehicle) return;
    AnimationController* c = animController.Get();
    ShowCustomShadow(!isInOut);
    if (c) c->SetEnabled(!isInOut);
    if (engine::Collider* col = collider.Get()) col->SetEnabled(!isInOut);
    if (DontGoThroughThings* guard = dontGoThroughThings.Get()) guard->SetEnabled(!isInOut);
    // Kinematic, so physics does not push the body about while the vehicle carries it. A
    // transformer's rigidbody keeps its state.
    if (isInOut && !IsTransformer)
        if (engine::Rigidbody* rb = rigidbody.Get()) rb->SetIsKinematic(true);
    if (isInOut) {
        if (Character::CharacterSensor* sensor = CharacterSensor.Get()) sensor->GetGameObject()->SetActive(false);
        // This turns off the player behaviour itself; ForcedOutOfTheVehicle and JumpOutRoutine
        // turn it on again.
        SetEnabled(false);
        if (engine::ParticleSystem* water = WaterEffect.Get()) water->Stop();
        if (Weapons::WeaponController* w = WeaponController()) w->HideWeapon();
    } else {
        if (engine::Animator* an = BodyAnimator(*this)) an->SetEnabled(true);
        if (crash || !vehicle->HasExitAnimation())
            if (Weapons::WeaponController* w = WeaponController()) w->ShowWeapon();
    }

    Vector3 offset = Vector3::Zero();
    bool animated = true;
    if (isInOut) {
        // Entry skips the animation once MoveToCarTimer has reached moveToCarOutTime, or when the
        // vehicle has no enter animation. The timer is cleared so the next entry starts counting
        // from zero.
        if (MoveToCarTimer >= moveToCarOutTime || !vehicle->HasEnterAnimation()) {
            EnterToVehicleInstantly(vehicle);
            MoveToCarTimer = 0;
            animated = false;
        }
    } else {
        // The door check runs before the crash test, so a crash exit also uses whatever offset it
        // gives. Nothing else here changes offset from zero.
        const bool blocked =
            vehicle->IsDoorBlockedOffset(engine::LayerMask(BlockedLayerMask), GetGameObject(), offset, false);
        if (blocked || crash || !vehicle->HasExitAnimation()) {
            ForcedOutOfTheVehicle(offset, vehicle);
            animated = false;
        }
    }
    if (animated) {
        vehicle->AnimateGetInOut = true;
        // On the way in offset is still zero, so the player's own position picks the side. On the
        // way out the same test also picks the exit point the body is moved to before the
        // animation starts.
        const bool left = vehicle->PointOnTheLeft(GetTransform()->Position() + offset);
        if (!isInOut && !IsTransformer) GetTransform()->SetPosition(vehicle->GetExitPosition(left));
        if (c) c->GetInOutVehicle(vehicle->GetVehicleType(), vehicle->carSize, isInOut, force, left, false, false);
    }
    if (!isInOut) vehicle->ResetDriver();
    CheckReloadOnWakeUp();
    PlayerGetInOutVehicleEvent.Invoke(isInOut);
}

// Puts the body in the vehicle without an enter animation: first at the first entry point, turned
// like the vehicle, then on to the seat. A transformer, or a vehicle with no entry points, skips
// the first move.
void Player::EnterToVehicleInstantly(DrivableVehicle* vehicle) {
    vehicle->AnimateGetInOut = false;
    engine::Animator* an = BodyAnimator(*this);
    if (an) an->SetEnabled(false);
    if (!IsTransformer && !vehicle->VehiclePoints.EnterFromPositions.empty())
        if (const engine::Transform* door = vehicle->VehiclePoints.EnterFromPositions.front().Get())
            GetTransform()->SetPositionAndRotation(door->Position(), vehicle->GetTransform()->Rotation());
    // A vehicle that controls the player's animations gets neither the trigger nor the snap to the
    // seat.
    if (vehicle->IsControlsPlayerAnimations()) return;
    if (AnimationController* c = animController.Get()) c->SetGetInTrigger(vehicle);
    // Switched off again after the trigger, so the animator is off when the body is snapped to the
    // seat whatever the controller did with it.
    if (an) an->SetEnabled(false);
    if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) pim->SnapToSeat();
}

// Puts the body out at the vehicle's position plus offset, with no exit animation. It is detached
// first, keeping its world pose, so that it no longer follows the vehicle.
void Player::ForcedOutOfTheVehicle(const Vector3& offset, DrivableVehicle* vehicle) {
    GetTransform()->SetParent(nullptr, true);
    if (engine::Animator* an = BodyAnimator(*this)) {
        an->SetEnabled(true);
        an->Rebind();
    }
    vehicle->AnimateGetInOut = false;
    SetEnabled(true);
    GetTransform()->SetPosition(vehicle->GetTransform()->Position() + offset);
    if (AnimationController* c = animController.Get()) {
        // Start and end run back to back, so the controller passes through both halves of its exit
        // handling although no clip plays between them.
        c->ExitAnimStart();
        c->ExitAnimEnd();
    }
}

void Player::JumpOutFromVehicle(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool,
                                bool jumpInAir, bool revertYRotateOnFinish, DrivableVehicle* vehicle) {
    if (IsTransformer || !vehicle) return;
    // The routine outlives this call, so it gets a handle instead of the raw pointer and looks the
    // vehicle up again at each use.
    StartRoutine(JumpOutRoutine(canWakeUp, animationTimeLength, isReplaceOnRagdoll, jumpInAir, revertYRotateOnFinish,
                                engine::Handle<DrivableVehicle>(vehicle)));
    vehicle->ResetDriver();
}

// Plays the jump, waits for it to finish, then gives the body back to physics and, if asked, swaps
// it for a ragdoll. jumpingOut stays true for the whole run.
engine::Routine Player::JumpOutRoutine(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll,
                                       bool jumpInAir, bool revertYRotateOnFinish,
                                       engine::Handle<DrivableVehicle> vehicle) {
    jumpingOut = true;
    AnimationController* c = animController.Get();
    ShowCustomShadow(true);
    if (c) {
        c->tweakStart = false;
        c->SetEnabled(true);
        c->ExitAnimStart();
    }
    if (engine::Animator* an = BodyAnimator(*this)) an->SetEnabled(true);
    if (c)
        if (const DrivableVehicle* v = vehicle.Get())
            c->GetInOutVehicle(v->GetVehicleType(), v->carSize, false, false, true, true, jumpInAir);
    co_await engine::WaitForFixedUpdate{};

    // The move comes a physics step after the animation was requested. A player who died in
    // between is not moved.
    if (!Dead)
        if (const DrivableVehicle* v = vehicle.Get())
            if (const engine::Transform* at = v->VehiclePoints.JumpOutPosition.Get()) GetTransform()->SetPosition(at->Position());
    engine::GameObject* model = rootModel.Get() ? rootModel.Get() : GetGameObject();
    if (engine::Transform* spine = model->GetTransform()->Find(BipPath::MiddleSpine)) {
        // The camera follows the JumpOutDir child of the spine, or the spine itself when that
        // child is absent.
        engine::Transform* dir = spine->Find("JumpOutDir");
        if (!dir) engine::Log::Error("jumpoutdir is null!");
        if (auto* cams = Camera::CameraManager::Instance()) cams->SetCameraTarget(dir ? dir : spine);
    }
    co_await engine::WaitForSeconds{animationTimeLength};

    // Detached before the collider and rigidbody come back, so the body is no longer the vehicle's
    // child when physics takes over.
    GetTransform()->SetParent(nullptr, true);
    if (engine::Collider* col = collider.Get()) col->SetEnabled(true);
    if (engine::Rigidbody* rb = rigidbody.Get()) rb->SetIsKinematic(false);
    SetEnabled(true);
    if (Character::CharacterSensor* sensor = CharacterSensor.Get()) sensor->GetGameObject()->SetActive(true);
    if (c) c->ExitAnimEnd();
    if (isReplaceOnRagdoll) {
        // Read after the wait, so it is the vehicle's speed at landing time, or zero if the
        // vehicle or its rigidbody is gone.
        const Vector3 carVelocity = vehicle.Get() && vehicle.Get()->MainRigidbody()
                                        ? vehicle.Get()->MainRigidbody()->Velocity()
                                        : Vector3::Zero();
        engine::GameObject* ragdoll = nullptr;
        // The ragdoll comes back through the second argument. If it stays null, the camera change
        // and the push are skipped.
        ReplaceOnRagdoll(canWakeUp, ragdoll, false);
        if (engine::Transform* spine = ragdoll ? ragdoll->GetTransform()->Find(BipPath::MiddleSpine) : nullptr) {
            if (auto* cams = Camera::CameraManager::Instance()) cams->SetCameraTarget(spine);
            if (auto* rb = spine->GetGameObject()->GetComponent<engine::Rigidbody>())
                rb->AddForce(carVelocity * JumpOutCarVelocityForce + Vector3::Up() * JumpOutCarUpForce,
                             engine::ForceMode::VelocityChange);
        }
    }
    if (revertYRotateOnFinish) GetTransform()->Rotate(Vector3(0, 180, 0));
    if (DontGoThroughThings* guard = dontGoThroughThings.Get()) guard->SetEnabled(true);
    ResetRotation();
    jumpingOut = false;
}

// Places a pooled damage proxy on the vehicle for the driver, or gives it back when getting out.
// The player, the proxy and the vehicle stay linked until ForgetDriverStatus undoes it.
void Player::ProceedDriverStatus(DrivableVehicle* vehicle, bool isGettingIn, float delayedActivateTime) {
    GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    if (!isGettingIn) {
        if (engine::GameObject* proxy = initiatedDriverStatusGO.Get()) {
            // A successful return runs ForgetDriverStatus through the event registered below, so
            // nothing more is needed here.
            if (pool && pool->ReturnToPool(proxy)) return;
            // Not a pooled copy: let go of it here.
            ForgetDriverStatus(proxy);
            engine::Destroy(proxy);
        }
        return;
    }
    if (!vehicle || !pool || !DriverStatusPrefab.Get()) return;
    engine::GameObject* proxy = pool->GetFromPool(DriverStatusPrefab.Get());
    auto* status = proxy ? proxy->GetComponent<NPC::DriverStatus>() : nullptr;
    if (!status) return;
    initiatedDriverStatusGO = proxy;
    InitiatedDriverStatus = status;
    statusVehicle = vehicle;
    // Hooked to the return itself, so the links are dropped even when something other than this
    // player sends the proxy back to the pool.
    pool->AddBeforeReturnEvent(proxy, GlobalComponent::PoolEventProcessor::PoolEvent(this, &Player::ForgetDriverStatus));
    engine::Transform* t = proxy->GetTransform();
    // Parented before the local pose is set, so the offsets below are measured from the vehicle.
    t->SetParent(vehicle->GetTransform(), false);
    if (const Vehicle::VehicleSpecific* data = vehicle->VehicleSpecificPrefab.Get()) {
        t->SetLocalPosition(data->PlayerDriverStatusPosition);
        t->SetLocalRotation(engine::Quaternion::Euler(data->PlayerDriverStatusRotation));
    } else {
        t->SetLocalPosition(Vector3::Zero());
        t->SetLocalRotation(engine::Quaternion::Identity());
    }
    status->DamageEvent += engine::Bind(vehicle, &DrivableVehicle::OnDriverStatusDamageEvent);
    status->Init(GetGameObject(), vehicle->DriverIsVulnerable());
    vehicle->CurrentDriver = status;
    // The proxy is fully set up before it is hidden, so the later activation only has to switch it
    // on. With a delay of zero it is left as it is.
    if (delayedActivateTime > 0) {
        proxy->SetActive(false);
        Invoke(&Player::DelayedDriverStatusActivator, delayedActivateTime);
    }
}

void Player::ForgetDriverStatus(engine::GameObject*) {
    NPC::DriverStatus* status = InitiatedDriverStatus.Get();
    // The binding is removed before the handles are cleared, because both ends are needed to name
    // it. A reused proxy would otherwise still report damage to the old vehicle.
    if (DrivableVehicle* v = statusVehicle.Get(); v && status)
        status->DamageEvent -= engine::Bind(v, &DrivableVehicle::OnDriverStatusDamageEvent);
    InitiatedDriverStatus.Reset();
    initiatedDriverStatusGO.Reset();
    statusVehicle.Reset();
}

void Player::DelayedDriverStatusActivator() {
    // If the proxy was given back before the delay ran out, the handle is empty and nothing is
    // activated.
    if (engine::GameObject* proxy = initiatedDriverStatusGO.Get()) proxy->SetActive(true);
}

}  // namespace Game::Character

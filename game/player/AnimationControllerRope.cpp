// The grappling rope's stages inside the movement controller: the shot, the pull onto a wall
// (fly stage) and the yank of a body or a prop toward the player (drag stage).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/combat/WeaponController.h"
#include "game/core/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/core/PointSoundManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/player/AnimationController.h"
#include "game/player/ClimbingSensors.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/Rope.h"
#include "game/player/TargetManager.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableMotorcycle.h"
#include "game/vehicles/DummyDriver.h"
#include "game/world/PseudoDynamicObject.h"

namespace Game::Character {

using engine::Animator;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The rope's hit list; the search runs on the main thread only.
std::array<engine::RaycastHit, AnimationController::kRopeHitCapacity> ropeHits;

bool InMask(const engine::LayerMask& mask, int32_t layer) {
    // The range check comes first because HitLayer gives -1 for a hit without a collider, and
    // shifting by that is undefined. Layer 3 tests the bit with value 8.
    return layer >= 0 && layer < 32 && (uint32_t(mask.value) & (1u << uint32_t(layer))) != 0;
}

int32_t HitLayer(const engine::RaycastHit& hit) {
    const engine::Collider* c = hit.collider.Get();
    return c ? c->GetGameObject()->Layer() : -1;
}

// Upright yaw looking along the direction's horizontal part; none for a vertical direction.
bool FlatLook(const Vector3& direction, Quaternion& out) {
    Vector3 flat(direction.x, 0, direction.z);
    // The limit is on the squared length, so directions with less than 0.0001 of horizontal length
    // fail. The output is then left as it was, which RopeFlyFinish uses for its fallback.
    if (flat.SqrMagnitude() < 1e-8f) return false;
    out = Quaternion::LookRotation(flat.Normalized());
    return true;
}

// The object named "Bip001" among the parents of the transform, at most 20 steps up.
engine::Transform* FindBip(engine::Transform* from) {
    engine::Transform* t = from;
    // The starting object is tested too, so up to 21 names are compared.
    for (int32_t i = 0; t && i <= 20; ++i, t = t->Parent())
        if (t->GetGameObject()->Name() == "Bip001") return t;
    return nullptr;
}

// The ragdoll's spine body, else its first body.
engine::Rigidbody* SpineBody(engine::GameObject* ragdoll) {
    engine::Rigidbody* first = nullptr;
    for (engine::Rigidbody* body : ragdoll->GetComponentsInChildren<engine::Rigidbody>()) {
        if (!first) first = body;
        // Leaving out the first letter matches both "Spine" and "spine". A ragdoll without bodies
        // gives null, which RopePush accepts.
        if (body->GetGameObject()->Name().find("pine") != std::string::npos) return body;
    }
    return first;
}

// Takes 0 for the fly trigger, 1 for the drag trigger and anything else for the fail trigger. The
// hashes are computed once, on the first call.
int32_t RopeTrigger(int which) {
    static const int32_t fly = Animator::StringToHash("ShootRopeFly");
    static const int32_t drag = Animator::StringToHash("ShootRopeDrag");
    static const int32_t fail = Animator::StringToHash("RopeFail");
    return which == 0 ? fly : which == 1 ? drag : fail;
}

}  // namespace

// --- figures

float AnimationController::ForceScale(float distance) {
    // The pull rises with distance, peaks at 50 and then falls off: 10 gives 8, 50 gives 24. Below
    // about 1 and beyond about 99 the curve is negative and is cut to 0, so the pull cannot turn
    // into a push.
    return std::max(0.f, -0.01f * distance * distance + distance - 1);
}

// The limit is on horizontal distance, so a steep shot may be longer. With a maximum of 50, a
// level shot reaches 50 and one at 60 degrees reaches 50 / 0.5 = 100, unless the cap is lower.
float AnimationController::RopeReach(const Vector3& direction, float maxXZ) {
    const Vector3 d = direction.Normalized();
    // Rounding can put the dot just past 1; the cosine of its arc sine is the horizontal share.
    const float dot = std::clamp(Vector3::Dot(d, Vector3::Up()), -1.f, 1.f);
    const float horizontal = std::sqrt(std::max(0.f, 1 - dot * dot));
    const float cap = maxXZ * kRopeReachCap;
    // Steep shots end here with the full cap. A vertical shot has a horizontal share of 0, so this
    // also keeps the division below from dividing by zero.
    if (horizontal * cap <= maxXZ) return cap;
    return maxXZ / horizontal;
}

Vector3 AnimationController::targetDirection() const {
    const engine::Rigidbody* rb = rbody.Get();
    const Vector3 from = rb ? rb->Position() : GetTransform()->Position();
    return (target.point - from).Normalized();
}

float AnimationController::targetDistance() const {
    const engine::Rigidbody* rb = rbody.Get();
    const Vector3 from = rb ? rb->Position() : GetTransform()->Position();
    return Vector3::Distance(target.point, from);
}

bool AnimationController::RopeCooledDown() const {
    return engine::Time::GetTime() - cooldownStartTime > cooldownTime;
}

// --- the stage

void AnimationController::RopeStage() {
    // Outside a glide the model is turned back to match its parent; the comparison avoids writing
    // the same rotation on each call.
    if (!gliding)
        if (engine::GameObject* model = CharacterModel.Get()) {
            engine::Transform* mt = model->GetTransform();
            if (!(mt->LocalRotation() == Quaternion::Identity())) mt->SetLocalRotation(Quaternion::Identity());
        }
    // ropeIsActive decides whether an action is running. Other code, such as StickToWall, may
    // clear it between calls, so the stage and the line are brought back in step here before input
    // is read.
    if (!ropeIsActive) {
        ropeState = RopeShootState::Default;
        // Whatever ended the action (the wall taking the climber included) puts the line away;
        // a miss and a yank draw theirs back to the hand on their own.
        if (Rope* r = rope.Get(); r && r->RopeEnabled() && !r->failShoot && r->state != Rope::State::dragDecreasing)
            r->Disable();
    }

    if (flyCameraEnabled && (AnimOnGround || animState == AnimState::WallClimb)) {
        LeaveFlyCamera();
        // Leaving the fly camera may drop the wall settings, and SetHasWall would not set them
        // again because hasWall has not changed. They are therefore put back here.
        if (auto* cams = Camera::CameraManager::Instance())
            if (Camera::CameraMode* mode = cams->GetCurrentCameraMode(); mode && hasWall)
                mode->SetCameraConfigMode("WallClimb");
    }

    UpdateRopeButtons();

    // The cooldown gates only a new action; one already running goes on to its next stage without
    // it.
    const bool wanted = input.shootRope && RopeCooledDown();
    if (!ropeIsActive) {
        if (!wanted) return;
        // A shot from a wall lets go of it first. The state must leave WallClimb, because
        // FindRopeTarget refuses drag targets while climbing and the Default stage cancels the
        // rope.
        if (animState == AnimState::WallClimb) JumpOffTheWall();
        ropeIsActive = true;
    }

    switch (ropeState) {
        case RopeShootState::FlyStarting:
            RopeFlyStart();
            break;
        case RopeShootState::DragStarting:
            RopeDrag();
            break;
        case RopeShootState::Flying:
            RopeFlight();
            break;
        case RopeShootState::Default:
            if (animState == AnimState::WallClimb) CancelRopeFly();
            if (input.shootRope) ShootRope();
            break;
    }
}

void AnimationController::UpdateRopeButtons() {
    if (engine::GameObject* sprint = SprintButton.Get()) {
        // The sprint button is hidden during a rope action and on a wall.
        const bool show = !ropeIsActive && animState != AnimState::WallClimb;
        if (sprint->ActiveSelf() != show) sprint->SetActive(show);
    }
    const auto* player = dynamic_cast<const Player*>(human.Get());
    const Shop::StatsManager* stats = player ? player->stats.Get() : nullptr;
    // Without a player or stats the stamina counts as 0, so any positive cost keeps the rope
    // buttons hidden.
    const float stamina = stats ? stats->stamina.Current : 0;
    if (stamina >= StaminaCost && animState != AnimState::MoveAim) {
        // Showing waits until the conditions have held for half a second, about 25 steps of 0.02,
        // while hiding is immediate and restarts the count. Stamina hovering around the cost
        // therefore does not make the buttons flicker.
        activateTimer += engine::Time::FixedDeltaTime();
        if (activateTimer < 0.5f) return;
        for (const auto& h : ShootRopeButtons)
            if (engine::GameObject* b = h.Get(); b && !b->ActiveSelf()) b->SetActive(true);
    } else {
        for (const auto& h : ShootRopeButtons)
            if (engine::GameObject* b = h.Get(); b && b->ActiveSelf()) b->SetActive(false);
        activateTimer = 0;
    }
}

// Ends the action but leaves the line and the target alone. RopeStage puts the line away on its
// next call, and RopeDrag still reads the target afterwards.
void AnimationController::ResetRope() {
    ropeState = RopeShootState::Default;
    ropeIsActive = false;
}

// With no action running this does nothing, so the line of a miss or a yank may finish drawing
// back.
void AnimationController::EndRopeOnReset() {
    if (!ropeIsActive) return;
    ResetRope();
    if (Rope* r = rope.Get()) r->Disable();
}

void AnimationController::RopeFlyReshoot() {
    // The stage must be Default before the shot, as RopeFlyBegin and RopeDragBegin return at once
    // in any other stage.
    ropeState = RopeShootState::Default;
    ShootRope();
}

// Sorts what the rope would hit into wall, drag, refused or miss. The target is stored once the
// hit has passed the basic checks, so after an early miss it still holds an older hit.
AnimationController::RopeAim AnimationController::FindRopeTarget(const engine::Ray& ray, float reach) {
    // Blocking layers are part of the search on purpose: an obstacle must show up as the nearest
    // hit to stop the rope from reaching a wall behind it.
    const int32_t mask = WallsLayerMask.value | DragLayerMask.value | DoNotShootThroughThisLayerMask.value;
    const int32_t n = engine::Physics::RaycastNonAlloc(ray, ropeHits, reach, mask, engine::QueryTriggerInteraction::Ignore);
    if (n <= 0) return RopeAim::Miss;
    // The hits come in no particular order, so the nearest is picked by distance. Only that one
    // counts; nothing behind it is considered.
    const auto nearest = std::min_element(ropeHits.begin(), ropeHits.begin() + n,
                                          [](const auto& a, const auto& b) { return a.distance < b.distance; });
    const engine::RaycastHit& hit = *nearest;
    const engine::Collider* collider = hit.collider.Get();
    const int32_t layer = HitLayer(hit);
    if (!collider || InMask(DoNotShootThroughThisLayerMask, layer) || hit.distance <= 1 ||
        collider->GetGameObject()->CompareTag(GameTags::Player))
        return RopeAim::Miss;
    target = hit;
    // Walls are tested before drag targets, so a climbable surface on both masks becomes a wall.
    // One too flat to climb may still pass as a drag target below, and is otherwise a miss.
    if (!IsSuperFlying && InMask(WallsLayerMask, layer) && IsClimbAngle(hit.normal) && EnableClimbWalls)
        return RopeAim::Wall;
    if (InMask(DragLayerMask, layer) && animState != AnimState::WallClimb && !gliding) {
        if (collider->GetGameObject()->CompareTag(GameTags::Boss)) return RopeAim::Refused;
        const GlobalComponent::GameManager* game = GlobalComponent::GameManager::Instance();
        if (game && game->ToExamineVersion) {
            // Review builds drag only the quest's own things; a loose object has no parent to ask.
            const engine::Transform* t = hit.transform.Get();
            const engine::Transform* parent = t ? t->Parent() : nullptr;
            if (!parent || parent->GetGameObject()->Name().find("Quest") == std::string::npos) return RopeAim::Refused;
        }
        return RopeAim::Drag;
    }
    return RopeAim::Miss;
}

void AnimationController::ShootRope() {
    Animator* an = MainAnimator.Get();
    if (an) {
        const engine::AnimatorStateInfo info = an->GetCurrentAnimatorStateInfo(BaseLayer);
        // While the drag or fail clip is still playing the shot is dropped, before the cooldown
        // starts or a target is looked for.
        if (info.IsName("RopeDrag") || info.IsName("Fail")) {
            ResetRope();
            return;
        }
    }
    if (!RopeCooledDown()) return;
    // The cooldown starts before the aim is known, so a miss or a refusal uses it up too. Stamina
    // is spent only when a flight or a drag begins.
    cooldownStartTime = engine::Time::GetTime();

    const engine::Camera* cam = engine::Camera::Main();
    if (!cam) {
        engine::Log::Error(GetGameObject()->Name() + ": no camera to aim the rope from");
        ResetRope();
        return;
    }
    const TargetManager* targets = TargetManager::Instance();
    // The ray goes through the target manager's aim point, or through the middle of the view
    // without one.
    const engine::Ray ray =
        targets ? cam->ScreenPointToRay(targets->RopeAimPosition()) : cam->ViewportPointToRay(Vector3(0.5f, 0.5f, 0));
    const float reach = RopeReach(ray.direction, maxRopeXZDistance);
    Quaternion facing;
    // The player turns to the shot at once. When aiming straight up or down there is no heading to
    // take, and the old one stays.
    if (FlatLook(ray.direction, facing)) {
        GetTransform()->SetRotation(facing);
        if (engine::Rigidbody* rb = rbody.Get()) rb->SetRotation(facing);
    }

    Rope* r = rope.Get();
    const RopeAim aim = FindRopeTarget(ray, reach);
    if (aim == RopeAim::Wall) {
        // The body flies to a point shifted by targetOffset, while the rope gets the offset added
        // back and so ends where the ray really hit.
        target.point -= targetOffset;
        if (r) r->ShootTarget(target.point + targetOffset, ropeExpandTime, ropeStraighteningTime, false);
        RopeFlyBegin();
        PlayRopeSound();
        return;
    }
    if (aim == RopeAim::Refused) {
        // A refusal also comes from the quest check, so the tag is tested again to show the
        // message for a boss only.
        if (target.collider.Get() && target.collider.Get()->GetGameObject()->CompareTag(GameTags::Boss))
            if (auto* feed = GlobalComponent::InGameLogManager::Existing())
                feed->RegisterNewMessage(GlobalComponent::MessageType::Custom, kRopeRefusedText);
        ResetRope();
        return;
    }
    if (aim == RopeAim::Drag) {
        PlayRopeSound();
        engine::Collider* c = target.collider.Get();
        // Remembers where on the object the rope took hold, relative to its position. The rope
        // follows the moving target with it, and a vehicle is later pushed at that spot.
        movingTargetOffset = target.point - c->GetTransform()->Position();
        if (r) r->ShootMovingTarget(c->GetTransform(), movingTargetOffset, ropeExpandTime, ropeStraighteningTime, false);
        RopeDragBegin();
        return;
    }
    PlayRopeSound();
    if (r) r->ShootFail(ray.direction, reach, ropeExpandTime, ropeStraighteningTime, false);
    // The fail trigger is set only on the ground or in super-flight; in other states a miss shows
    // the line alone.
    if ((AnimOnGround || IsSuperFlying) && an) an->SetTrigger(RopeTrigger(2));
    // A miss ends the action straight away. RopeStage leaves the line up while failShoot is set,
    // so it can still play out.
    ResetRope();
}

void AnimationController::PlayRopeSound() const {
    if (auto* sounds = GlobalComponent::PointSoundManager::Instance())
        sounds->PlaySoundAtPoint(GetTransform()->Position(), GlobalComponent::TypeOfSound::RopeShoot);
}

void AnimationController::SpendRopeStamina() {
    auto* player = dynamic_cast<Player*>(human.Get());
    // Only a Player has stamina to pay with; for another human the shot costs nothing. The cost
    // goes in as a negative amount.
    if (Shop::StatsManager* stats = player ? player->stats.Get() : nullptr) stats->stamina.SetAmount(-StaminaCost);
}

// --- fly stage

void AnimationController::RopeFlyBegin() {
    // A flight begins only from the Default stage, so stamina is not spent twice for one action.
    if (ropeState != RopeShootState::Default) return;
    engine::Rigidbody* rb = rbody.Get();
    rb->SetUseGravity(false);
    SpendRopeStamina();
    startTime = engine::Time::GetTime();
    ropeState = RopeShootState::FlyStarting;
    if (Animator* an = MainAnimator.Get()) an->SetTrigger(RopeTrigger(0));
    // From the ground the shot starts with a hop. The ground flag is cleared along with it, since
    // RopeFlight cancels as soon as it finds that flag set.
    if (AnimOnGround) {
        velocity.y = 10;
        AnimOnGround = false;
        JumpEvent.Invoke();
    }
}

void AnimationController::RopeFlyStart() {
    // Called on each step of the FlyStarting stage, and does nothing until flyStartDelay has
    // passed since RopeFlyBegin.
    if (engine::Time::GetTime() - startTime < flyStartDelay) return;
    Rope* r = rope.Get();
    if (hasWall) {
        // A wall sensed before take-off skips the flight. The trigger has to be withdrawn, or the
        // animator could still start the fly clip on the wall.
        if (Animator* an = MainAnimator.Get()) an->ResetTrigger(RopeTrigger(0));
        animState = AnimState::WallClimb;
        if (r) r->Disable();
        ResetRope();
        return;
    }
    engine::Rigidbody* rb = rbody.Get();
    // Cleared first, so the starting impulse alone sets speed and direction, whatever the body was
    // doing before.
    rb->SetVelocity(Vector3::Zero());
    velocity = Vector3::Zero();
    SwitchToFlyCamera(true);
    rb->AddForce(targetDirection() * ropeStartForce, engine::ForceMode::Impulse);
    // The impulse above is given once; from the next step RopeFlight adds ropeForce on each call.
    ropeState = RopeShootState::Flying;
}

void AnimationController::RopeFlight() {
    engine::Rigidbody* rb = rbody.Get();
    Weapons::WeaponController* weapons = weaponController.Get();
    const Vector3 direction = targetDirection();
    Quaternion facing;
    if (FlatLook(direction, facing)) {
        GetTransform()->SetRotation(facing);
        rb->SetRotation(facing);
    }
    rb->AddForce(direction * ropeForce);
    if (weapons && weapons->IsShowWeapon()) weapons->HideWeapon();
    // Physics drives the body in this stage, so the controller's own velocity is copied from it.
    // The arrival test below uses this copy.
    velocity = rb->Velocity();

    if (AnimOnGround || hasWall || input.jump) {
        if (weapons) weapons->ShowWeapon();
        CancelRopeFly();
        return;
    }
    // Arrival means being within ten frames of travel: at speed 30 and dt 0.02 that is 6 units.
    // The margin grows with speed, so a fast body does not shoot past the point between two steps.
    if (targetDistance() < velocity.Magnitude() * engine::Time::DeltaTime() * 10) {
        if (weapons) weapons->ShowWeapon();
        RopeFlyFinish();
        return;
    }
    // Tested last, so landing, touching a wall or arriving wins over a new shot on the same step.
    if (input.shootRope && RopeCooledDown()) RopeFlyReshoot();
}

// Puts the body on the wall at the target point. RopeCollisionEnter writes the real contact into
// target before calling this, while RopeFlight relies on the point found by the shot.
void AnimationController::RopeFlyFinish() {
    engine::Rigidbody* rb = rbody.Get();
    rb->SetVelocity(Vector3::Zero());
    velocity = Vector3::Zero();
    ResetRope();
    animState = AnimState::WallClimb;
    // Half a unit out along the normal keeps the body's centre out of the wall: point (0, 5, 10)
    // with normal (0, 0, -1) gives (0, 5, 9.5).
    const Vector3 at = target.point + target.normal * 0.5f;
    // The present rotation is the fallback, because FlatLook leaves it untouched when the normal
    // is vertical.
    Quaternion facing = rb->Rotation();
    FlatLook(-target.normal, facing);
    GetTransform()->SetPositionAndRotation(at, facing);
    rb->SetPosition(at);
    rb->SetRotation(facing);
    if (Rope* r = rope.Get()) r->Disable();
}

// Ends a flight without a wall to hold. The body is set upright on its heading and the line goes
// away at once instead of on the next RopeStage.
void AnimationController::CancelRopeFly() {
    engine::Transform* t = GetTransform();
    Quaternion facing;
    if (FlatLook(t->Forward(), facing)) {
        t->SetRotation(facing);
        if (engine::Rigidbody* rb = rbody.Get()) rb->SetRotation(facing);
    }
    ResetRope();
    if (Rope* r = rope.Get()) r->Disable();
}

void AnimationController::RopeCollisionEnter(const engine::Collision& collision) {
    if (!ropeIsActive || ropeState != RopeShootState::Flying) return;
    const engine::GameObject* other = collision.GetGameObject();
    if (!other) return;
    const int32_t layer = other->Layer();
    // Obstacles are tested before walls, so a layer on both masks ends the flight.
    if (InMask(FlyingObjstaclesLayerMask, layer)) {
        if (auto* weapons = weaponController.Get()) weapons->ShowWeapon();
        CancelRopeFly();
        return;
    }
    if (!InMask(WallsLayerMask, layer) || collision.ContactCount() == 0) return;
    const engine::ContactPoint& contact = collision.GetContact(0);
    // The body may touch a different spot from the one aimed at, so the contact replaces the
    // target and RopeFlyFinish settles there.
    target.point = contact.point;
    target.normal = contact.normal;
    if (auto* weapons = weaponController.Get()) weapons->ShowWeapon();
    if (IsClimbAngle(contact.normal)) RopeFlyFinish();
    else CancelRopeFly();
}

// --- drag stage

void AnimationController::RopeDragBegin() {
    if (ropeState != RopeShootState::Default) return;
    SpendRopeStamina();
    // Shared with the fly stage: RopeDrag measures dragDelay from this moment.
    startTime = engine::Time::GetTime();
    ropeState = RopeShootState::DragStarting;
    if (Animator* an = MainAnimator.Get()) an->SetTrigger(RopeTrigger(1));
}

// d scales the pull toward the player and u the lift. At distance 10 ForceScale gives 8, so d = 6
// makes 48 along the rope, plus 6 times the vertical component.
void AnimationController::RopePush(engine::Rigidbody* body, float d, float u, const Vector3& offset) const {
    if (!body) return;
    // Earlier motion is cleared, so the result depends on the rope alone. The force is applied as
    // a velocity change, which makes it independent of mass.
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
    const Vector3 force = -targetDirection() * (ForceScale(targetDistance()) * d) +
                          Vector3::Up() * (dragVerticalSpeedComponent * u);
    body->AddForceAtPosition(force, body->Position() + offset, engine::ForceMode::VelocityChange);
}

// Yanks the target once, after the delay. The kinds of target are tried from the most specific to
// the general, and each match returns, since the final vehicle case takes any collider with a body
// above it.
void AnimationController::RopeDrag() {
    if (engine::Time::GetTime() - startTime < dragDelay) return;
    if (Rope* r = rope.Get()) r->Decrease();
    // Reset before the target is examined, so each return below leaves the rope free for the next
    // shot.
    ResetRope();
    engine::Collider* collider = target.collider.Get();
    if (!collider) return;  // the target went away meanwhile
    engine::GameObject* hitObject = collider->GetGameObject();

    if (auto* prop = collider->GetComponentInParent<World::PseudoDynamicObject>()) {
        // The prop is switched to dynamic before its body is looked up, as the push needs the body
        // that is there after the switch.
        prop->ReplaceOnDynamic(Vector3::Zero(), Vector3::Zero());
        if (auto* body = prop->GetComponent<engine::Rigidbody>()) {
            // Unlike RopePush this keeps the velocity the body already has and uses no
            // multipliers. The push acts at the point the rope hit, which can set the prop
            // spinning.
            const Vector3 change = -targetDirection() * ForceScale(targetDistance()) +
                                   Vector3::Up() * dragVerticalSpeedComponent;
            body->AddForceAtPosition(change, target.point, engine::ForceMode::VelocityChange);
        }
        return;
    }
    // The player's own human is excluded, so the rope cannot turn its owner into a ragdoll.
    if (auto* body = collider->GetComponentInParent<Human>(); body && body != human.Get()) {
        engine::GameObject* ragdoll = nullptr;
        body->ReplaceOnRagdoll(true, ragdoll);
        if (ragdoll) RopePush(ragdoll->GetComponentInChildren<engine::Rigidbody>(), 6, 6, Vector3::Zero());
        return;
    }
    NPC::HumanoidStatusNPC* npc = collider->GetComponentInParent<NPC::HumanoidStatusNPC>();
    // A hit on a single body part may have no NPC among its parents; the part then names the
    // entity it reports to.
    if (!npc)
        if (const auto* part = hitObject->GetComponent<NPC::BodyPartDamageReciever>())
            npc = dynamic_cast<NPC::HumanoidStatusNPC*>(part->RerouteEntity.Get());
    if (npc && npc->Ragdollable) {
        if (NPC::BaseNPC* root = npc->BaseNPC.Get()) {
            NPC::BaseControllerNPC* controller = nullptr;
            // The controller is changed and given the player as a target before the ragdoll
            // replaces the NPC. With no smart controller this is skipped and the pull still
            // happens.
            root->ChangeController(NPC::NPCControllerType::Smart, controller);
            if (auto* smart = dynamic_cast<NPC::SmartHumanoidController*>(controller)) {
                smart->AddTarget(human.Get(), false);
                smart->InitBackToDummyLogic();
            }
        }
        engine::GameObject* ragdoll = nullptr;
        npc->ReplaceOnRagdoll(true, ragdoll);
        // Pulling at the spine, rather than at whichever body comes first, moves the ragdoll from
        // its middle.
        if (ragdoll) RopePush(SpineBody(ragdoll), 6, 6, Vector3::Zero());
        return;
    }
    engine::Rigidbody* hitBody = target.rigidbody.Get();
    // Reached by bodies that belong to no human or ragdollable NPC, such as a ragdoll already
    // lying there. Without a "Bip001" body above the hit nothing is pulled.
    if (hitBody && hitObject->Layer() == SmallDynamicLH) {
        engine::Transform* bip = FindBip(hitBody->GetTransform());
        engine::Rigidbody* bipBody = bip ? bip->GetGameObject()->GetComponent<engine::Rigidbody>() : nullptr;
        if (!bipBody) return;
        if (auto* wake = bip->GetGameObject()->GetComponentInParent<NPC::RagdollWakeUper>();
            wake && wake->CurrentState != NPC::RagdollState::Ragdolled)
            wake->SetRagdollWakeUpStatus(false);
        // Pulled where the rope holds: at the bone that was hit.
        RopePush(bipBody, 6, 6, hitBody->Position() - bipBody->Position());
        return;
    }
    if (engine::Rigidbody* vehicle = collider->GetComponentInParent<engine::Rigidbody>()) {
        // Brakes are released before the push, since they would hold the car against it.
        if (auto* car = vehicle->GetComponentInParent<Vehicle::DrivableCar>()) car->ReleaseBrakes();
        if (auto* bike = vehicle->GetComponentInParent<Vehicle::DrivableMotorcycle>()) {
            Vehicle::DummyDriver* rider = bike->DummyDriver.Get();
            if (!rider) rider = bike->GetComponentInChildren<Vehicle::DummyDriver>(true);
            if (rider && rider->HaveDriver() && !rider->DriverDead) {
                // A living rider is thrown off toward the player, the reverse of the rope's
                // direction.
                rider->DropRagdoll(human.Get(), -targetDirection(), true, false, 0);
                // Only the rotation bits are cleared, so the bike can tip over without its rider
                // while other constraints stay in force.
                vehicle->SetConstraints(vehicle->Constraints() & ~engine::RigidbodyConstraints::FreezeRotation);
            }
        }
        // Vehicles get a weaker pull than bodies: at distance 10 it is 8 times 1.5, or 12, against
        // 48. It acts at the offset remembered when the rope took hold.
        RopePush(vehicle, 1.5f, 1, movingTargetOffset);
    }
}

}  // namespace Game::Character

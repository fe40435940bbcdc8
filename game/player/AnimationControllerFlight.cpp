// Super-flight and gliding: the controller's two ways through the air.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraManager.h"
#include "game/economy/StatsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/SurfaceSensor.h"
#include "game/quests/GameEventManager.h"

namespace Game::Character {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Below this a stick axis counts as untouched.
constexpr float kStickDeadZone = 0.1f;
// The glide probe starts this far above the soles.
constexpr float kGlideProbeLift = 0.1f;
// The centre sits lower than the upright capsule's height of 1, because the body lies along its
// forward axis.
constexpr float kHorizontalCapsuleCenterY = 0.55f;
constexpr int32_t kCapsuleAlongY = 1, kCapsuleAlongZ = 2;

Camera::CameraManager* Cameras() { return Camera::CameraManager::Instance(); }

// Euler angles read back in 0..360; pitch compares as -180..180.
float SignedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

// --- switching

void AnimationController::UpdateFlightStats() {
    const Shop::StatsManager* stats = Shop::StatsManager::Instance();
    // Without a stats manager the multiplier is 1, so the default speeds apply unchanged.
    const float mult = stats ? stats->GetPlayerStat(Shop::StatsList::SuperFlySpeedMult) : 1;
    SuperFlySpeed = SuperFlyDefaultSpeed * mult;
    // Derived from the value set one line above, so the order matters: a default of 20 with a
    // multiplier of 1.5 gives 30, and strafing and backing get 30 times half.
    SuperFlyStrafeSpeed = SuperFlyBackwardsSpeed = SuperFlySpeed * half;
    SuperFlySprintSpeed = SuperFlyDefaultSprintSpeed * mult;
}

// Glide and flight exclude each other, so a glide is ended before flight starts. SetGliding(false)
// does nothing when no glide is on, which allows the call on each pass with the fly input set.
void AnimationController::ManageSuperFlying() {
    if (!UseSuperFly) return;
    if (input.fly) {
        SetGliding(false);
        if (!IsSuperFlying) StartSuperFlying();
    } else if (IsSuperFlying) {
        StopSuperFlying();
    }
}

void AnimationController::StartSuperFlying() {
    if (auto* player = dynamic_cast<Player*>(human.Get())) player->AbortMoveToCar();
    // With no stick input SuperFlyMove leaves the velocity alone, so this drag is what slows the
    // body to a hover. ResetDrag puts the default back.
    if (engine::Rigidbody* rb = rbody.Get()) rb->SetDrag(1);
    // Remember what this flight took, so the stop gives back exactly that.
    if (Human* h = human.Get()) {
        if (RDCollInvulOnFly && !flightCollInvul) {
            h->SetRDCollInvul(true);
            flightCollInvul = true;
        }
        if (RDExpInvulOnFly && !flightExpInvul) {
            h->SetRDExpInvul(true);
            flightExpInvul = true;
        }
    }
    FlyInputsCDstart = SwitchButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD);
    // Set before the event, so its listeners already see the controller as flying. StopSuperFlying
    // keeps the same order with the flag cleared.
    IsSuperFlying = true;
    StartSuperFlyEvent.Invoke();
}

void AnimationController::StopSuperFlying() {
    ResetDrag();
    // Clears the wall touched in this flight, so that the next one does not start out sliding
    // along it.
    ResetCollisionNormal();
    ReleaseFlightInvulnerabilities();
    FlyInputsCDstart = SwitchButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD);
    IsSuperFlying = false;
    StopSuperFlyEvent.Invoke();
    engine::Transform* t = GetTransform();
    // Only the heading survives the stop: a body at pitch 40, yaw 90 ends at pitch 0, yaw 90.
    const Quaternion upright = Quaternion::Euler(0, t->Rotation().EulerAngles().y, 0);
    t->SetRotation(upright);
    // The transform and the body are given the same rotation, so physics does not bring the flight
    // pose back.
    if (engine::Rigidbody* rb = rbody.Get()) rb->SetRotation(upright);
    SetCapsuleToVertical();
}

// Only what the flight took itself is given back; an invulnerability from elsewhere keeps its
// setting. The flags are cleared even when the human is gone.
void AnimationController::ReleaseFlightInvulnerabilities() {
    Human* h = human.Get();
    if (flightCollInvul && h) h->SetRDCollInvul(false);
    if (flightExpInvul && h) h->SetRDExpInvul(false);
    flightCollInvul = flightExpInvul = false;
}

// Switching this on counts from the next StartSuperFlying, while switching it off in mid-flight
// takes the invulnerability back at once. Clearing the flag keeps the stop from releasing it a
// second time.
void AnimationController::SetCollisionInvulStatus(bool on) {
    RDCollInvulOnFly = on;
    if (on || !flightCollInvul) return;
    if (Human* h = human.Get()) h->SetRDCollInvul(false);
    flightCollInvul = false;
}

void AnimationController::SetExplosionInvulStatus(bool on) {
    RDExpInvulOnFly = on;
    if (on || !flightExpInvul) return;
    if (Human* h = human.Get()) h->SetRDExpInvul(false);
    flightExpInvul = false;
}

void AnimationController::ResetDrag() {
    if (engine::Rigidbody* rb = rbody.Get()) rb->SetDrag(defaultDrag);
}

void AnimationController::ResetCollisionNormal() {
    collisionNormal = Vector3::Zero();
    // The next SuperFlyMove counts as near a wall for one call even though the normal is zero, so
    // it holds the current rotation for that step.
    resetNearWalls = true;
}

// Returns the start time of the cooldown now in force, and the caller has to store it. Each button
// is flipped from its own state, so a mixed group stays mixed.
float AnimationController::SwitchButtonsState(std::vector<engine::Handle<engine::GameObject>>& buttons, float cdStart,
                                              float cd) {
    const float now = engine::Time::GetTime();
    // Inside the cooldown nothing flips and the old start comes back: with a start of 10 and a
    // cooldown of 1, a call at 10.4 is ignored and one at 11 flips.
    if (now - cdStart < cd) return cdStart;
    for (auto& b : buttons)
        if (engine::GameObject* go = b.Get()) go->SetActive(!go->ActiveSelf());
    return now;
}

// Brings back buttons left hidden, for example when a stop came inside the cooldown and its flip
// was ignored. The first button stands for the whole group; while it is shown, nothing is touched.
void AnimationController::AutoResetButtonsState(std::vector<engine::Handle<engine::GameObject>>& buttons,
                                                float cdStart, float cd) {
    if (buttons.empty() || engine::Time::GetTime() - cdStart < cd) return;
    const engine::GameObject* first = buttons.front().Get();
    if (!first || first->ActiveSelf()) return;
    for (auto& b : buttons)
        if (engine::GameObject* go = b.Get(); go && !go->ActiveSelf()) go->SetActive(true);
}

void AnimationController::FlightFixedStep() {
    if (UseSuperFly) AutoResetButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD);
}

// --- capsule

void AnimationController::SetCapsuleToVertical() {
    engine::CapsuleCollider* c = capsule.Get();
    // Leaves early when the capsule already has this direction, so calling it on each movement
    // step does not rewrite the collider.
    if (!c || c->Direction() == kCapsuleAlongY) return;
    c->SetDirection(kCapsuleAlongY);
    c->SetCenter(Vector3(0, 1, 0));
}

void AnimationController::SetCapsuleToHorizontal() {
    engine::CapsuleCollider* c = capsule.Get();
    if (!c || c->Direction() == kCapsuleAlongZ) return;
    c->SetDirection(kCapsuleAlongZ);
    c->SetCenter(Vector3(0, kHorizontalCapsuleCenterY, 0));
}

// --- walls

void AnimationController::FlightCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* other = collision.GetGameObject();
    if (!other) return;
    const int32_t layer = other->Layer();
    if (layer != ComplexObjectsLH && layer != SimpleObjectsLH) return;
    // The impulse of the hit serves as the wall's normal. SuperFlyMove reads it until an exit or a
    // reset clears it.
    Vector3 n = collision.Impulse().Normalized();
    // A resting touch gives no impulse; its contact still says which way the wall faces.
    if (n == Vector3::Zero() && collision.ContactCount() > 0) n = collision.GetContact(0).normal.Normalized();
    collisionNormal = n;
}

void AnimationController::FlightCollisionExit(const engine::Collision& collision) {
    const engine::GameObject* other = collision.GetGameObject();
    if (!other) return;
    const int32_t layer = other->Layer();
    if (layer == ComplexObjectsLH || layer == SimpleObjectsLH) collisionNormal = Vector3::Zero();
}

// --- flight movement, from the root-motion callback

void AnimationController::SuperFlyMove() {
    engine::Rigidbody* rb = rbody.Get();
    engine::Transform* t = GetTransform();
    const engine::Transform* cam = cameraTransform.Get();
    if (!rb) return;
    const float dt = engine::Time::DeltaTime();
    // Repeated on each step, so gravity switched back on elsewhere, as ClimbEnd does, does not
    // pull the flyer down.
    rb->SetUseGravity(false);
    flyNearWalls = collisionNormal != Vector3::Zero() || resetNearWalls;
    resetNearWalls = false;

    // In the body's own space the look point gives the turn still needed: x to the side, y up, z
    // ahead.
    const Vector3 d = t->InverseTransformPoint(lookPos);
    const float stickX = input.inputMove.x, stickY = input.inputMove.y;
    // This gates both the turn below and the velocity at the end.
    const bool stick = std::fabs(stickY) >= kStickDeadZone || std::fabs(stickX) >= kStickDeadZone;
    Quaternion turn = Quaternion::Identity();
    if (input.sprint) {
        // Sprinting steers by pitch alone: a point at (0, 1, 1) gives 45 degrees. The smoothed
        // case takes a share of that, 20 percent at dt 0.02, so 9 degrees in this step.
        float pitch = Mathf::Atan2(d.y, d.z) * Mathf::Rad2Deg;
        if (input.smoothAimRotation) pitch *= dt * 10;
        // A look point above turns the nose up: up is a negative angle about the right axis.
        turn = Quaternion::Euler(-pitch, 0, 0);
    } else if (stick || Aiming()) {
        // Without sprint only the heading follows the look point: (1, 0, 1) means 45 degrees to
        // the right. With the stick at rest and no aiming the body keeps its heading.
        float yaw = Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg;
        if (input.smoothAimRotation) yaw *= dt * 10;
        turn = Quaternion::Euler(0, yaw, 0);
    }
    Vector3 e = (t->Rotation() * turn).EulerAngles();

    Vector3 f = cam ? cam->Forward() : t->Forward();
    const Character::SurfaceSensor* sensor = SurfaceSensor.Get();
    const bool inWater = sensor && sensor->InWater();
    const bool nearSurface = sensor && (sensor->AboveGround() || sensor->AboveWater() || inWater);
    const bool pushing = stickY > 0;
    if (nearSurface) {
        // Positive pitch is nose down, so only a dive is limited. A reading of 350 counts as -10,
        // nose up, and passes.
        if (SignedAngle(e.x) > MaxAngleNearTheGround) e.x = MaxAngleNearTheGround;
        // Pushing forward while looking down would drive the body into the surface, so the
        // downward part is removed.
        if (f.y < 0 && pushing) f.y = 0;
    }
    if (inWater) {
        Vector3 p = rb->Position();
        // In water the body is eased to the surface by a share of the gap, 4 percent per step at
        // dt 0.02, rather than snapped to it.
        p.y = Mathf::Lerp(p.y, sensor->CurrWaterSurfaceHeight(), 2 * dt);
        rb->SetPosition(p);
    }

    // Roll is dropped here, so turning and pitching together cannot leave the body tilted
    // sideways.
    Quaternion target = Quaternion::Euler(e.x, e.y, 0);
    if (flyNearWalls) {
        turnAnimMult = -1;
        // Flying into a wall becomes a slide along it: (0.6, 0, 0.8) against normal (0, 0, -1)
        // turns into (1, 0, 0). A zero normal gives a dot of 0 and skips the projection.
        if (Vector3::Dot(f, collisionNormal) < 0 && pushing) f = Vector3::ProjectOnPlane(f, collisionNormal).Normalized();
        // Near a wall the turn worked out above is discarded and the current rotation kept, so the
        // body does not swing into the wall.
        target = t->Rotation();
    } else {
        turnAnimMult = 1;
    }

    float speed, strafeSpeed = 0;
    if (input.sprint) {
        speed = SuperFlySprintSpeed;
        t->SetRotation(target);
        SetCapsuleToHorizontal();
    } else {
        speed = stickY < 0 ? SuperFlyBackwardsSpeed : SuperFlySpeed;
        strafeSpeed = SuperFlyStrafeSpeed;
        // Outside a sprint the body stands upright, so pitch is left out and only the heading is
        // blended in.
        const Quaternion yawOnly = flyNearWalls ? target : Quaternion::Euler(0, e.y, 0);
        t->SetRotation(Quaternion::Lerp(t->Rotation(), yawOnly, dt * FlyRotationLerpMult));
        SetCapsuleToVertical();
    }
    rb->SetRotation(t->Rotation());

    // Rotation and capsule are already up to date here; without stick input the velocity is left
    // to drag.
    if (!stick) return;
    if (input.sprint) {
        // A sprint follows the nose, except near a surface, where the camera direction without its
        // downward part keeps the path from dipping.
        velocity = (nearSurface ? f : t->Forward()) * (forwardAmount * speed);
    } else {
        const Vector3 right = cam ? cam->Right() : t->Right();
        velocity = f * (forwardAmount * speed) + right * (strafeAmount * strafeSpeed);
    }
    rb->SetVelocity(velocity);
}

// --- gliding

bool AnimationController::EnoughHeightForGlide() const {
    // The height only matters for starting. A running glide goes on near the ground until the fall
    // slows down.
    if (gliding) return true;
    const engine::Transform* t = GetTransform();
    // The ray starts 0.1 above the position, so a minimum of 5 demands 4.9 of free space below it.
    // Triggers do not count as ground.
    return !engine::Physics::Raycast(t->Position() + Vector3::Up() * kGlideProbeLift, Vector3::Down(),
                                     MinHeightForGlide, advancedSettings.GroundLayerMask,
                                     engine::QueryTriggerInteraction::Ignore);
}

void AnimationController::GlideStep() {
    const engine::Rigidbody* rb = rbody.Get();
    // The test is on downward speed: with a limit of 8, falling at 9 glides and falling at exactly
    // 8 does not.
    const bool glide = isPlayer && rb && rb->Velocity().y < -fallToGlideSpeed && EnoughHeightForGlide();
    SetGliding(glide);
}

void AnimationController::SwitchToFlyCamera(bool fast) {
    Camera::CameraManager* cams = Cameras();
    if (!cams) return;
    if (Camera::CameraMode* fly = cams->GetCameraModeByType(Camera::Type::Fly)) {
        cams->SetMode(fly, fast);
        // Set only when a fly mode was found, since LeaveFlyCamera uses it to tell whether there
        // is a camera to give back.
        flyCameraEnabled = true;
    }
}

void AnimationController::SetGliding(bool on) {
    if (on) {
        // The event and the camera switch happen once on entry, while the steering below runs on
        // each call.
        if (!gliding) {
            if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) events->Event.GlidingEvent();
            SwitchToFlyCamera(false);
            if (Camera::CameraManager* cams = Cameras())
                if (Camera::CameraMode* mode = cams->GetCurrentCameraMode(); mode && mode->GetType() == Camera::Type::Fly)
                    mode->SetCameraConfigMode("Glide");
            gliding = true;
        }
        const Vector3 forward = Vector3(GetTransform()->Forward().x, 0, GetTransform()->Forward().z).Normalized();
        const Vector3 steer(input.camMove.x, 0, input.camMove.z);
        // Forward drift is constant and the stick adds to it: facing +z with speeds 10 and 6 and
        // the stick at (0.5, 0, 0) gives (3, 0, 10). The vertical speed is not touched here.
        const Vector3 flat = forward * superheroAirSpeed + steer * superheroFastAirSpeed;
        velocity.x = flat.x;
        velocity.z = flat.z;
        return;
    }
    if (!gliding) return;
    LeaveFlyCamera();
    gliding = false;
}

void AnimationController::LeaveFlyCamera() {
    // Death or a vehicle may have taken the camera meanwhile: that mode stays.
    if (Camera::CameraManager* cams = Cameras()) {
        const Camera::CameraMode* current = cams->GetCurrentCameraMode();
        if (flyCameraEnabled && current && current->GetType() == Camera::Type::Fly) cams->ResetCameraMode();
    }
    // Cleared even when another mode has taken the camera, so a later call cannot reset that mode.
    flyCameraEnabled = false;
}

}  // namespace Game::Character

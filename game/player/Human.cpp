/*
 * Gives a HitEntity a walking, armed body: movement checks, collisions, swimming, footsteps,
 * weapon calls and drops at death. Initialization finds the model and its controllers, on which
 * the other methods rely. Excess speed, a hard collision or death leads to ReplaceOnRagdoll, which
 * poses a ragdoll like the model, switches this object off and, for a fall that can end, hands the
 * body's state to a wake-up component. currentRagdoll ties these steps together: it is set by the
 * swap, keeps death from making a second ragdoll, and is released by ClearCurrentRagdoll.
 */
#include "game/player/Human.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Random.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Log.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/EntityManager.h"
#include "game/core/PoolManager.h"
#include "game/npc/RagdollDrowning.h"
#include "game/npc/RagdollPose.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/Transformer.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/PickUpManager.h"

namespace Game::Character {

using engine::Vector3;
using GlobalComponent::PoolManager;
using Weapons::WeaponArchetype;

// Shared by all humans; -1 means not looked up yet, and the first Awake fills it in.
int32_t Human::chatacterLayerNumber = -1;
int32_t Human::bigDynamicLayerNumber = -1;

Human::Human() : slowUpdateProc(this, &Human::VelocityCheck, 1.0f) {}

// Counts overlapping requests, so the flag falls only when the last one is withdrawn: on, on, off
// leaves count 1 and the flag true. A surplus off stays at 0 and cannot cancel a later on.
void Human::Count(int32_t& count, bool& flag, bool on) {
    count = on ? count + 1 : std::max(count - 1, 0);
    flag = count > 0;
}

// Wider than IsPlayerClass: a human of another class counts as well while PlayerManager holds it
// as the player.
bool Human::IsPlayer() const {
    if (IsPlayerClass()) return true;
    const PlayerManager* pm = PlayerManager::Instance();
    return pm && pm->Player.Get() == this;
}

// Without a sensor a body counts as above ground and out of the water, so footsteps still work for
// it.
bool Human::SensorAboveGround() const {
    const SurfaceSensor* s = surfaceSensor.Get();
    return !s || s->AboveGround();
}

bool Human::SensorInWater() const {
    const SurfaceSensor* s = surfaceSensor.Get();
    return s && s->InWater();
}

float Human::SensorWaterHeight() const {
    const SurfaceSensor* s = surfaceSensor.Get();
    return s ? s->CurrWaterSurfaceHeight() : SurfaceSensor::defaultSurfaceHeight;
}

void Human::Awake() {
    lastPosition = GetTransform()->Position();
    if (chatacterLayerNumber == -1) chatacterLayerNumber = engine::LayerMask::NameToLayer("Character");
    if (bigDynamicLayerNumber == -1) bigDynamicLayerNumber = engine::LayerMask::NameToLayer("BigDynamic");
    // Makes the wake-up prefab known to the pool ahead of the first fall; ReplaceOnRagdoll takes
    // its copies from there.
    if (engine::GameObject* wake = RagdollWakeUper.Get())
        if (PoolManager* pool = PoolManager::Existing()) pool->InitPoolingPrefab(wake, 2);
    // A copy of a body whose shadow is hidden keeps the mode it had taken before.
    if (shadowShown)
        if (const auto* r = ShadowTarget()->GetComponentInChildren<engine::RendererComponent>(true))
            custShaowMask = r->ShadowCasting();
}

void Human::OnEnable() {
    // A body may be switched on far from where it was switched off. The new reference position and
    // the fresh waiting time keep that jump from being read as speed and knocking it down.
    checkSpeedTimer = CheckSpeedTime;
    lastPosition = GetTransform()->Position();
    if (!animController.Get()) animController = engine::Handle<AnimationController>(GetComponent<AnimationController>());
}

void Human::Start() {
    // A body already set up by Init or Initialization is left alone; a second run would refill its
    // health and drop its DiedEvent listeners.
    if (!initialized) Initialization(true);
}

// Starts a new life without searching for components, so the handles from an earlier set-up stay
// in use. Unlike Initialization it also leaves LastDamageType as it was.
void Human::Init() {
    initialized = true;
    Health.Setup();
    Dead = false;
    deathReported = false;
    DiedEvent.Clear();
    GlobalComponent::EntityManager::Instance().Register(this);
}

void Human::DeInit() { ClearCurrentRagdoll(); }

void Human::Initialization(bool setUpHealth) {
    initialized = true;
    HitEntity::Initialization(setUpHealth);
    if (!rootModel.Get()) {
        // The last animator among the children that is not the body's own.
        const engine::Animator* own = GetComponent<engine::Animator>();
        for (engine::Animator* a : GetComponentsInChildren<engine::Animator>(true))
            if (a != own) rootModel = engine::Handle<engine::GameObject>(a->GetGameObject());
    }
    InitializationWithoutHPAndAnimator();
    if (!AudioSource.Get()) {
        engine::AudioSource* source = GetComponent<engine::AudioSource>();
        // Footsteps play through this source, so a body without one gets one here.
        if (!source) source = GetGameObject()->AddComponent<engine::AudioSource>();
        AudioSource = engine::Handle<engine::AudioSource>(source);
    }
}

// Both controller handles are written anew on every call, from the model first and from the body
// itself as the fallback. The surface sensor is searched for only while its handle is empty.
void Human::InitializationWithoutHPAndAnimator() {
    if (!surfaceSensor.Get())
        surfaceSensor = engine::Handle<SurfaceSensor>(GetComponentInChildren<SurfaceSensor>(true));
    engine::GameObject* from = rootModel.Get() ? rootModel.Get() : GetGameObject();
    animController = engine::Handle<AnimationController>(from->GetComponent<AnimationController>());
    weaponController = engine::Handle<Weapons::WeaponController>(from->GetComponent<Weapons::WeaponController>());
    if (!animController.Get()) animController = engine::Handle<AnimationController>(GetComponent<AnimationController>());
    if (!weaponController.Get())
        weaponController = engine::Handle<Weapons::WeaponController>(GetComponent<Weapons::WeaponController>());
}

// Searched on first use and again whenever the handle has become empty; the result may still be
// null.
engine::Rigidbody* Human::MainRigidbody() {
    if (!mainRigidbody.Get()) mainRigidbody = engine::Handle<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    return mainRigidbody.Get();
}

engine::Transform* Human::GetHipsTransform(engine::GameObject* model) {
    return model ? model->GetTransform()->Find(kHipsPath) : nullptr;
}

engine::Transform* Human::GetHips() {
    if (!hips.Get()) hips = engine::Handle<engine::Transform>(GetHipsTransform(rootModel.Get()));
    return hips.Get();
}

// Looked up on each call and not cached like the model's hips, since the ragdoll can change from
// one fall to the next.
engine::Transform* Human::GetRagdollHips() const { return GetHipsTransform(currentRagdoll.Get()); }

engine::Transform* Human::GetMetarig() {
    if (!metarig.Get() && rootModel.Get())
        metarig = engine::Handle<engine::Transform>(rootModel.Get()->GetTransform()->Find("metarig"));
    return metarig.Get();
}

void Human::FixedUpdate() {
    slowUpdateProc.ProceedOnFixedUpdate();
    // Kept for the rest of the step: OnCollisionEnter, Footsteps and OnDieSpecific read this
    // value.
    IsInWater = SensorInWater();
}

void Human::VelocityCheck() {
    const float speed = slowUpdateProc.HorizontalSpeed(lastPosition, GetTransform()->Position());
    // Moved on even while the waiting time runs, so the first check that counts measures one
    // interval and not the whole wait.
    lastPosition = GetTransform()->Position();
    if (checkSpeedTimer > 0) {
        checkSpeedTimer -= slowUpdateProc.DeltaTime();
        return;
    }
    if (speed > MinVelocityToFall && !rdCollInvul) ReplaceOnRagdoll(true, false);
}

// For a caller that moves the body in one jump: with the reference moved along, the next
// VelocityCheck does not take the jump for speed.
void Human::KeepSpeedCheckPosition() { lastPosition = GetTransform()->Position(); }

void Human::OnHit(DamageType damageType, HitEntity* owner, float damage, const Vector3& hitPos,
                  const Vector3& hitVector, float defenceReduction) {
    // The alarm below goes out whatever the base made of the hit, even when the body was already
    // dead or protected. A hit without an owner, such as drowning, raises none.
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    if (owner)
        GlobalComponent::EntityManager::Instance().OverallAlarm(owner, this, GetTransform()->Position(),
                                                                AlarmShoutRange);
}

void Human::Drowning(float, float mult) {
    if (Dead) return;
    // Scaled by the frame time, so with a call per frame the loss per second does not depend on
    // the frame rate. Going through OnHit lets the defence against Water count.
    OnHit(DamageType::Water, nullptr, DamagePerDrow * mult * engine::Time::DeltaTime(), Vector3::Zero(),
          Vector3::Zero(), 0);
}

void Human::OnCollisionEnter(const engine::Collision& collision) {
    // A body without a wake-up prefab takes no collision damage at all. The contact count must be
    // tested before GetContact(0) reads the first contact.
    if (!RagdollWakeUper.Get() || IsInWater || collision.ContactCount() == 0) return;
    const engine::ContactPoint contact = collision.GetContact(0);
    const Vector3 relative = collision.RelativeVelocity();
    // Only the speed along the contact normal counts: relative velocity (6, 0, 8) against normal
    // (1, 0, 0) gives 6, so a glancing touch stays weak.
    float strength = Vector3::Dot(relative, contact.normal);
    const engine::GameObject* other = collision.GetGameObject();
    if (other && other->Layer() == bigDynamicLayerNumber && !IsPlayer()) strength *= OnBigDynamicCollisionForceCounter;
    // A dot product above 0.2 means less than about 78 degrees between the facing and the relative
    // velocity.
    if (Vector3::Dot(GetTransform()->Forward(), relative.Normalized()) > 0.2f)
        strength *= OnBackCollisionRelativeForceCouter;
    // The sign depends on which way the normal points, so the threshold is compared with the size
    // alone.
    if (std::fabs(strength) < OnCollisionKnockingTreshold) return;
    HitEntity* driver = nullptr;
    // The driver becomes the owner of the hit, so the alarm and the kill go to that entity; any
    // other object leaves the owner null.
    if (other)
        if (auto* vehicle = other->GetComponent<Vehicle::VehicleStatus>()) driver = vehicle->GetVehicleDriver();
    // The normal may face either way: the impact's size is what hurts, never a heal.
    OnHit(DamageType::Collision, driver, std::fabs(strength) * CollisionDamage, contact.point,
          contact.normal.Normalized(), 0);
    OnCollisionSpecific(collision);
}

void Human::OnCollisionSpecific(const engine::Collision&) {
    // OnHit has run before this and may have killed the body, whose death already made the swap.
    if (!Dead && !rdCollInvul) ReplaceOnRagdoll(true, false);
}

void Human::Swim() {
    engine::Transform* t = GetTransform();
    const Vector3 p = t->Position();
    const Vector3 target(p.x, SensorWaterHeight() + SwimOffset, p.z);
    // Only the height changes. Each call closes a part of the gap to the surface plus SwimOffset:
    // a multiplier of 5 at 0.02 s per frame closes a tenth of it.
    t->SetPosition(Vector3::Lerp(p, target, SwimLerpMult * engine::Time::DeltaTime()));
    if (Weapons::WeaponController* w = weaponController.Get())
        if (!w->CurrentWeaponIsFists()) w->ActivateFists();
}

void Human::Footsteps() {
    // In the air there are no steps, but a swimmer off the ground still makes splashes.
    if (!SensorAboveGround() && !SensorInWater()) return;
    const AnimationController* controller = animController.Get();
    float pace = controller ? 2 * std::max(std::fabs(controller->GetForwardAmount()),
                                           std::fabs(controller->GetStrafeAmount()))
                            : 0;
    // Slow movement is cut to a quarter: an amount of 0.25 gives pace 0.5, then 0.125, and still
    // sounds, while 0.15 ends at 0.075 and is silent. An amount of 0.5 keeps its pace of 1.
    if (pace <= 0.6f) pace *= 0.25f;
    if (pace <= 0.1f) return;
    engine::AudioSource* source = AudioSource.Get();
    // Nothing to play without a source or clips.
    if (!source || footsteps.empty()) return;
    // Brings the index back into range in case the list has become shorter since the last call.
    footstepIndex %= int32_t(footsteps.size());
    // An idle source first gets a clip of its own; the later steps are played over it as one-shots
    // while it runs.
    if (!source->IsPlaying()) {
        const auto& clip = footsteps[size_t(footstepIndex)];
        if (!clip) return;
        source->SetClip(clip);
        source->Play();
        timeToClipEnd = clip->Length();
        return;
    }
    // The pace drives the timer: a clip of 0.5 s at pace 2 brings the next step after 0.25 s.
    timeToClipEnd -= pace * engine::Time::DeltaTime();
    if (timeToClipEnd > 0) return;
    footstepIndex = (footstepIndex + 1) % int32_t(footsteps.size());
    // Both indices advance on land and in water alike; the test for an empty list avoids a
    // remainder by zero.
    SplashIndex = SwimSplashes.empty() ? 0 : (SplashIndex + 1) % int32_t(SwimSplashes.size());
    // A one-shot does not replace the source's clip, so the interval follows the clip set above
    // and not the one played below.
    timeToClipEnd = source->Clip() ? source->Clip()->Length() : 0;
    const bool water = IsInWater;
    if (water && SwimSplashes.empty()) return;
    const auto& clip = water ? SwimSplashes[size_t(SplashIndex)] : footsteps[size_t(footstepIndex)];
    if (clip) source->PlayOneShot(clip);
}

void Human::OnDie() {
    // Once per life: the ragdoll's end reports the death again.
    if (deathReported) return;
    HitEntity::OnDie();
    PoolManager* pool = PoolManager::Existing();
    // A body that already lies under the pool is out of play: the base has recorded its death, but
    // it leaves no drop and no ragdoll.
    if (pool && GetTransform()->IsChildOf(pool->GetTransform())) return;
    DropPickup();
    OnDieSpecific();
}

void Human::OnDieSpecific() {
    // A body that dies while it lies as a ragdoll keeps that one.
    if (!currentRagdoll.Get()) ReplaceOnRagdoll(false, IsInWater);
    // Comes last, since the swap reads this object's model and position.
    if (PoolManager* pool = PoolManager::Existing()) pool->ReturnToPool(GetGameObject());
}

void Human::DropPickup() {
    PickUps::PickUpManager* pickups = PickUps::PickUpManager::Existing();
    if (!pickups) return;
    const engine::Transform* t = GetTransform();
    // A kind without a template throws; the death goes on without that drop.
    try {
        pickups->GenerateMoneyOnPoint(t->Position() - t->Forward(), 0);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
    // A block of its own, so a failed money drop does not cost the second drop.
    try {
        const PlayerManager* pm = PlayerManager::Instance();
        const HitEntity* player = pm ? pm->Player.Get() : nullptr;
        // A player low on health gets a health pack in place of ammunition, whatever weapon this
        // body held.
        if (player && player->Health.Current <= MinPlayerHealthToHealthPack)
            pickups->GenerateHealthPackOnPoint(t->Position() + t->Forward(),
                                              PickUps::HealthPackType(engine::Random::Range(0, 3)));
        else if (GetWeaponType() == WeaponArchetype::Ranged) {
            // The gun's own ammunition; its model number is no ammunition kind.
            const Weapons::WeaponController* w = weaponController.Get();
            const Weapons::Weapon* gun = w ? w->CurrentWeapon() : nullptr;
            if (gun && gun->AmmoType != Weapons::AmmoTypes::None)
                pickups->GenerateBulletsOnPoint(t->Position() + t->Forward(), gun->AmmoType);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

void Human::ReplaceOnRagdoll(bool canWakeUp, bool isDrowning) {
    // A transformer takes no fall it would get up from, and in car form it does not become a
    // ragdoll even at death.
    if (IsTransformer) {
        const Vehicle::Transformer* t = Transformer.Get();
        if (canWakeUp || (t && t->InCarForm())) return;
    }
    engine::GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, isDrowning);
}

void Human::ReplaceOnRagdoll(bool canWakeUp, const Vector3& forceVector, bool isDrowning) {
    if (IsTransformer && canWakeUp) return;
    engine::GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, isDrowning);
    // Null means the swap failed, and there is nothing to push.
    if (!ragdoll) return;
    engine::Transform* bone = ragdoll->GetTransform()->Find("hips");
    if (!bone) bone = ragdoll->GetTransform()->Find(kRagdollRootBone);
    // The impulse goes to this one bone; if it or its rigidbody is not found, the fall goes on
    // without the push.
    if (engine::Rigidbody* body = bone ? bone->GetGameObject()->GetComponent<engine::Rigidbody>() : nullptr)
        body->AddForce(forceVector, engine::ForceMode::Impulse);
}

// Does the swap for the other overloads. The order matters: choose the ragdoll, place it, work out
// the hit's speed, copy the pose, and only then switch this object off. The ragdoll parameter
// returns the one used, or null when none was found, in which case this object stays active.
void Human::ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& ragdoll, bool isDrowning) {
    ragdoll = nullptr;
    // Only a final fall asks for a ragdoll that suits the last damage type.
    if (!canWakeUp && !IsTransformer)
        if (const PlayerDieManager* die = PlayerDieManager::Instance())
            specificRagdoll = engine::Handle<engine::GameObject>(die->GetSpecificRagdoll(LastDamageType));
    engine::Transform* self = GetTransform();
    // A ragdoll already in use comes first, then a pooled copy of the specific one, then the one
    // PlayerManager holds.
    engine::GameObject* rd = currentRagdoll.Get();
    if (!rd && specificRagdoll.Get())
        if (PoolManager* pool = PoolManager::Existing()) rd = pool->GetFromPool(specificRagdoll.Get());
    if (!rd)
        if (PlayerManager* pm = PlayerManager::Instance()) rd = pm->PlayerRagdoll();
    if (!rd) {
        engine::Log::Error(GetGameObject()->Name() + " has no ragdoll to fall as");
        return;
    }
    currentRagdoll = engine::Handle<engine::GameObject>(rd);
    rd->GetTransform()->SetPositionAndRotation(self->Position(), self->Rotation());

    // Damage above the threshold adds no more speed: with threshold 50 and reduction 10, a hit of
    // 80 counts as 50 and gives 5 times LastHitVector. It must be set before CopyTransformRecurse,
    // which passes it on.
    velocityDamage = LastHitVector * (std::min(LastDamage, VelocityTreshold) / VelocityReduction);
    LastDamage = std::min(LastDamage, VelocityTreshold);

    // The pose is written while the ragdoll is off; one still active from an earlier fall thus
    // gets a fresh activation too.
    rd->SetActive(false);
    engine::GameObject* model = rootModel.Get() ? rootModel.Get() : GetGameObject();
    CopyTransformRecurse(model->GetTransform(), rd->GetTransform());
    rd->SetActive(true);
    // Activation brings bodies back at rest: the hit's speed goes on now.
    for (engine::Rigidbody* body : rd->GetComponentsInChildren<engine::Rigidbody>()) body->SetVelocity(velocityDamage);
    // Joins the body's own parent; true keeps the world pose just copied.
    rd->GetTransform()->SetParent(self->Parent(), true);
    ragdoll = rd;
    GetGameObject()->SetActive(false);
    // Clears the old motion, so the body does not carry it on when it is switched on again.
    if (engine::Rigidbody* body = MainRigidbody()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    if (AnimationController* controller = animController.Get()) controller->Reset();

    if (isDrowning) {
        // Added to this ragdoll for this fall; ClearCurrentRagdoll destroys it, so that a reused
        // ragdoll does not drown again.
        auto* drowning = rd->AddComponent<NPC::RagdollDrowning>();
        drowning->Init(rd->GetTransform()->Find(kRagdollRootBone), SensorWaterHeight());
        ragdollDrowning = engine::Handle<NPC::RagdollDrowning>(drowning);
    }
    if (IsPlayer()) PlayerRagdollCamera(rd, canWakeUp);

    if (canWakeUp && RagdollWakeUper.Get()) {
        // A ragdoll used before may still carry its wake-up component, so that one is reused
        // before the pool is asked.
        NPC::RagdollWakeUper* wake = rd->GetComponentInChildren<NPC::RagdollWakeUper>(true);
        if (!wake)
            if (PoolManager* pool = PoolManager::Existing())
                wake = pool->GetFromPool<NPC::RagdollWakeUper>(RagdollWakeUper.Get());
        engine::Transform* spine = GetHipsTransform(rd);
        if (wake && spine) {
            wake->GetTransform()->SetParent(spine, false);
            // Parented without keeping its world pose and set to zero, it sits right at the hips.
            wake->GetTransform()->SetLocalPosition(Vector3::Zero());
            // Hands over health, defence and faction as they are now, after the hit that caused
            // the fall.
            wake->Init(GetGameObject(), Health.Max, Health.Current, Defence, Faction);
        } else {
            engine::Log::Error(GetGameObject()->Name() + ": the ragdoll gets no wake-up component");
        }
    } else if (!canWakeUp && DestroyTime > 0) {
        // A point in game time, not a countdown: a fall at 100 s with DestroyTime 10 gives 110. A
        // DestroyTime of 0 or less leaves the old value.
        DestroyRagdollTime = engine::Time::GetTime() + DestroyTime;
    }
}

void Human::PlayerRagdollCamera(engine::GameObject* ragdoll, bool canWakeUp) {
    using Camera::CameraManager;
    if (CameraManager* camera = CameraManager::Instance()) {
        camera->SetCameraTarget(GetHipsTransform(ragdoll));
        // A fall that can end keeps the camera mode and changes only its settings; a final one
        // switches to the mode for death.
        if (canWakeUp) {
            if (Camera::CameraMode* mode = camera->GetCurrentCameraMode()) mode->SetCameraConfigMode("Ragdoll");
        } else {
            camera->SetMode(Camera::Type::Dead, false);
        }
    }
    ShowCustomShadow(false);
}

// Prefers the child that holds the drawn parts and falls back to the whole object. The answer is
// cached until ResetProjectorShadow drops it.
engine::GameObject* Human::ShadowTarget() {
    if (!shadowTargetObj.Get()) {
        engine::Transform* drawn = GetTransform()->Find(kDrawnPartsName);
        shadowTargetObj = engine::Handle<engine::GameObject>(drawn ? drawn->GetGameObject() : GetGameObject());
    }
    return shadowTargetObj.Get();
}

void Human::ShowCustomShadow(bool show) {
    // Remembered because Awake takes the original mode only while the shadow is shown; otherwise
    // it would store Off as the mode to restore.
    shadowShown = show;
    const engine::ShadowCastingMode mode = show ? custShaowMask : engine::ShadowCastingMode::Off;
    for (engine::RendererComponent* r : ShadowTarget()->GetComponentsInChildren<engine::RendererComponent>(true))
        r->SetShadowCasting(mode);
}

void Human::ResetProjectorShadow() {
    if (!ProjectorShadow) return;
    // Dropped so that the drawn parts are searched for again, and the present state is then
    // applied to the renderers found now.
    shadowTargetObj.Reset();
    ShowCustomShadow(shadowShown);
}

void Human::CopyTransformRecurse(engine::Transform* source, engine::Transform* ragdoll) {
    NPC::CopyPoseRecurse(source, ragdoll, LayerNumber, velocityDamage);
}

void Human::ClearCurrentRagdoll() {
    engine::GameObject* rd = currentRagdoll.Get();
    if (!rd) return;
    // A filled specificRagdoll does not prove where rd came from: a final fall can set it while an
    // earlier ragdoll stays in use. So the pool is asked for the prefab, and anything else is only
    // switched off.
    if (specificRagdoll.Get() && PoolManager::Existing() && PoolManager::Existing()->PrefabOf(rd) == specificRagdoll.Get()) {
        PoolManager::Existing()->ReturnToPool(rd);
        specificRagdoll.Reset();
    } else {
        rd->SetActive(false);
    }
    if (NPC::RagdollDrowning* drowning = ragdollDrowning.Get()) engine::Destroy(drowning);
    ragdollDrowning.Reset();
    currentRagdoll.Reset();
}

void Human::Aim(bool aim) {
    Weapons::WeaponController* w = weaponController.Get();
    if (!w) return;
    if (aim) w->Aim(true);
    else w->Hold();
}

void Human::Attack() {
    if (Weapons::WeaponController* w = weaponController.Get()) w->Attack();
}

void Human::Attack(HitEntity* target) {
    if (Weapons::WeaponController* w = weaponController.Get()) w->Attack(target);
}

void Human::Attack(const Vector3& direction) {
    if (Weapons::WeaponController* w = weaponController.Get()) w->Attack(direction);
}

WeaponArchetype Human::GetWeaponType() const {
    const Weapons::WeaponController* w = weaponController.Get();
    // A body without a weapon controller counts as a melee fighter, so DropPickup leaves no
    // ammunition for it.
    return w ? w->CurrentArchetype() : WeaponArchetype::Melee;
}

Weapons::RangedWeaponType Human::GetRangedWeaponType() const {
    const Weapons::WeaponController* w = weaponController.Get();
    return w ? w->CurrentRangedWeaponType() : Weapons::RangedWeaponType::None;
}

void Human::ChangeTypeOfWeapon(WeaponArchetype archetype) {
    if (Weapons::WeaponController* w = weaponController.Get()) w->ActivateWeaponByType(archetype);
}

bool Human::CheckWeaponAmmoExist() const {
    const Weapons::WeaponController* w = weaponController.Get();
    // Only a ranged weapon can run out; a melee weapon or a missing controller answers true.
    return !w || w->CurrentArchetype() != WeaponArchetype::Ranged || w->CurrentWeaponHasAmmo();
}

void Human::CheckReloadOnWakeUp() {
    if (Weapons::WeaponController* w = weaponController.Get()) w->CheckReloadOnWakeUp();
}

// Returns a reference to a member that the next call rewrites, so a caller that needs the old
// state must copy it.
const Weapons::AttackState& Human::UpdateAttackState(bool attack) {
    using namespace Weapons;
    attackState = AttackState{};
    const WeaponController* w = weaponController.Get();
    const bool ranged = w && w->HasCurrentWeapon() && w->CurrentArchetype() == WeaponArchetype::Ranged;
    // Filled in even when no attack is wanted, so the caller knows which gun is held.
    if (ranged) attackState.RangedWeaponType = w->CurrentRangedWeaponType();
    if (!attack || !w) return attackState;
    if (ranged) {
        attackState.Aim = true;
        attackState.RangedAttackState = w->CurrentRangedAttackState();
        // In any state other than Shoot the body goes on aiming but does not fire.
        attackState.CanAttack = attackState.RangedAttackState == RangedAttackState::Shoot;
        return attackState;
    }
    attackState.MeleeWeaponType = w->CurrentMeleeType();
    // Between two blows the body keeps its aim while CanAttack stays false.
    if (w->CurrentWeaponOnCooldown()) {
        attackState.MeleeAttackState = MeleeAttackState::Idle;
        attackState.Aim = true;
        return attackState;
    }
    attackState.MeleeAttackState = w->CurrentMeleeAttackState();
    const bool strike = attackState.MeleeAttackState != MeleeAttackState::None &&
                        attackState.MeleeAttackState != MeleeAttackState::Idle;
    // Past the cooldown, None and Idle give neither aim nor blow; every other state gives both.
    attackState.CanAttack = attackState.Aim = strike;
    return attackState;
}

}  // namespace Game::Character

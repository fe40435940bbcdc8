/*
 * Steers a crosshair toward a target and resolves shots into one shared record. Start sets the
 * rest position and schedules SlowUpdate, which picks the target with a ray through that rest
 * point; UpdateCrosshair projects the target to the screen, and Update eases the image toward that
 * place. ShootFromCamera aims through the image's present position, so the steering bends the
 * shots as well. The Shoot methods end in CastWithRay, which overwrites castResult and returns a
 * reference to it: a caller that needs a result beyond the next cast must copy it.
 */
#include "game/player/TargetManager.h"

#include "engine/object/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Log.h"
#include "game/camera/CameraManager.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameManager.h"
#include "game/npc/FactionsManager.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::Character {

using engine::Vector3;

namespace {
constexpr auto kNoTriggers = engine::QueryTriggerInteraction::Ignore;
}  // namespace

GlobalComponent::SceneSlot<TargetManager> TargetManager::instance{"TargetManager"};

TargetManager* TargetManager::Instance() { return instance.Get(); }

void TargetManager::Awake() {
    instance.Claim(this);
    // Static, so CharacterLayerNumber() answers without an instance. Until this has run it is -1,
    // and CastWithRay skips its probe for a person inside a car.
    chatacterLayerNumber = engine::LayerMask::NameToLayer("Character");
}

void TargetManager::OnDestroy() { instance.Release(this); }

void TargetManager::Start() {
    if (const PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance())
        player = interactions->Player;
    castResult = CastResult{};
    // A camera that is already set wins; the manager's is only the fallback. With neither,
    // SlowUpdate finds no target and FarClip answers 1000.
    if (!Camera.Get())
        if (const auto* manager = Game::Character::Camera::CameraManager::Instance())
            Camera = engine::Handle<engine::Camera>(manager->NexilCamera());
    if (!CrosshairImage.Get()) engine::Log::Warning("Crosshair Image is not set!");
    if (CrosshairImage.Get() && CrosshairStart.Get()) {
        // Both points begin at rest, so the first Lerp in Update has no distance to cover and the
        // crosshair does not slide in at the start.
        crosshairImagePosition = ropeAimPosition = CrosshairStartPosition();
        InvokeRepeating(&TargetManager::SlowUpdate, 0, aimingUpdateRate);
        LoadAutoAim();
    } else {
        // Without its image or rest point the crosshair cannot steer anything.
        UseAutoAim = false;
    }
}

float TargetManager::FarClip() const {
    const engine::Camera* cam = Camera.Get();
    return cam ? cam->FarClipPlane() : 1000.0f;
}

Vector3 TargetManager::CrosshairStartPosition() const {
    const engine::RectTransform* start = CrosshairStart.Get();
    return start ? start->GetTransform()->Position() : Vector3::Zero();
}

// While auto-aim steers, this is the eased point that Update last wrote, not the rest point.
Vector3 TargetManager::CurrCrosshairPosition() const {
    const engine::Image* image = CrosshairImage.Get();
    return image ? image->GetTransform()->Position() : CrosshairStartPosition();
}

// Goes through the rest point, so unlike ShootFromCamera this ray is not bent by auto-aim.
engine::Ray TargetManager::GetCameraScreenPointToRay() const {
    const engine::Camera* cam = Camera.Get();
    return cam ? cam->ScreenPointToRay(CrosshairStartPosition()) : engine::Ray();
}

Vector3 TargetManager::TargetLocalOffset() const {
    const engine::Transform* t = AutoAimTarget.Get();
    if (!t) return Vector3::Zero();
    return t->Right() * autoAimOffset.x + t->Up() * autoAimOffset.y + t->Forward() * autoAimOffset.z;
}

void TargetManager::SlowUpdate() {
    // Cleared first, so each early return below means "no target". A target that dies or leaves
    // the ray is therefore dropped at the next probe, not at once.
    AutoAimTarget = {};
    const engine::Camera* cam = Camera.Get();
    if (!Enabled() || !cam) return;
    engine::RaycastHit hit;
    // Cast from the rest point and not from the steered image; otherwise the crosshair, once
    // pulled onto a target, would itself decide which target is found next.
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(CrosshairStartPosition()), hit, cam->FarClipPlane(),
                                  AimingLayerMask, kNoTriggers))
        return;
    const engine::Collider* c = hit.collider.Get();
    if (!c) return;
    const HitEntity* entity = c->GetGameObject()->GetComponent<HitEntity>();
    if (!entity || entity->Dead) return;
    AutoAimTarget = engine::Handle<engine::Transform>(c->GetGameObject()->GetTransform());
    autoAimOffset = entity->NpcShootVectorOffset;
}

void TargetManager::Update() {
    // The goal is still the one of the previous frame, since UpdateCrosshair runs last. The step
    // is a share of the remaining gap: at speed 1 and a 0.02 s frame, a gap of 100 pixels shrinks
    // by 2.
    ropeAimPosition = Vector3::Lerp(ropeAimPosition, crosshairImagePosition,
                                    autoAimPositioningSpeed * engine::Time::DeltaTime());
    engine::Image* image = CrosshairImage.Get();
    if (!image) return;
    // With auto-aim off the image is not moved at all; ChangeAutoAim has put it back at the rest
    // point.
    if (UseAutoAim) image->GetTransform()->SetPosition(ropeAimPosition);
    UpdateCrosshair();
}

void TargetManager::UpdateCrosshair() {
    // Not checked for null, because Update has done so just before the call; a new caller must do
    // the same.
    engine::Image* image = CrosshairImage.Get();
    // Returning here leaves crosshairImagePosition as it was, so the rope point goes on easing
    // toward the last goal while the image is hidden.
    if (HideCrosshair) {
        if (image->Enabled()) image->SetEnabled(false);
        return;
    }
    if (!image->Enabled()) image->SetEnabled(true);
    const engine::Transform* target = AutoAimTarget.Get();
    const engine::Camera* cam = Camera.Get();
    // UseAutoAim is not asked here: even with it off, the goal follows the target, and through it
    // RopeAimPosition() does too.
    if (target && cam) {
        if (MoveCrosshair) {
            crosshairImagePosition = cam->WorldToScreenPoint(target->Position() + TargetLocalOffset());
            // A screen point: the depth the projection returns is no position of the overlay.
            crosshairImagePosition.z = 0;
        } else {
            crosshairImagePosition = CrosshairStartPosition();
        }
        // Red needs UseAutoAim as well, so the colour marks only a target that the image is really
        // steered to.
        image->SetColor(ColorCrosshair && UseAutoAim ? engine::Color::Red() : CrosshairColor);
    } else {
        crosshairImagePosition = CrosshairStartPosition();
        image->SetColor(CrosshairColor);
    }
}

// Applies only while ToExamineVersion is set, to objects below the traffic manager's transform
// that are not tagged as the player. CastWithRay still reports such an entity but leaves the type
// at Default.
bool TargetManager::Protected(const engine::GameObject& hit) {
    const GlobalComponent::GameManager* game = GlobalComponent::GameManager::Instance();
    if (!game || !game->ToExamineVersion || hit.CompareTag("Player")) return false;
    const GlobalComponent::TrafficManager* traffic = GlobalComponent::TrafficManager::Existing();
    return traffic && hit.GetTransform()->IsChildOf(traffic->GetTransform());
}

// Writes a complete miss first and then upgrades it: None for no hit, Default for a surface or an
// entity that must not count, Enemy for the rest. Each early return thus leaves a record that is
// valid as it stands, with nothing left over from the previous cast.
CastResult& TargetManager::CastWithRay(HitEntity* owner, const engine::Ray& ray, float maxDistance) {
    if (maxDistance <= 0) maxDistance = FarClip();
    CastResult& r = castResult;
    r.TargetObject = {};
    r.HitEntity = {};
    r.TargetType = TargetType::None;
    r.HitVector = ray.direction;
    r.RayLength = maxDistance;
    // A miss ends at full range, so there is always an end point: origin (0, 1, 0), direction (0,
    // 0, 1) and distance 50 give (0, 1, 50).
    r.HitPosition = ray.origin + ray.direction * maxDistance;

    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, maxDistance, ShootingLayerMask, kNoTriggers)) return r;
    const engine::Collider* c = hit.collider.Get();
    if (!c) return r;
    engine::GameObject* go = c->GetGameObject();
    r.TargetObject = engine::Handle<engine::GameObject>(go);
    r.TargetType = TargetType::Default;
    r.HitPosition = hit.point;
    r.RayLength = Vector3::Distance(ray.origin, hit.point);

    HitEntity* entity = go->GetComponent<HitEntity>();
    // A shooter never hits itself; a shot without an owner has no self to skip.
    if (owner && entity == owner) return r;
    const bool isProtected = Protected(*go);
    // Set before the checks below, so a dead, protected or friendly entity is still named, but as
    // Default. Readers must therefore test TargetType and not this handle alone. A self hit has
    // returned above with the handle empty.
    r.HitEntity = engine::Handle<HitEntity>(entity);
    if (!entity || entity->Dead) return r;
    if (isProtected) return r;
    if (owner) {
        GlobalComponent::FactionsManager* factions = GlobalComponent::FactionsManager::Existing();
        // Only Friendly spares the entity; every other relation, a shot without an owner and a
        // missing factions manager all lead on to Enemy.
        if (factions && factions->GetRelations(owner->Faction, entity->Faction) == GlobalComponent::Relations::Friendly)
            return r;
    }
    r.TargetType = TargetType::Enemy;

    // The person inside a car is hit instead of the car when within reach behind its skin.
    if (dynamic_cast<Vehicle::VehicleStatus*>(entity) && chatacterLayerNumber >= 0) {
        // Starts at the point hit on the car and goes on in the same direction. The mask holds one
        // layer, for example number 8 gives 256; the test for a negative number above keeps the
        // shift defined.
        engine::RaycastHit inner;
        if (engine::Physics::Raycast(hit.point, ray.direction, inner, VehiclePierceRange, 1 << chatacterLayerNumber,
                                     kNoTriggers))
            if (const engine::Collider* ic = inner.collider.Get())
                if (HitEntity* person = ic->GetGameObject()->GetComponent<HitEntity>()) {
                    // Only the point and the entity pass to the person; TargetObject and RayLength
                    // still describe the hit on the car.
                    r.HitPosition = inner.point;
                    r.HitEntity = engine::Handle<HitEntity>(person);
                }
    }
    return r;
}

CastResult& TargetManager::ShootFromCamera(HitEntity* owner, const Vector3& scatterVector,
                                           Weapons::RangedWeapon* customWeapon) {
    Vector3 discarded;
    // No weapon gives 0, which the longer overload turns into the far clip distance.
    const float range = customWeapon ? customWeapon->AttackDistance : 0;
    return ShootFromCamera(owner, scatterVector, discarded, range, customWeapon, false);
}

CastResult& TargetManager::ShootFromCamera(HitEntity* owner, const Vector3& scatterVector, Vector3& shotDirVector,
                                           float maxShotDistance, Weapons::RangedWeapon* customWeapon,
                                           bool humanoidShoot) {
    if (maxShotDistance <= 0) maxShotDistance = FarClip();
    Weapons::RangedWeapon* weapon = customWeapon;
    if (!weapon)
        if (const HitEntity* p = player.Get())
            if (const auto* wc = p->GetComponent<Weapons::WeaponController>())
                weapon = dynamic_cast<Weapons::RangedWeapon*>(wc->CurrentWeapon());

    const engine::Camera* cam = Camera.Get();
    if (!cam) {
        engine::Log::Error("TargetManager: no camera to shoot from");
        shotDirVector = Vector3::Zero();
        return CastWithRay(owner, engine::Ray(Vector3::Zero(), Vector3::Forward()), 0);
    }
    const float far = cam->FarClipPlane();
    engine::Ray cameraRay = cam->ScreenPointToRay(CurrCrosshairPosition());
    engine::RaycastHit hit;
    // Sought up to the far clip distance, not maxShotDistance, because it only sets where the
    // muzzle points; the range limits the final cast. A miss takes the far end of the ray, so the
    // muzzle still has a point to aim at.
    const Vector3 aimPoint = engine::Physics::Raycast(cameraRay, hit, far, ShootingLayerMask, kNoTriggers)
                                 ? hit.point
                                 : cameraRay.origin + cameraRay.direction * far;

    // Without a gun there is no muzzle: the shot leaves along the camera ray.
    const engine::Transform* muzzle = weapon ? weapon->Muzzle.Get() : nullptr;
    engine::Ray muzzleRay = cameraRay;
    if (muzzle) {
        Vector3 from = muzzle->Position();
        const engine::Transform* ownerT = owner ? owner->GetTransform() : nullptr;
        if (humanoidShoot && ownerT) {
            const Vector3 local = ownerT->InverseTransformPoint(from);
            // Keeps only the muzzle's sideways offset and takes the height from the hold position:
            // with the default (0, 1, 0), a local muzzle at (0.3, 1.6, 0.8) becomes (0.3, 1, 0).
            // The pose of the weapon then no longer shifts the start of the shot.
            from = ownerT->TransformPoint(Vector3(local.x, HumanoidWeaponHoldPosition.y, 0));
        }
        muzzleRay = engine::Ray(from, aimPoint - from);
        // A negative dot product means the aim point lies behind the muzzle, as when the camera
        // ray strikes something between camera and gun. The camera's forward direction then keeps
        // the tracer from flying backwards.
        if (!weapon->IgnoreMuzzleDirection && Vector3::Dot(muzzleRay.direction, muzzle->Forward()) < 0)
            muzzleRay.direction = cam->GetTransform()->Forward();
    }
    // Both rays get the same scatter, and only after the aim point is fixed, so the tracer and the
    // hit test stray together.
    muzzleRay.SetDirection(muzzleRay.direction + scatterVector);
    cameraRay.SetDirection(cameraRay.direction + scatterVector);
    shotDirVector = muzzleRay.direction;
    return CastWithRay(owner, cameraRay, maxShotDistance);
}

CastResult& TargetManager::ShootAt(HitEntity* owner, const Vector3& direction, float maxShootDistance) {
    // The hold position is added in world axes, so turning the owner does not move it: the default
    // starts the ray one unit above the owner. Without an owner it counts from the world origin.
    const Vector3 from = (owner ? owner->GetTransform()->Position() : Vector3::Zero()) + HumanoidWeaponHoldPosition;
    return CastWithRay(owner, engine::Ray(from, direction), maxShootDistance);
}

CastResult& TargetManager::ShootFromAt(HitEntity* owner, const Vector3& fromPos, const Vector3& direction,
                                       float maxShootDistance) {
    return CastWithRay(owner, engine::Ray(fromPos, direction), maxShootDistance);
}

void TargetManager::ChangeAutoAim() {
    UseAutoAim = !UseAutoAim;
    // Silently: the toggle's own change event is what calls this.
    if (engine::Toggle* toggle = AutoAimToggle.Get()) toggle->SetIsOnWithoutNotify(UseAutoAim);
    // Needed when switching off: Update then stops moving the image, which would otherwise stay at
    // its last steered place and keep bending the shots.
    if (engine::Image* image = CrosshairImage.Get()) image->GetTransform()->SetPosition(CrosshairStartPosition());
    SaveAutoAim();
}

void TargetManager::SaveAutoAim() const { GlobalComponent::BaseProfile::StoreValue<bool>(UseAutoAim, AutoAimKey); }

void TargetManager::LoadAutoAim() {
    // The stored choice replaces the value set in the scene; true is the default handed over for a
    // profile without one.
    UseAutoAim = GlobalComponent::BaseProfile::ResolveValue<bool>(AutoAimKey, true);
    if (engine::Toggle* toggle = AutoAimToggle.Get()) toggle->SetIsOnWithoutNotify(UseAutoAim);
}

}  // namespace Game::Character

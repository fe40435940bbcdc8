#include "game/vehicles/VehicleStatus.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/math/Random.h"
#include "engine/object/Objects.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Explosion.h"
#include "game/core/EntityManager.h"
#include "game/core/PointSoundManager.h"
#include "game/camera/IgnoreCollision.h"
#include "game/core/PoolManager.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/FactionsManager.h"
#include "game/player/HitEffects.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DestroyedCar.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleController.h"

namespace Game::Vehicle {

DrivableVehicle* VehicleStatus::RootVehicle() const {
    if (DrivableVehicle* root = rootDrivableVehicle.Get()) return root;
    return GetComponentInParent<DrivableVehicle>();
}

namespace {

using GlobalComponent::PoolManager;

Character::PlayerInteractionsManager* Interactions() { return Character::PlayerInteractionsManager::Instance(); }

bool IsPlayer(const Character::HitEntity* entity) { return dynamic_cast<const Character::Player*>(entity) != nullptr; }

bool PlayerIsTransformer() {
    const auto* interactions = Interactions();
    const Character::Player* player = interactions ? interactions->GetPlayer() : nullptr;
    return player && player->IsTransformer;
}

}  // namespace

void VehicleStatus::OnEnable() {
    if (!rootObject.Get()) {
        if (!rootDrivableVehicle.Get()) rootDrivableVehicle = GetComponentInParent<DrivableVehicle>();
        if (DrivableVehicle* root = rootDrivableVehicle.Get()) rootObject = root->GetGameObject();
    }
    if (auto* pool = PoolManager::Existing(); pool && rootObject.Get())
        pool->AddBeforeReturnEvent(rootObject.Get(),
                                   GlobalComponent::PoolEventProcessor::PoolEvent(this, &VehicleStatus::ReviveOnReturn));
}

void VehicleStatus::ReviveOnReturn(engine::GameObject*) {
    Dead = false;
    burned = false;
    // A vehicle made unhurt for its last driver goes back to traffic as any other.
    Immortal = false;
    Health.Setup();
    GlobalComponent::EntityManager::Instance().Register(this);
    UpdateSmokeState();
}

bool VehicleStatus::IsPlayerVehicle() const {
    const auto* interactions = Interactions();
    if (!interactions || !interactions->inVehicle) return false;
    const DrivableVehicle* root = RootVehicle();
    return root && interactions->LastDrivableVehicle.Get() == root;
}

void VehicleStatus::Start() { Initialization(false); }

float VehicleStatus::HealthProcent() const {
    if (!(Health.Max > 0)) return 0;
    // One decimal, a midpoint to the even digit.
    return std::nearbyint(Health.Current * 10 / Health.Max) / 10;
}

Character::HitEntity* VehicleStatus::GetVehicleDriver() const {
    const DrivableVehicle* root = RootVehicle();
    return root ? root->CurrentDriver.Get() : nullptr;
}

void VehicleStatus::Initialization(bool setUpHealth) {
    HitEntity::Initialization(setUpHealth);
    if (setUpHealth) {
        Health.Current = Health.Max;
        UpdateSmokeState();
    }
    Dead = false;
    if (!MainCollider.Get()) MainCollider = GetComponent<engine::Collider>();
}

void VehicleStatus::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                          const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction) {
    const bool playerVehicle = IsPlayerVehicle();
    if (playerVehicle) {
        const bool transformer = PlayerIsTransformer();
        if (!transformer && Health.Max > 0) {
            const float after = std::max(0.1f, std::nearbyint((Health.Current - damage) * 10 / Health.Max) / 10);
            // Near destruction the player's vehicle stops taking damage until he leaves it.
            if (CalculateSmokeState(after) == SmokeState::Critical) Immortal = true;
        }
        HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
        if (transformer) return;
        UpdateSmokeState();
        if (currentSmokeState == SmokeState::Critical && canIgniteCar) IgniteCar();
        return;
    }
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    UpdateSmokeState();
    if (currentSmokeState == SmokeState::Critical && canIgniteCar) IgniteCar();
    if (IsPlayer(owner)) WorsenRelations();
}

void VehicleStatus::WorsenRelations() {
    const DrivableVehicle* root = RootVehicle();
    NPC::DriverStatus* driver = root ? root->CurrentDriver.Get() : nullptr;
    // The player's own seat is no one he attacks.
    if (!driver || driver->IsPlayer()) return;
    if (auto* factions = GlobalComponent::FactionsManager::Existing()) factions->PlayerAttackHuman(driver);
}

VehicleStatus::SmokeState VehicleStatus::CalculateSmokeState(float currentHpProcent) const {
    for (const auto& [threshold, state] : SmokeRates)
        if (threshold < currentHpProcent) return state;
    return currentSmokeState;
}

engine::GameObject* VehicleStatus::GetCurrentSmoke(SmokeState state) const {
    for (const Smoke& smoke : CarSmokes)
        if (smoke.SmokeState == state) return smoke.SmokeParticle.Get();
    return nullptr;
}

void VehicleStatus::ReleaseSmoke() {
    engine::GameObject* smoke = currentSmoke.Get();
    currentSmoke.Reset();
    if (smoke)
        if (auto* pool = PoolManager::Existing()) pool->ReturnToPool(smoke);
    for (const auto& handle : currentSmokeParticleSystems)
        if (engine::ParticleSystem* system = handle.Get()) system->Stop();
    currentSmokeParticleSystems.clear();
}

void VehicleStatus::UpdateSmokeState() {
    engine::GameObject* point = SmokePoint.Get();
    if (!point) return;
    const SmokeState next = CalculateSmokeState(HealthProcent());
    if (next == currentSmokeState) return;
    currentSmokeState = next;
    ReleaseSmoke();
    engine::GameObject* effect = GetCurrentSmoke(next);
    auto* pool = PoolManager::Existing();
    if (!effect || !pool) return;
    engine::GameObject* copy = pool->GetFromPool(effect);
    if (!copy) return;
    engine::Transform* t = copy->GetTransform();
    t->SetParent(point->GetTransform(), false);
    t->SetLocalPosition(engine::Vector3::Zero());
    t->SetLocalRotation(engine::Quaternion::Identity());
    currentSmoke = copy;
    for (engine::ParticleSystem* system : copy->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        currentSmokeParticleSystems.emplace_back(system);
        system->Play();
    }
}

void VehicleStatus::IgniteCar() {
    if (!GetGameObject()->ActiveInHierarchy() || burned) return;
    burned = true;
    if (IsPlayerVehicle())
        if (const DrivableVehicle* root = RootVehicle())
            if (auto* controller = root->GetComponentInChildren<VehicleController>()) controller->DisableEngine();
    StartRoutine(CarBurned());
}

engine::Routine VehicleStatus::CarBurned() {
    // Ends with the vehicle's return to the pool; a dead vehicle burns no further.
    while (!Dead) {
        engine::Transform* t = GetTransform();
        OnHit(Character::DamageType::Bullet, nullptr, BurnDamage, t->Position(), t->Up(), 0);
        co_await engine::WaitForSeconds{BurnPeriod};
    }
}

void VehicleStatus::Repair(float amount) {
    Health.Change(amount);
    UpdateSmokeState();
    if (!burned) return;
    if (const DrivableVehicle* root = RootVehicle())
        if (auto* controller = root->GetComponentInChildren<VehicleController>()) controller->EnableEngine();
    StopAllRoutines();
    burned = false;
}

void VehicleStatus::SpecifficEffect(const engine::Vector3& hitPos) {
    if (Character::Extras::SparksHitEffect* sparks = Character::Extras::SparksHitEffect::Instance()) sparks->Emit(hitPos);
}

void VehicleStatus::OnDie() {
    // The robot's car form handles its own death.
    if (PlayerIsTransformer() && IsPlayerVehicle()) return;
    OnDieAction(false);
}

void VehicleStatus::OnDieAction(bool notDie) {
    if (notDie) return;
    DrivableVehicle* root = RootVehicle();
    if (NPC::DriverStatus* driver = root ? root->CurrentDriver.Get() : nullptr) {
        driver->LastHitOwner = LastHitOwner;
        if (IsPlayer(LastHitOwner.Get()))
            if (auto* factions = GlobalComponent::FactionsManager::Existing()) factions->CommitedACrime();
        driver->Die(LastHitOwner.Get());
    }
    HitEntity::OnDie();
    engine::GameObject* wreckTemplate = DestroyReplace.Get();
    engine::GameObject* blastTemplate = Explosion.Get();
    auto* pool = PoolManager::Existing();
    // Without both templates the dead vehicle stays where it is.
    if (!wreckTemplate || !blastTemplate || !pool || !root) return;

    const engine::Transform* vt = root->GetTransform();
    const engine::Vector3 at = vt->Position();
    engine::GameObject* wreck = pool->GetFromPool(wreckTemplate, at + DestroyOffset, vt->Rotation());
    if (wreck) {
        if (auto* body = wreck->GetComponent<engine::Rigidbody>()) {
            body->AddForce(engine::Vector3::Up() * DeadVelocity);
            body->AddForce(LastHitVector * LastDamage);
            body->AddTorque(engine::Random::Range(-DeadVelocity, DeadVelocity),
                            engine::Random::Range(-DeadVelocity, DeadVelocity),
                            engine::Random::Range(-DeadVelocity, DeadVelocity));
        }
        destroyedObject = wreck;
        if (auto* destroyed = wreck->GetComponent<DestroyedCar>()) {
            destroyed->Init();
            destroyed->DeInitWithDelay(ReplacementDestroyTime);
        } else {
            pool->ReturnToPoolWithDelay(wreck, ReplacementDestroyTime);
        }
    }
    if (auto* sounds = GlobalComponent::PointSoundManager::Instance())
        sounds->PlaySoundAtPoint(at, GlobalComponent::TypeOfSound::Explosion);
    engine::GameObject* blastCopy = pool->GetFromPool(blastTemplate, at, engine::Quaternion::Identity());
    if (auto* blast = blastCopy ? blastCopy->GetComponent<Effects::Explosion>() : nullptr) {
        engine::GameObject* const ignore[2] = {GetGameObject(), wreck};
        blast->Init(LastHitOwner.Get(), std::span<engine::GameObject* const>(ignore, wreck ? 2 : 1));
    } else {
        engine::Log::Errorf("{}: the explosion template has no Explosion", blastTemplate->Name());
    }
    DeInitOnExplosion();
}

void VehicleStatus::DeInitOnExplosion() {
    DrivableVehicle* root = RootVehicle();
    if (!root) return;
    root->GetOut();
    root->DeInit();
    auto* pool = PoolManager::Existing();
    if (auto* data = root->GetComponentInChildren<CarSpecific>(); data && pool) pool->ReturnToPool(data);
    ReleaseSmoke();
    if (auto* player = root->GetComponentInChildren<Character::Player>()) {
        engine::Transform* pt = player->GetTransform();
        const engine::Vector3 left = -root->GetTransform()->Right();
        pt->SetParent(nullptr, true);
        pt->SetPosition(pt->Position() + left);
        player->Die();
        // A player whom the death spares (god mode) has no ragdoll to push.
        if (!player->IsTransformer)
            if (engine::GameObject* ragdoll = player->GetCurrentRagdoll())
                for (engine::Rigidbody* body : ragdoll->GetComponentsInChildren<engine::Rigidbody>())
                    body->AddForce(left * CorpseVelocityPower);
        if (auto* interactions = Interactions()) interactions->ResetGetInOutButtons();
    }
    if (pool) pool->ReturnToPool(root);
}

void VehicleStatus::SetCameraIgnoreCollision() {
    RemoveCameraIgnoreCollision();
    ignoreCollisionsInstance.emplace_back(GetGameObject()->AddComponent<Character::Camera::IgnoreCollision>());
    for (const auto& handle : AdditionalColliders)
        if (const engine::Collider* collider = handle.Get())
            ignoreCollisionsInstance.emplace_back(
                collider->GetGameObject()->AddComponent<Character::Camera::IgnoreCollision>());
    const DrivableVehicle* root = RootVehicle();
    if (auto* pool = GlobalComponent::PoolManager::Existing(); pool && root)
        pool->AddBeforeReturnEvent(root->GetGameObject(),
                                   GlobalComponent::PoolEventProcessor::PoolEvent(
                                       this, &VehicleStatus::RemoveCameraIgnoreOnReturn));
}

void VehicleStatus::RemoveCameraIgnoreCollision() {
    for (const auto& marker : ignoreCollisionsInstance) engine::Destroy(marker);
    ignoreCollisionsInstance.clear();
}

void VehicleStatus::RemoveCameraIgnoreOnReturn(engine::GameObject*) { RemoveCameraIgnoreCollision(); }

}  // namespace Game::Vehicle

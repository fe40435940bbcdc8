/*
 * Turns hits, collisions and sudden speed into damage, alarms and knock-down reactions for an NPC,
 * and handles its death. A hard enough collision becomes an ordinary OnHit, which alerts the
 * surroundings before the base class applies the damage. Alarms that reach this NPC are passed on
 * to its BaseNPC. Once a second SlowUpdate compares positions to notice an NPC moving too fast,
 * and OnDie leaves a pickup before the object returns to the pool.
 */
#include "game/npc/BaseStatusNPC.h"

#include <cmath>
#include <exception>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactPoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Log.h"
#include "game/combat/Projectile.h"
#include "game/core/EntityManager.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/Transformer.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::NPC {

using engine::Vector3;
using GlobalComponent::GameManager;
using GlobalComponent::PoolManager;

// Shared by all NPCs; -1 means the layer has not been looked up yet.
int32_t BaseStatusNPC::bigDynamicLayerNumber = -1;

BaseStatusNPC::BaseStatusNPC() : slowUpdateProc(this, &BaseStatusNPC::SlowUpdate, 1.0f) {}

void BaseStatusNPC::Awake() {
    HitEntity::Awake();
    if (bigDynamicLayerNumber == -1) bigDynamicLayerNumber = engine::LayerMask::NameToLayer("BigDynamic");
    isTransformer = GetComponent<Vehicle::Transformer>() != nullptr;
    if (!BaseNPC.Get()) BaseNPC = engine::Handle<NPC::BaseNPC>(GetComponent<NPC::BaseNPC>());
}

// Restarts the speed check from the present position, so movement from before the object was
// enabled doesn't count as speed.
void BaseStatusNPC::OnEnable() {
    lastPosition = GetTransform()->Position();
    checkSpeedTimer = CheckSpeedTime;
}

void BaseStatusNPC::Init() { Initialization(true); }

void BaseStatusNPC::FixedUpdate() { slowUpdateProc.ProceedOnFixedUpdate(); }

// A hit without an owner does its damage but raises no alarm, as there is nobody to name as the
// disturber.
void BaseStatusNPC::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                          const Vector3& hitPos, const Vector3& hitVector, float defenceReduction) {
    // The alarm goes out before the hit lands, so that a killing blow still alerts the others.
    if (owner)
        GlobalComponent::EntityManager::Instance().OverallAlarm(owner, this, GetTransform()->Position(),
                                                                AlarmShoutRange);
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void BaseStatusNPC::OnStatusAlarm(Character::HitEntity* disturber) {
    if (NPC::BaseNPC* npc = BaseNPC.Get()) npc->OnAlarm(disturber);
}

void BaseStatusNPC::OnCollisionEnter(const engine::Collision& collision) {
    // A touch the physics reports without a contact point has no force to measure.
    if (collision.ContactCount() == 0) return;
    const engine::ContactPoint& contact = collision.GetContact(0);
    const Vector3 relative = collision.RelativeVelocity();
    // Only the part of the velocity along the contact normal counts: a speed of 10 straight along
    // it gives 10 or -10, while a pure graze gives 0.
    float force = Vector3::Dot(relative, contact.normal);
    const engine::GameObject* other = collision.GetGameObject();
    if (other && other->Layer() == bigDynamicLayerNumber) force *= OnBigDynamicCollisionForceCounter;
    // Above 0.2 the relative velocity lies within about 78 degrees of the NPC's forward direction.
    // Both factors can apply to the same collision, and both act before the threshold is tested.
    if (Vector3::Dot(GetTransform()->Forward(), relative.Normalized()) > 0.2f) force *= OnBackCollisionRelativeForceCouter;
    if (std::fabs(force) < KnockDownThreshold) return;
    const GameManager* game = GameManager::Instance();
    if (game && game->ToExamineVersion) return;
    // Projectiles cause no collision damage or reaction here, however hard they strike.
    if (!other || other->GetComponent<Weapons::Projectile>()) return;
    Character::HitEntity* attacker = nullptr;
    // Anything but a vehicle leaves the attacker null, so OnHit applies the damage without an
    // alarm.
    if (const auto* vehicle = other->GetComponent<Vehicle::VehicleStatus>()) attacker = vehicle->GetVehicleDriver();
    // The normal may face either way: the impact's size is what hurts, never a heal.
    OnHit(Character::DamageType::Collision, attacker, std::fabs(force), contact.point, contact.normal.Normalized(), 0);
    OnCollisionReaction(&collision);
}

// Does nothing here. It is called with the collision after a hard knock but with null from
// SlowUpdate, so a body given to it must accept null.
void BaseStatusNPC::OnCollisionReaction(const engine::Collision*) {}

void BaseStatusNPC::SlowUpdate() {
    const float speed = slowUpdateProc.HorizontalSpeed(lastPosition, GetTransform()->Position());
    // Updated even while the timer below still runs, so the first speed that is judged spans one
    // tick and not the whole wait.
    lastPosition = GetTransform()->Position();
    if (checkSpeedTimer > 0) {
        checkSpeedTimer -= slowUpdateProc.DeltaTime();
        return;
    }
    if (speed > MinVelocityToFall) OnCollisionReaction(nullptr);
}

void BaseStatusNPC::OnDie() {
    // Once the death is reported, a further call stops here, so it brings no second pickup and no
    // second return to the pool.
    if (deathReported) return;
    HitEntity::OnDie();
    // Dropped before the return to the pool, while the transform still marks where the NPC died.
    DropPickup();
    if (PoolManager* pool = PoolManager::Existing()) pool->ReturnToPool(GetGameObject());
}

void BaseStatusNPC::DropPickup() {
    PickUps::PickUpManager* pickups = PickUps::PickUpManager::Existing();
    if (!pickups) return;
    const engine::Transform* t = GetTransform();
    const Vector3 p = t->Position();
    const Vector3 beside = p + t->Right();
    const GameManager* game = GameManager::Instance();
    const bool transformers = game && game->IsTransformersGame;
    // Without a player in the scene nobody needs healing: the usual money drop.
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    const Character::HitEntity* player = players ? players->Player.Get() : nullptr;
    // A kind without a template throws; the death goes on without the drop.
    try {
        // The first match decides, and at most one pickup appears. An assigned drop lies on the
        // spot itself, the others one step to the side. With a share of 0.25 and a maximum of 200,
        // for instance, a player at 50 health or less gets a health pack. In a transformers game
        // an NPC that is no transformer otherwise leaves nothing.
        if (npcDropHelp) pickups->GenerateCustomOnPoint(p, *npcDropHelp);
        else if (player && player->Health.Current <= MinPlayerHealthProcentForHealthPack * player->Health.Max)
            pickups->GenerateHealthPackOnPoint(beside, PickUps::HealthPackType::Random);
        else if (isTransformer && transformers) pickups->GenerateEnergyOnPoint(beside);
        else if (!transformers) pickups->GenerateMoneyOnPoint(beside, 0);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

}  // namespace Game::NPC

/*
 * Copies the sitter's condition to the seat in Init and then decides in OnHit who pays for a hit.
 * With a player in the seat the hit goes to the player's own entity, otherwise the seat's copied
 * health takes it. OnDie tells the vehicle side about the death before the seat goes back to the
 * pool.
 */
#include "game/npc/DriverStatus.h"

#include "game/core/PoolManager.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/FactionsManager.h"
#include "game/player/Human.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DummyDriver.h"

namespace Game::NPC {

namespace {

// A copy made once: later changes to the sitter's health do not reach the seat.
void Mirror(Character::HitEntity& seat, const Character::HitEntity& sitter) {
    seat.Health.Setup(sitter.Health.Current, sitter.Health.Max);
    seat.Defence = sitter.Defence;
    seat.Faction = sitter.Faction;
}

}  // namespace

void DriverStatus::Init(engine::GameObject* driver, bool Vulnerable) {
    Initialization(true);
    inArmoredVehicle = !Vulnerable;
    Dead = false;
    dummyDriver.Reset();
    playerScript.Reset();
    // The resets come first, so a seat initialised with no driver does not keep the previous one.
    if (!driver) return;
    if (auto* dummy = driver->GetComponent<Vehicle::DummyDriver>()) {
        dummyDriver = engine::Handle<Vehicle::DummyDriver>(dummy);
        engine::GameObject* npc = dummy->DriverNPC.Get() ? dummy->DriverNPC.Get() : dummy->DriverModel.Get();
        if (const auto* status = npc ? npc->GetComponent<BaseStatusNPC>() : nullptr) Mirror(*this, *status);
    } else if (auto* player = driver->GetComponent<Character::Human>(); player && player->IsPlayer()) {
        Mirror(*this, *player);
        playerScript = engine::Handle<Character::HitEntity>(player);
    }
}

void DriverStatus::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                         const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction) {
    Character::HitEntity* player = playerScript.Get();
    // Armour stops everything but instant damage, except for a player whose IsTransformer is set.
    // A blocked hit returns before the crime report below.
    if (damageType != Character::DamageType::Instant && inArmoredVehicle) {
        const auto* human = dynamic_cast<const Character::Human*>(player);
        if (!human || !human->IsTransformer) return;
    }
    if (owner && owner->Faction == GlobalComponent::Faction::Player)
        if (auto* factions = GlobalComponent::FactionsManager::Existing()) factions->PlayerAttackHuman(this);
    if (player) player->OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    else HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void DriverStatus::OnDie() {
    // Without this check a second call would report the death to the car and return the seat to
    // the pool again.
    if (deathReported) return;
    HitEntity::OnDie();
    if (IsPlayer()) {
        if (auto* interactions = Character::PlayerInteractionsManager::Instance()) interactions->DieInCar();
    } else if (Vehicle::DummyDriver* dummy = dummyDriver.Get()) {
        dummy->DriverDie();
    }
    if (auto* pool = GlobalComponent::PoolManager::Existing()) pool->ReturnToPool(GetGameObject());
}

}  // namespace Game::NPC

/*
 * Turns trigger contacts into melee hits while the weapon holds the collider enabled. Each contact
 * is traced to the body it belongs to, checked against the owner, the victims of this window and
 * the factions, then passed to the weapon's InflictDamageEvent. MeleeWeapon must call Init before
 * arming, because Init finds the collider that SetAttackStatus switches.
 */
#include "game/combat/MeleeDamageTrigger.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "game/combat/MeleeWeapon.h"
#include "game/core/GameManager.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/RagdollDamageReciever.h"
#include "game/npc/RagdollStatus.h"
#include "game/player/HitEntity.h"

namespace Game::Weapons {

using Character::HitEntity;

void MeleeDamageTrigger::Init(MeleeWeapon* weapon) {
    if (!DamageTrigger.Get()) DamageTrigger = GetGameObject()->GetComponent<engine::Collider>();
    if (!DamageTrigger.Get()) engine::Log::Errorf("{}: melee trigger without a collider", GetGameObject()->Name());
    HitEntity* self = GetGameObject()->GetComponentInParent<HitEntity>();
    // A trigger on a bone finds that bone's receiver first: it stands for the whole body.
    if (auto* part = dynamic_cast<NPC::BodyPartDamageReciever*>(self)) self = part->RerouteEntity.Get();
    owner = self;
    parentWeapon = weapon;
}

// Only arming clears the list, so the last victims stay listed after the window closes. A missing
// collider leaves the trigger unarmed for good.
void MeleeDamageTrigger::SetAttackStatus(bool status) {
    if (status) hitedObjectsList.clear();
    if (engine::Collider* c = DamageTrigger.Get()) c->SetEnabled(status);
}

bool MeleeDamageTrigger::IsArmed() const {
    const engine::Collider* c = DamageTrigger.Get();
    return c && c->Enabled();
}

// Looks only at the collider's own object, so scenery gives null. Two bones of one body give the
// same entity, which is what lets AlreadyHit count them as one.
HitEntity* MeleeDamageTrigger::VictimOf(engine::Collider& collider) {
    HitEntity* entity = collider.GetGameObject()->GetComponent<HitEntity>();
    if (auto* part = dynamic_cast<NPC::BodyPartDamageReciever*>(entity)) return part->RerouteEntity.Get();
    if (auto* piece = dynamic_cast<NPC::RagdollDamageReciever*>(entity)) return piece->RdStatus.Get();
    return entity;
}

// The victim must not be null: a listed entity that has since been destroyed reads as null and
// would match it.
bool MeleeDamageTrigger::AlreadyHit(const HitEntity* victim) const {
    return std::any_of(hitedObjectsList.begin(), hitedObjectsList.end(),
                       [victim](const engine::Handle<HitEntity>& h) { return h.Get() == victim; });
}

// Without an owner or a FactionsManager the faction test is skipped and the hit is allowed. Only a
// Friendly relation spares the victim; a neutral one does not.
bool MeleeDamageTrigger::MayHit(const HitEntity* self, const HitEntity* victim) const {
    if (self) {
        GlobalComponent::FactionsManager* factions = GlobalComponent::FactionsManager::Existing();
        if (factions && factions->GetRelations(self->Faction, victim->Faction) == GlobalComponent::Relations::Friendly)
            return false;
    }
    const GlobalComponent::GameManager* game = GlobalComponent::GameManager::Instance();
    if (game && game->ToExamineVersion) {
        // Review builds hurt only the bodies a quest placed.
        const engine::Transform* parent = victim->GetGameObject()->GetTransform()->Parent();
        if (!parent || parent->GetGameObject()->Name().find("Quest") == std::string::npos) return false;
    }
    return true;
}

void MeleeDamageTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsArmed()) return;
    HitEntity* victim = VictimOf(other);
    HitEntity* self = owner.Get();
    if (!victim || victim == self || AlreadyHit(victim)) return;
    if (DebugLog && GlobalComponent::GameManager::ShowDebugs) engine::Log::Info("Boom");
    if (!MayHit(self, victim)) return;
    const engine::Vector3 at = GetGameObject()->GetTransform()->Position();
    // Points from the trigger to the victim's aim point, which is its position shifted by its own
    // offset.
    const engine::Vector3 direction =
        (victim->GetGameObject()->GetTransform()->Position() + victim->NPCShootVectorOffset() - at).Normalized();
    // Listed before the damage event runs, so a contact set off by the damage itself finds the
    // victim already counted.
    hitedObjectsList.emplace_back(victim);
    if (MeleeWeapon* weapon = parentWeapon.Get()) {
        if (weapon->InflictDamageEvent) weapon->InflictDamageEvent(weapon, self, victim, at, direction, 0);
        weapon->PlayHitSound(at);
    }
}

}  // namespace Game::Weapons

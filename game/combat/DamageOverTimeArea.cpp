/*
 * Turns the area's collider tracking into periodic damage per entity. Each collider that enters is
 * mapped to its entity and counted, so a body with several colliders takes one hit per tick and
 * leaves only with its last collider. affectedHitEntities and colliderCounts share their indexes
 * and must grow, shrink and clear together. FixedUpdate deals the hits and then drops entities
 * that are dead or gone.
 */
#include "game/combat/DamageOverTimeArea.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/player/HitEntity.h"

namespace Game::Effects {

namespace {
int32_t IndexOf(const std::vector<engine::Handle<Character::HitEntity>>& list, const Character::HitEntity* entity) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Get() == entity) return int32_t(i);
    return -1;
}
}  // namespace

Character::HitEntity* DamageOverTimeArea::EntityOf(const engine::Collider& collider) {
    const engine::GameObject* go = collider.GetGameObject();
    // A body part answers with its reroute target even when that is null; the object's own entity
    // is looked up only where there is no body part.
    if (auto* part = go->GetComponent<NPC::BodyPartDamageReciever>()) return part->RerouteEntity.Get();
    return go->GetComponent<Character::HitEntity>();
}

int32_t DamageOverTimeArea::CollidersInside(const Character::HitEntity* entity) const {
    const int32_t i = IndexOf(affectedHitEntities, entity);
    return i < 0 ? 0 : colliderCounts[size_t(i)];
}

void DamageOverTimeArea::SetIgnorable(const std::vector<Character::HitEntity*>& entities) {
    ignoreHitEntities.assign(entities.begin(), entities.end());
}

void DamageOverTimeArea::AddCollider(engine::Collider* collider) {
    // The base call returns no result, so the change in list size shows whether it accepted the
    // collider.
    const size_t before = affectedColliders.size();
    EffectGrowingArea::AddCollider(collider);
    if (affectedColliders.size() == before) return;  // not counted, or already inside
    Character::HitEntity* entity = EntityOf(*collider);
    if (!entity || IndexOf(ignoreHitEntities, entity) >= 0) return;
    const int32_t i = IndexOf(affectedHitEntities, entity);
    if (i >= 0) {
        ++colliderCounts[size_t(i)];
        return;
    }
    affectedHitEntities.emplace_back(entity);
    colliderCounts.push_back(1);
    if (DebugLog_DoTArea) engine::Log::Info(GetGameObject()->Name() + " takes in " + entity->GetGameObject()->Name());
}

void DamageOverTimeArea::RemoveCollider(engine::Collider* collider) {
    const size_t before = affectedColliders.size();
    EffectGrowingArea::RemoveCollider(collider);
    if (affectedColliders.size() == before || !collider) return;
    const int32_t i = IndexOf(affectedHitEntities, EntityOf(*collider));
    // The count drops only for a listed entity: with 3 colliders inside, two exits leave 1 and
    // return here, and the third goes on to remove the entry.
    if (i < 0 || --colliderCounts[size_t(i)] > 0) return;
    affectedHitEntities.erase(affectedHitEntities.begin() + i);
    colliderCounts.erase(colliderCounts.begin() + i);
}

void DamageOverTimeArea::Deactivate() {
    EffectGrowingArea::Deactivate();
    affectedHitEntities.clear();
    colliderCounts.clear();
}

void DamageOverTimeArea::FixedUpdate() {
    EffectGrowingArea::FixedUpdate();
    // Tested after the base step, which may just have ended the area because its time ran out.
    if (!effectIsActive) return;
    const float now = engine::Time::GetTime();
    // Activation does not reset lastTicTime, so a restarted area hits at once if a full period has
    // passed since its last tick and otherwise waits out the rest.
    if (now - lastTicTime < TicPeriod) return;
    // Indexed: a hit may end the area (a death report, a pool return).
    for (size_t i = 0; i < affectedHitEntities.size(); ++i) {
        Character::HitEntity* entity = affectedHitEntities[i].Get();
        // A disabled entity takes no hit but keeps its place in the list.
        if (entity && entity->IsActiveAndEnabled())
            entity->OnHit(DamageType, areaInitiator.Get(), DamagePerTic, engine::Vector3::Zero(), engine::Vector3::Zero(), 0);
    }
    // Walks backwards so that an erase does not shift entries still to be visited.
    for (size_t i = affectedHitEntities.size(); i-- > 0;) {
        const Character::HitEntity* entity = affectedHitEntities[i].Get();
        if (entity && !entity->IsDead()) continue;
        affectedHitEntities.erase(affectedHitEntities.begin() + std::ptrdiff_t(i));
        colliderCounts.erase(colliderCounts.begin() + std::ptrdiff_t(i));
    }
    lastTicTime = now;
}

}  // namespace Game::Effects

/*
 * Tracks combatants in insertion-ordered sets of weak handles and answers proximity queries,
 * alarms and area clearing by walking them. Register and OnDeath move an entity between the living
 * and the killed set, so it is never in both. Walks that can call out to other code, which may
 * register, destroy or pool entities, run over copied handles and resolve each one just before
 * use. Alarms add a per-disturber time record and one buffer per nesting level.
 */
#include "game/core/EntityManager.h"

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "game/core/PoolManager.h"
#include "game/economy/LevelManager.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/RagdollStatus.h"
#include "game/player/Human.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::GlobalComponent {

using Character::HitEntity;

namespace {
PlainSingleton<EntityManager> instance;
constexpr float kClockSlack = 1e-4f;

// Gives the same key that a stored handle reports through Id().Key(), which is what lets Remove
// match an item to its key. The const_cast is there because IdOf is called with a non-const
// pointer.
template <typename T>
uint64_t KeyOf(const T* t) {
    return engine::detail::IdOf(const_cast<T*>(t)).Key();
}

// The handle is a by-value parameter and so lives in the coroutine's own frame. It is resolved
// only after the 0.2 s wait, because the ragdoll may have been destroyed by then.
engine::Routine TakeDownLater(engine::Handle<NPC::RagdollStatus> ragdoll) {
    co_await engine::WaitForSeconds{0.2f};
    if (NPC::RagdollStatus* r = ragdoll.Get())
        if (NPC::RagdollWakeUper* w = r->wakeUper.Get()) w->DeInitRagdoll(true, true, false);
}
}  // namespace

template <typename T>
bool EntityManager::OrderedSet<T>::Add(T* t) {
    // The key set decides membership and the vector keeps the order. Null and duplicates return
    // false, and a duplicate keeps its original place.
    if (!t || !keys.insert(KeyOf(t)).second) return false;
    items.emplace_back(t);
    return true;
}

template <typename T>
bool EntityManager::OrderedSet<T>::Remove(const T* t) {
    // The hash lookup rejects non-members before the linear search. Erasing in place, rather than
    // swapping with the last item, preserves the registration order that the finders promise.
    if (!t || keys.erase(KeyOf(t)) == 0) return false;
    const uint64_t key = KeyOf(t);
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->Id().Key() == key) {
            items.erase(it);
            break;
        }
    return true;
}

template <typename T>
bool EntityManager::OrderedSet<T>::Contains(const T* t) const {
    return t && keys.count(KeyOf(t)) > 0;
}

EntityManager& EntityManager::Instance() { return instance.Get(); }

HitEntity* EntityManager::Player() const {
    for (const auto& h : players.items) {
        auto* human = dynamic_cast<Character::Human*>(h.Get());
        if (human && !human->Remote) return human;
    }
    return nullptr;
}

void EntityManager::Register(HitEntity* enemy) {
    enemies.Add(enemy);
    // An entity that died and is registered again, for instance after reuse from the pool, must
    // stop counting as killed.
    killedEntities.Remove(enemy);
}

void EntityManager::RegisterPlayer(HitEntity* player) { players.Add(player); }

void EntityManager::RegisterLivingRagdoll(NPC::RagdollStatus* ragdoll) { livingRagdolls.Add(ragdoll); }

void EntityManager::UnregisterRagdoll(NPC::RagdollStatus* ragdoll) { livingRagdolls.Remove(ragdoll); }

bool EntityManager::IsRegistered(const HitEntity* entity) const { return enemies.Contains(entity); }

bool EntityManager::HasAlarmRecord(const HitEntity* disturber) const {
    return disturber && overallCallers.count(KeyOf(disturber)) > 0;
}

void EntityManager::OnDeath(HitEntity* enemy) {
    if (!enemy) return;
    HitEntity* owner = enemy->LastHitOwner.Get();
    // Two attributions are kept apart: owner is whoever dealt the last hit, while killer becomes
    // the main player when that owner is a driver's seat. Experience below depends on owner and
    // the event on killer, so a kill credited through a seat raises the event without experience.
    HitEntity* killer = owner;
    if (auto* seat = dynamic_cast<NPC::DriverStatus*>(owner))
        if (HitEntity* p = seat->mainPlayer()) killer = p;
    const Character::PlayerInteractionsManager* interactions = Character::PlayerInteractionsManager::Instance();
    HitEntity* player = interactions ? interactions->Player.Get() : nullptr;
    // The player's own death (a fall, his own blast) earns him nothing.
    if (player && enemy == player) player = nullptr;
    if (player && owner == player) {
        FactionsManager* factions = FactionsManager::Existing();
        // Without a factions manager the relation counts as Neutral, so the experience is still
        // granted.
        const Relations relation =
            factions ? factions->GetRelations(player->Faction, enemy->Faction) : Relations::Neutral;
        if (relation != Relations::Friendly)
            if (LevelManager* levels = LevelManager::Instance())
                levels->AddExperience(int32_t(enemy->ExperienceForAKill));
    }
    // Invoked before the sets change, so a listener still finds the enemy registered.
    if (player && killer == player && PlayerKillEvent.Count() > 0) PlayerKillEvent.Invoke(enemy);
    killedEntities.Add(enemy);
    enemies.Remove(enemy);
}

bool EntityManager::EntityWasKilled(HitEntity* entity) const { return killedEntities.Contains(entity); }

void EntityManager::SingleAlarm(HitEntity* disturber, HitEntity* victim) {
    if (!disturber || !victim) return;
    if (auto* npc = dynamic_cast<NPC::BaseStatusNPC*>(victim)) npc->OnStatusAlarm(disturber);
}

void EntityManager::OverallAlarm(HitEntity* disturber, HitEntity* victim, const engine::Vector3& position,
                                 float range) {
    if (!disturber) return;
    const float now = engine::Time::GetTime();
    const uint64_t key = KeyOf(disturber);
    auto it = overallCallers.find(key);
    if (it == overallCallers.end()) {
        // A new record is dated one reload time back so that the first alarm passes the check
        // below: at time 10 it holds 8, and 10 - 8 reaches the 2 s limit.
        it = overallCallers.emplace(key, now - CallOverallReloadTime).first;
        // The hook is added only when the record is created, so repeated alarms do not stack
        // callbacks. It captures the key instead of the pointer, and erasing the record lets a
        // reused object raise an alarm at once.
        if (PoolManager* pool = PoolManager::Existing())
            // Through Instance(): the pool may outlive this registry (a reset between runs).
            pool->AddBeforeReturnEvent(disturber->GetGameObject(), [key](engine::GameObject*) {
                Instance().overallCallers.erase(key);
            });
    }
    // The clock is read as float: two reads 2 s apart may differ by a rounding step less.
    if (now - it->second < CallOverallReloadTime - kClockSlack) return;
    // Recorded before the walk: an alerted NPC that passes the alarm on for the same
    // disturber is then throttled instead of recursing.
    it->second = now;
    FactionsManager* factions = FactionsManager::Existing();
    // An alerted NPC may raise an alarm of its own (it shoots back): each nesting level walks
    // its own buffer. Room for every registered combatant, so a warm walk allocates nothing.
    // Indexed on every read: a nested level may grow the list of buffers.
    const size_t depth = alarmDepth;
    if (alarmBuffers.size() <= depth) alarmBuffers.resize(depth + 1);
    if (alarmBuffers[depth].size() < enemies.items.size()) alarmBuffers[depth].resize(enemies.items.size());
    if (scratch.size() < enemies.items.size()) scratch.resize(enemies.items.size());
    // All nesting levels share scratch, so its raw pointers are copied into this level's handles
    // before the first alert can start another walk. The true argument restricts the alarm to NPCs
    // on the player's sight line.
    const int32_t n = FindAllClosestNPCs(position, range, true, scratch);
    for (int32_t i = 0; i < n; ++i) alarmBuffers[depth][size_t(i)] = scratch[size_t(i)];
    ++alarmDepth;
    // Lowers the depth on every way out, including an exception from an alert; otherwise later
    // alarms would start at a deeper buffer.
    struct Leave {
        size_t& level;
        ~Leave() { --level; }
    } leave{alarmDepth};
    for (int32_t i = 0; i < n; ++i) {
        // Handles: an earlier alert may have destroyed this NPC.
        NPC::BaseStatusNPC* npc = alarmBuffers[depth][size_t(i)].Get();
        if (!npc || npc == disturber) continue;
        const NPC::BaseNPC* root = npc->BaseNPC.Get();
        const NPC::SpecificNPCLinks* links = root ? root->SpecificNpcLinks.Get() : nullptr;
        // An NPC with no root or no links is not a coward.
        const bool coward = links && links->SmartActionType == NPC::ActionType::Coward;
        if (coward || npc->Faction == Faction::Police) npc->OnStatusAlarm(disturber);
        // With no victim or no factions manager this rule is off, and only cowards and police are
        // alerted.
        if (victim && npc != victim && factions &&
            factions->GetRelations(npc->Faction, victim->Faction) == Relations::Friendly)
            npc->OnStatusAlarm(disturber);
    }
}

std::vector<NPC::BaseStatusNPC*> EntityManager::FindAllClosestNPCs(const engine::Vector3& position, float radius,
                                                                    bool onPlayerSignlineOnly) {
    // Sized for every registered combatant, so the span overload cannot run out of room; the
    // result is then cut to the number written.
    std::vector<NPC::BaseStatusNPC*> out(enemies.items.size());
    out.resize(size_t(FindAllClosestNPCs(position, radius, onPlayerSignlineOnly, out)));
    return out;
}

int32_t EntityManager::FindAllClosestNPCs(const engine::Vector3& position, float radius, bool onPlayerSignlineOnly,
                                          std::span<NPC::BaseStatusNPC*> results) {
    // A null manager means no sight test, either because none was asked for or because no
    // PlayerManager exists.
    Character::PlayerManager* players = onPlayerSignlineOnly ? Character::PlayerManager::Instance() : nullptr;
    // Distances are compared squared to avoid a root. An NPC exactly at radius is included here,
    // unlike in Find.
    const float r2 = radius * radius;
    size_t n = 0;
    for (const auto& h : enemies.items) {
        // A full buffer ends the walk, so the earliest registered matches are kept, not the
        // nearest.
        if (n >= results.size()) break;
        auto* npc = dynamic_cast<NPC::BaseStatusNPC*>(h.Get());
        if (!npc || !npc->GetGameObject()->ActiveInHierarchy() || npc->Faction == Faction::Player) continue;
        if ((npc->GetTransform()->Position() - position).SqrMagnitude() > r2) continue;
        if (players && !players->OnPlayerSignline(npc, radius)) continue;
        results[n++] = npc;
    }
    return int32_t(n);
}

HitEntity* EntityManager::Find(const engine::Vector3& position, float radius, std::string_view ignoreTag) {
    HitEntity* best = nullptr;
    // Starting at the squared radius lets one comparison enforce both the limit and the minimum.
    // With radius 10, a combatant at 10 is rejected, one at 8 lowers the bar to 64, and a second
    // at 8 does not replace it.
    float bestDistance = radius * radius;
    for (const auto& h : enemies.items) {
        HitEntity* e = h.Get();
        if (!e || e->GetGameObject()->CompareTag(ignoreTag)) continue;
        const float d = (e->GetTransform()->Position() - position).SqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

void EntityManager::ReturnToPoolAllEnemiesAroundPoint(const engine::Vector3& point, float radius) {
    // Returning objects may change the set: walk a copy. The kept buffer is taken out for the
    // walk, so a clearing started from a pool callback walks a copy of its own.
    std::vector<engine::Handle<HitEntity>> copy;
    // From here walkCopy is empty until the walk ends, which is what a nested clearing finds.
    copy.swap(walkCopy);
    copy.assign(enemies.items.begin(), enemies.items.end());
    PoolManager* pool = PoolManager::Existing();
    const float r2 = radius * radius;
    for (const auto& h : copy) {
        HitEntity* e = h.Get();
        // Tested for each entry, since returning an earlier one may have destroyed or deactivated
        // this one. Without a pool nothing is returned, but the ragdoll step still runs.
        if (!e || !pool || !e->GetGameObject()->ActiveInHierarchy()) continue;
        if ((e->GetTransform()->Position() - point).SqrMagnitude() > r2) continue;
        if (dynamic_cast<NPC::BaseStatusNPC*>(e)) {
            pool->ReturnToPool(e->GetGameObject());
        } else if (dynamic_cast<Vehicle::VehicleStatus*>(e)) {
            // For a vehicle the parent of the status object goes back to the pool, not the status
            // object itself; a status without a parent is left alone.
            if (engine::Transform* parent = e->GetTransform()->Parent()) pool->ReturnToPool(parent->GetGameObject());
        }
    }
    copy.clear();
    // A nested clearing may have stored a buffer meanwhile, so the one with the larger capacity is
    // kept.
    if (copy.capacity() > walkCopy.capacity()) walkCopy.swap(copy);
    ReturnAllLivingRagdollsAroundPoint(point, radius);
}

void EntityManager::ReturnAllLivingRagdollsAroundPoint(const engine::Vector3& point, float radius) {
    const float r2 = radius * radius;
    // The take-down runs later, but a ragdoll may leave the set meanwhile: walk a copy.
    std::vector<engine::Handle<NPC::RagdollStatus>> copy(livingRagdolls.items);
    for (const auto& h : copy) {
        NPC::RagdollStatus* r = h.Get();
        if (!r || !r->GetGameObject()->ActiveInHierarchy()) continue;
        if ((r->GetTransform()->Position() - point).SqrMagnitude() <= r2) continue;
        // This only schedules the take-down: the ragdoll remains in livingRagdolls until
        // UnregisterRagdoll is called for it.
        r->StartRoutine(TakeDownLater(h));
    }
}

}  // namespace Game::GlobalComponent

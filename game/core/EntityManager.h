#pragma once
// Every combatant that can be hurt: the living ones, the players, the killed ones and the
// living ragdolls. Raises the alarms that alert NPCs around a disturbance, grants the player's
// kill experience, finds the nearest combatant and clears areas back into the pool. One plain
// object for the whole run; entries of destroyed objects are skipped, never purged.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "game/core/Singletons.h"

#include <string_view>

namespace Game::Character {
class HitEntity;
}
namespace Game::NPC {
class BaseStatusNPC;
class RagdollStatus;
}  // namespace Game::NPC

namespace Game::GlobalComponent {

class EntityManager {
public:
    using HitEntity = Character::HitEntity;
    using PlayerKill = engine::Delegate<void(HitEntity*)>;

    static constexpr float CallOverallReloadTime = 2.0f;

    PlayerKill PlayerKillEvent;

    static EntityManager& Instance();

    // The first registered player that is a human body, not remote, and still exists.
    HitEntity* Player() const;
    void Register(HitEntity* enemy);
    void RegisterPlayer(HitEntity* player);
    void RegisterLivingRagdoll(NPC::RagdollStatus* ragdoll);
    void UnregisterRagdoll(NPC::RagdollStatus* ragdoll);
    // Once per death: kill experience, the player-kill event, the killed set.
    void OnDeath(HitEntity* enemy);
    bool EntityWasKilled(HitEntity* entity) const;

    void SingleAlarm(HitEntity* disturber, HitEntity* victim);
    // At most once per CallOverallReloadTime per disturber (game time).
    void OverallAlarm(HitEntity* disturber, HitEntity* victim, const engine::Vector3& position, float range);
    // Active NPC statuses not of the player's side within radius, optionally only those the
    // player can see; in registration order.
    std::vector<NPC::BaseStatusNPC*> FindAllClosestNPCs(const engine::Vector3& position, float radius,
                                                         bool onPlayerSignlineOnly);
    // The same into a caller's buffer, without allocating; returns how many were written.
    int32_t FindAllClosestNPCs(const engine::Vector3& position, float radius, bool onPlayerSignlineOnly,
                               std::span<NPC::BaseStatusNPC*> results);
    // The nearest combatant strictly within radius whose tag is not ignoreTag; first met wins ties.
    HitEntity* Find(const engine::Vector3& position, float radius, std::string_view ignoreTag);
    void ReturnToPoolAllEnemiesAroundPoint(const engine::Vector3& point, float radius);
    // Takes down the living ragdolls farther than radius from the point.
    void ReturnAllLivingRagdollsAroundPoint(const engine::Vector3& point, float radius);

    // Read-outs for tools and tests.
    size_t EnemyCount() const { return enemies.items.size(); }
    size_t LivingRagdollCount() const { return livingRagdolls.items.size(); }
    bool IsRegistered(const HitEntity* entity) const;
    bool HasAlarmRecord(const HitEntity* disturber) const;

private:
    // Insertion-ordered set of weak handles.
    template <typename T>
    struct OrderedSet {
        std::vector<engine::Handle<T>> items;
        std::unordered_set<uint64_t> keys;
        bool Add(T* t);
        bool Remove(const T* t);
        bool Contains(const T* t) const;
    };

    OrderedSet<HitEntity> enemies;
    OrderedSet<HitEntity> players;
    OrderedSet<HitEntity> killedEntities;
    OrderedSet<NPC::RagdollStatus> livingRagdolls;
    std::unordered_map<uint64_t, float> overallCallers;
    std::vector<NPC::BaseStatusNPC*> scratch;
    std::vector<std::vector<engine::Handle<NPC::BaseStatusNPC>>> alarmBuffers;
    size_t alarmDepth = 0;
    // Kept so that a clearing walk allocates nothing once warm.
    std::vector<engine::Handle<HitEntity>> walkCopy;
};

}  // namespace Game::GlobalComponent

#pragma once
// The street's people as pooled templates: civilians (cowards or neutral, bare fists), gang
// members (aggressive, a bat and a pistol) and police (a pistol). Each is a humanoid NPC in a
// look of its group, falling as a ragdoll in the same look, with a quiet walker brain and a
// combat brain taken from pools of their own. Until traffic and respawn points place them,
// the game scene puts a few in the street.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/object/Behaviour.h"
#include "content/npc/NpcLooks.h"
#include "engine/object/Handle.h"
#include "game/core/SlowUpdateProc.h"
#include "engine/math/Vector3.h"

namespace Game::NPC {
class HumanoidNPC;
}

namespace Content {

class NpcTemplates {
public:
    static constexpr std::string_view kWalkerBrain = "Prefab/NPC/SimpleHumanoidController";
    static constexpr std::string_view kSmartBrain = "Prefab/NPC/SmartHumanoidController";
    // A dead body lies this long before its ragdoll goes back to the pool.
    static constexpr float kRagdollDestroyTime = 20;
    // Copies of each template made while the scene loads.
    static constexpr int32_t kWarmCopies = 2;
    static constexpr float kHealth = 100;
    static constexpr float kChestHeight = 1.3f;
    // What a walker or a fighter sees and steps around.
    static constexpr float kSensorRadius = 20;
    // Civilians the scene puts on the sidewalk by the start.
    static constexpr size_t kStreetCivilians = 4;

    // Every template, the clips, voices and animator assistants first; idempotent.
    static void RegisterTemplates();
    // The NPC templates of a group, one per look of the group (NpcLooks), in its order.
    static const std::vector<std::string>& Names(NpcGroup group);
    // Fills the pools of the NPCs, their brains, kits and ragdolls (the scene's pool manager).
    static void WarmPools();
    // A copy of the template taken from the pool, standing at the point, alive.
    static Game::NPC::HumanoidNPC* Spawn(std::string_view templateName, const engine::Vector3& position,
                                         const engine::Quaternion& rotation);
    // Where the scene puts one NPC, and where it walks to when it does.
    struct Placement {
        std::string templateName;
        engine::Vector3 position;
        engine::Quaternion rotation;
        bool walks = false;
        engine::Vector3 walkTo;
    };
    // Civilians near "PlayerStart" walking down its sidewalk, a gang at the corner across its
    // junction and two police at the police station's door.
    static std::vector<Placement> ScenePlacements();
    static Game::NPC::HumanoidNPC* Place(const Placement& placement);
    // What places them once the scene being built has woken up (its pool and sectors running).
    static void AddToScene();
};

// Places the scene's NPCs at its start and fills a spot again when its NPC went back to the
// pool and the spot is in the active world, out of the hero's sight.
class StreetNpcs : public engine::Behaviour {
public:
    static constexpr float kHiddenDistance = 80;
    struct Spot {
        NpcTemplates::Placement placement;
        engine::Handle<Game::NPC::HumanoidNPC> npc;
    };

    void Start() override;
    void FixedUpdate() override;
    const std::vector<Spot>& Spots() const { return spots; }

private:
    void SlowUpdate();

    std::vector<Spot> spots;
    Game::GlobalComponent::SlowUpdateProc slowUpdate{this, &StreetNpcs::SlowUpdate, 2.0f};
};

}  // namespace Content

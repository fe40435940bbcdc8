#pragma once
// The damage model of a humanoid NPC body. For now what the player's moves use of it:
// whether it may fall as a ragdoll, and the swap of the body for its ragdoll.
#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/npc/BaseStatusNPC.h"

namespace engine {
class Transform;
}

namespace Game::NPC {

class HumanoidStatusNPC : public BaseStatusNPC {
public:
    bool Ragdollable = true;
    // The ragdoll the body falls as (taken from the pool).
    engine::Handle<engine::GameObject> RagdollPrefab;

    // Puts the ragdoll where the body stands and hides the body; initedRagdoll is null (error
    // logged) when there is no ragdoll to fall as.
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initedRagdoll);
    // The same, throwing the ragdoll's hips with the force.
    virtual void ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& force);
    // Empty without a ragdoll.
    engine::Transform* GetRagdollHips() const;
    engine::GameObject* CurrentRagdoll() const { return currentRagdoll.Get(); }

private:
    engine::Handle<engine::GameObject> currentRagdoll;
};

}  // namespace Game::NPC

#pragma once
// Keeps a drowned body floating at the water surface while the player can see it; out of
// sight the ragdoll it belongs to goes back to the pool.
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class Transform;
}

namespace Game::NPC {

class RagdollDrowning : public engine::Behaviour {
public:
    static constexpr float FloatingForce = 1100;
    static constexpr float ClampVelocity = 0.5f;

    float waterHight = 0;
    engine::Handle<engine::Rigidbody> hips;
    bool isInit = false;

    void Init(engine::Transform* hipsTransform, float hight);
    // A before-return callback of the ragdoll: the floating ends with this use of it.
    void RemoveOnReturn(engine::GameObject* ragdoll);

    void FixedUpdate() override;
    void OnDisable() override { isInit = false; }

private:
    // The pool's copy this component rides on: its own object or the nearest parent the pool
    // owns (it may sit on a bone); none when the pool owns none of them.
    engine::GameObject* PooledOwner() const;
};

}  // namespace Game::NPC

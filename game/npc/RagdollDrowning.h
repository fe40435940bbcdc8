#pragma once
// Keeps a drowned body floating at the water surface while the player can see it; out of
// sight it goes back to the pool.
#include "engine/object/Behaviour.h"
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

    void FixedUpdate() override;
    void OnDisable() override { isInit = false; }
};

}  // namespace Game::NPC

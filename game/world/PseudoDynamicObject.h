#pragma once
// A city prop that stands still as scenery until something strikes it hard: then it turns
// into a physical body once and keeps that body.
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"

namespace engine {
class Rigidbody;
}

namespace Game::World {

class PseudoDynamicObject : public engine::Behaviour {
public:
    float Mass = 40;
    // Fastest the freed prop may move.
    float MaxSpeed = 30;

    // Turns the prop physical (a rigid body is added the first time) and, when the force is
    // not zero, applies it as an impulse along the direction's point (the prop's centre for a
    // zero direction).
    virtual void ReplaceOnDynamic(const engine::Vector3& force, const engine::Vector3& direction);
    bool IsDynamic() const { return dynamic; }
    void FixedUpdate() override;

private:
    bool dynamic = false;
};

}  // namespace Game::World

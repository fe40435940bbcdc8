#pragma once
// Keeps a loose physics body (a hanging part, a carried prop) near its parent: its velocity
// never strays more than MaxSpeed from the main body's, and when it has drifted past 1.5
// times its starting distance it is put back at that distance along the same line.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/object/Transform.h"

namespace Game::GlobalComponent {

class RigidBodySlowDown : public engine::Behaviour {
public:
    float MaxSpeed = 3;
    engine::Handle<engine::Rigidbody> MainRigidbody;

    float StartDistanceToParant() const { return StartDistanceToParant_; }
    float DistanceToParrant() const { return distanceToParrant_; }

    void Start() override;
    void Update() override;

private:
    engine::Handle<engine::Rigidbody> rigidbody_;
    engine::Handle<engine::Transform> parrantTransform_;
    float StartDistanceToParant_ = 0;
    float distanceToParrant_ = 0;
};

}  // namespace Game::GlobalComponent

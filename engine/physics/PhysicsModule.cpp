/*
 * Forwards engine callbacks to the one physics world it owns, stepping it by the fixed delta in
 * one phase and dispatching its contacts in another.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/object/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsModule* PhysicsModule::current_ = nullptr;

PhysicsModule::PhysicsModule() : world_(std::make_unique<detail::PhysicsWorld>()) { current_ = this; }

PhysicsModule::~PhysicsModule() {
    // Goes first so that Current() still finds this module while the world is torn down.
    world_.reset();
    // A module constructed later may have taken over current_, and its pointer must survive.
    if (current_ == this) current_ = nullptr;
}

void PhysicsModule::OnPhase(FramePhase phase) {
    if (phase == FramePhase::FixedSimulate) world_->Simulate(Time::FixedDeltaTime());
    else if (phase == FramePhase::FixedAfterSimulation) world_->DispatchContacts();
}

void PhysicsModule::OnComponentActivated(Component& c) { world_->Activated(c); }
void PhysicsModule::OnComponentDeactivated(Component& c) { world_->Deactivated(c); }
void PhysicsModule::OnComponentDestroyed(Component& c) { world_->Deactivated(c); }
void PhysicsModule::OnLayerChanged(GameObject& go) { world_->LayerChanged(go); }

}  // namespace engine

#pragma once
// Plugs the physics world into the frame: the step at FixedSimulate, contact callbacks at
// FixedAfterSimulation, and bodies and colliders entering and leaving play.
#include <memory>

#include "engine/object/EngineModule.h"

namespace engine {

namespace detail {
class PhysicsWorld;
}

class PhysicsModule : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;
    PhysicsModule(const PhysicsModule&) = delete;
    PhysicsModule& operator=(const PhysicsModule&) = delete;

    const char* ModuleName() const override { return "Physics"; }
    void OnPhase(FramePhase phase) override;
    void OnComponentActivated(Component& c) override;
    void OnComponentDeactivated(Component& c) override;
    void OnComponentDestroyed(Component& c) override;
    void OnLayerChanged(GameObject& go) override;

    // The live module (one engine at a time), or null.
    static PhysicsModule* Current() { return current_; }
    detail::PhysicsWorld& World() { return *world_; }

private:
    std::unique_ptr<detail::PhysicsWorld> world_;
    static PhysicsModule* current_;
};

}  // namespace engine

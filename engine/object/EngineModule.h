#pragma once
// A facility plugs into the frame through hooks at named phases and notices of
// components entering and leaving play; the loop calls no facility directly.
#include <cstdint>

namespace engine {

class Component;
class GameObject;

enum class FramePhase : uint8_t {
    FixedBeforeSimulation,  // after all FixedUpdate: physics-mode animators
    FixedSimulate,          // the physics step
    FixedAfterSimulation,   // contact callbacks of that step
    Input,                  // device input
    UIEvents,               // screen-UI pointer events
    LateAnimators,          // normal-mode animators
    LatePoses,              // animators write poses to bones
    RenderCameras,
    RenderUI,
    BeforeGUI,
    AfterGUI,
    EndOfFrame,             // after end-of-frame routines, before freeing
    Count
};

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual const char* ModuleName() const = 0;
    virtual void OnPhase(FramePhase) {}
    // Every component, behaviours included, on entering play (active object, enabled)
    // and on leaving it; destruction follows leaving.
    virtual void OnComponentActivated(Component&) {}
    virtual void OnComponentDeactivated(Component&) {}
    virtual void OnComponentDestroyed(Component&) {}
    virtual void OnLayerChanged(GameObject&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
};

}  // namespace engine

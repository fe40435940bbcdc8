#pragma once
// Counts the water volumes (trigger colliders on the "Water" layer) its trigger is inside and
// keeps the surface height of the last one entered: a volume's origin marks its surface. The
// sensor checks itself every physics step; kinds probe below them as well.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collider.h"
#include "game/player/SurfaceStatePack.h"

namespace Game::Character {

class WaterSensor : public engine::Behaviour {
public:
    // No surface.
    static constexpr float defaultSurfaceHeight = -1000;

    bool DebugLog = false;
    // The sensor's trigger; its own collider when not set.
    engine::Handle<engine::Collider> sensorCollider;

    // The "Water" layer; -1 until the first sensor is made.
    static int32_t WaterLayerNumber() { return waterLayerNumber; }

    bool AboveWater() const { return currSurfaceStatePack.AboveWater; }
    bool InWater() const { return currSurfaceStatePack.InWater; }
    float CurrWaterSurfaceHeight() const { return waterHeight; }
    int32_t WaterTriggersCount() const { return waterTriggersCount; }

    // Checks once now.
    virtual void Init();
    // This step's state; run every physics step by the sensor itself.
    virtual void CheckSurface();
    // Out of every water volume, over ground or not.
    void Reset(bool onGroud);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    float waterHeight = defaultSurfaceHeight;
    SurfaceStatePack currSurfaceStatePack;
    int32_t waterTriggersCount = 0;
    engine::Handle<engine::Collider> lastEnteredTrigger;
    bool gameIsStarted = false;

private:
    static inline int32_t waterLayerNumber = -1;
};

}  // namespace Game::Character

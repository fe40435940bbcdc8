#pragma once
// The water sensor of a body that also probes below itself: four rays straight down tell
// whether it is over ground or over water, and the highest ground and water surfaces hit in
// this physics step.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "game/player/WaterSensor.h"

namespace Game::Character {

class SurfaceSensor : public WaterSensor {
public:
    static constexpr int32_t MaxHitsPerRay = 10;

    bool PSS_DebugLog = false;
    // Ground and water; scene content may narrow it.
    engine::LayerMask SurfaceLayerMask = DefaultSurfaceLayerMask();
    // The probes' offsets from the sensor's position.
    engine::Vector3 TransformPositionOffset1;
    engine::Vector3 TransformPositionOffset2;
    engine::Vector3 TransformPositionOffset3;
    engine::Vector3 TransformPositionOffset4;
    float CheckingRayLenght = 3;

    static int32_t DefaultSurfaceLayerMask();

    bool AboveGround() const { return currSurfaceStatePack.AboveGround; }
    void SetAboveGround(bool aboveGround) { currSurfaceStatePack.AboveGround = aboveGround; }
    float CurrGroundSurfaceHeight() const { return groundHeight; }
    const SurfaceStatePack& CurrSurfaceStatePack() const { return currSurfaceStatePack; }
    // Every hit of the last probe, ray by ray, nearest first within a ray.
    std::span<const engine::RaycastHit> SurfaceRaycastHits() const { return surfaceRaycastHits; }

    void CheckSurface() override;

    void Awake() override;

protected:
    std::vector<engine::RaycastHit> surfaceRaycastHits;
    std::array<engine::RaycastHit, MaxHitsPerRay> currentHits{};
    float groundHeight = defaultSurfaceHeight;
};

}  // namespace Game::Character

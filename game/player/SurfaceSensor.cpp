/*
 * Works out what lies below a body. CheckSurface starts from the defaults, casts four rays
 * straight down from offset points and folds their hits into the highest ground, the highest water
 * and the flags for being above each. Being in water comes from waterTriggersCount instead, and it
 * overrules what the rays say about water.
 */
#include "game/player/SurfaceSensor.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "game/core/GameLayers.h"

namespace Game::Character {

int32_t SurfaceSensor::DefaultSurfaceLayerMask() {
    return GameLayers::Mask({GameLayers::Default, GameLayers::Terrain, GameLayers::SimpleStaticObject,
                             GameLayers::ComplexStaticObject, GameLayers::Floor, GameLayers::Water});
}

void SurfaceSensor::Awake() {
    WaterSensor::Awake();
    groundHeight = defaultSurfaceHeight;
    // Sized for four full rays, so that the list need not grow while checking.
    surfaceRaycastHits.reserve(4 * MaxHitsPerRay);
}

void SurfaceSensor::CheckSurface() {
    const bool inWater = waterTriggersCount > 0;
    currSurfaceStatePack.SetTypePack(false, false, inWater);
    // Only this step's hits count: a body that left a roof reads the street below it.
    groundHeight = defaultSurfaceHeight;
    // In water, both this reset and the loop leave waterHeight alone, so the last value stays.
    if (!inWater) waterHeight = defaultSurfaceHeight;
    surfaceRaycastHits.clear();

    const engine::Vector3 position = GetTransform()->Position();
    const engine::Vector3 offsets[4] = {TransformPositionOffset1, TransformPositionOffset2, TransformPositionOffset3,
                                        TransformPositionOffset4};
    for (const engine::Vector3& offset : offsets) {
        // Water volumes are triggers: the probe must see them whatever the global setting.
        const int32_t count = engine::Physics::RaycastNonAlloc(
            position + offset, engine::Vector3::Down(), currentHits, CheckingRayLenght, SurfaceLayerMask,
            engine::QueryTriggerInteraction::Collide);
        for (int32_t i = 0; i < count; ++i) {
            const engine::RaycastHit& hit = currentHits[size_t(i)];
            const engine::Collider* collider = hit.collider.Get();
            if (!collider) continue;
            surfaceRaycastHits.push_back(hit);
            if (collider->GetGameObject()->Layer() == WaterLayerNumber()) {
                if (!inWater) waterHeight = std::max(waterHeight, hit.point.y);
                currSurfaceStatePack.AboveWater = true;
            } else {
                // The highest hit wins: with rays meeting 0.2 and 0.5 the ground is 0.5. A hit
                // below defaultSurfaceHeight still sets the flag, but the height stays at the
                // default.
                groundHeight = std::max(groundHeight, hit.point.y);
                currSurfaceStatePack.AboveGround = true;
            }
        }
    }
    // The rays may also have met water, so the flag is taken back: a body in water does not count
    // as above it.
    if (inWater) currSurfaceStatePack.AboveWater = false;
    if (PSS_DebugLog)
        engine::Log::Infof("{}: ground {} ({}), water {} ({}), in water {}", GetGameObject()->Name(),
                           currSurfaceStatePack.AboveGround, groundHeight, currSurfaceStatePack.AboveWater,
                           waterHeight, inWater);
}

}  // namespace Game::Character

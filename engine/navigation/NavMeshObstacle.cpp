/*
 * Names obstacle shapes, and takes an obstacle destroyed while still listed out of the navigation
 * module, which also lifts its hole.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include "engine/navigation/NavigationModule.h"

namespace engine {

const char* NavMeshObstacleShapeName(NavMeshObstacleShape shape) {
    return shape == NavMeshObstacleShape::Capsule ? "Capsule" : "Box";
}

NavMeshObstacle::~NavMeshObstacle() {
    if (runtime_.listIndex >= 0)
        if (NavigationModule* m = NavigationModule::Instance()) m->Unregister(*this);
}

}  // namespace engine

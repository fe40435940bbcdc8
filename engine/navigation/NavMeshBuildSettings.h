#pragma once
// Agent dimensions and voxel resolution of a navigation bake.
#include <cstdint>

#include "engine/math/Bounds.h"

namespace engine {

struct NavMeshBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;   // highest step the agent walks up
    float agentSlope = 45.0f;  // steepest walkable slope, degrees
    float cellSize = 0.2f;     // voxel size on the ground plane, metres
    float cellHeight = 0.1f;   // voxel size along Y
    int32_t tileSize = 64;     // cells per tile side, 16..255; raised when the grid has too many tiles
    float maxSimplificationError = 1.3f;  // contour simplification, cells
    int32_t maxObstacles = 1024;          // carving obstacles alive at once
    int32_t buildThreads = 0;             // 0: one per core, at most 8
    // Baked volume; a zero size means the sources' bounds.
    Bounds worldBounds;
};

}  // namespace engine

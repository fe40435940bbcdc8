/*
 * Converts each polygon's voxel area in place and derives its filter flag from the result.
 */
#include "engine/navigation/TileCacheMeshProcess.h"

#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>

namespace engine {

int32_t TileCacheMeshProcess::FromVoxelArea(uint8_t voxelArea) {
    if (voxelArea == DT_TILECACHE_WALKABLE_AREA || voxelArea == 0) return 0;
    // Voxel area 4 becomes area 3, whose flag is 1 << 3 = 8.
    return int32_t(voxelArea) - 1;
}

void TileCacheMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                                   unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        const int32_t area = FromVoxelArea(polyAreas[i]);
        polyAreas[i] = uint8_t(area);
        // The flags have 16 bits, so an area from 16 up gets none.
        polyFlags[i] = area < 16 ? uint16_t(1u << area) : uint16_t(0);
    }
}

}  // namespace engine

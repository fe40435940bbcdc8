#pragma once
// Turns the bake's area ids back into the engine's areas and sets the polygon flags
// that area masks filter on: flag bit n means area n.
#include <cstdint>

#include <DetourTileCache.h>

namespace engine {

class TileCacheMeshProcess : public dtTileCacheMeshProcess {
public:
    // Voxel areas are the engine's area + 1, because 0 means "no surface".
    static constexpr uint8_t ToVoxelArea(int32_t area) { return uint8_t(area + 1); }
    static int32_t FromVoxelArea(uint8_t voxelArea);

    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

}  // namespace engine

#pragma once
// Tile layers are stored as they are: memory is cheap next to the time a real
// codec would add to every carve.
#include <DetourTileCacheBuilder.h>

namespace engine {

class TileCacheCompressor : public dtTileCacheCompressor {
public:
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

}  // namespace engine

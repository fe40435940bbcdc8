/*
 * Copies tile layers unchanged in both directions, so the stored size equals the input size. The
 * byte count goes back through the last argument.
 */
#include "engine/navigation/TileCacheCompressor.h"

#include <cstring>

namespace engine {

dtStatus TileCacheCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                       const int maxCompressedSize, int* compressedSize) {
    // A negative size has to stop here, since the cast to size_t would make it a huge copy length.
    // On failure the output size stays unwritten.
    if (bufferSize < 0 || bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, size_t(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus TileCacheCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                         unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    if (compressedSize < 0 || compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, size_t(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

}  // namespace engine

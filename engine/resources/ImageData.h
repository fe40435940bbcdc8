#pragma once
// Decoded image: 8 bits per channel, rows from the top, channels interleaved.
#include <cstdint>
#include <vector>

namespace engine {

struct ImageData {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    std::vector<uint8_t> pixels;  // width * height * channels bytes
};

}  // namespace engine

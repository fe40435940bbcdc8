#pragma once
// RIFF/WAVE reading (8/16/24/32-bit PCM and 32-bit float, mono or stereo) and 16-bit writing.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavFile {
    int32_t channels = 0;
    int32_t frequency = 0;
    int32_t bitsPerSample = 0;
    bool isFloat = false;
    std::vector<float> samples;  // interleaved, nominally in [-1, 1]

    int32_t Frames() const { return channels > 0 ? int32_t(samples.size() / size_t(channels)) : 0; }

    // nullopt with the reason in 'error' when the bytes are not a WAV file this reads.
    static std::optional<WavFile> Decode(std::span<const uint8_t> bytes, std::string& error);
    // 16-bit PCM; samples are clamped to [-1, 1].
    static std::vector<uint8_t> Encode16(std::span<const float> samples, int32_t channels, int32_t frequency);
};

}  // namespace engine

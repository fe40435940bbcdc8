#pragma once
// Hand-built WAV bytes for tests, independent of the engine's own writer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine::test {

struct WavBytes {
    std::vector<uint8_t> bytes;

    void Tag(const char* t) { bytes.insert(bytes.end(), t, t + 4); }
    void U16(uint32_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Raw(const std::vector<uint8_t>& raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); }

    // A complete file: RIFF header, fmt chunk (16 bytes, or 40 for extensible), data chunk.
    static std::vector<uint8_t> Make(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                                     const std::vector<uint8_t>& data, bool extensible = false) {
        WavBytes w;
        const uint32_t fmtSize = extensible ? 40 : 16;
        w.Tag("RIFF");
        w.U32(4 + 8 + fmtSize + 8 + uint32_t(data.size()));
        w.Tag("WAVE");
        w.Tag("LIST");  // an unrelated odd-sized chunk first, padded to even
        w.U32(3);
        w.Raw({'a', 'b', 'c', 0});
        w.Tag("fmt ");
        w.U32(fmtSize);
        w.U16(extensible ? 0xFFFE : format);
        w.U16(channels);
        w.U32(rate);
        w.U32(rate * channels * bits / 8);
        w.U16(channels * bits / 8);
        w.U16(bits);
        if (extensible) {
            w.U16(22);
            w.U16(bits);
            w.U32(channels == 2 ? 3 : 4);
            w.U16(format);  // sub-format GUID starts with the format tag
            w.Raw({0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
        }
        w.Tag("data");
        w.U32(uint32_t(data.size()));
        w.Raw(data);
        return w.bytes;
    }

    static std::vector<uint8_t> Floats(const std::vector<float>& values) {
        std::vector<uint8_t> out(values.size() * 4);
        std::memcpy(out.data(), values.data(), out.size());
        return out;
    }
};

}  // namespace engine::test

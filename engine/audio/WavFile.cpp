/*
 * Converts between RIFF/WAVE bytes in memory and interleaved float samples. Decoding first walks
 * the chunk list to locate the format and data bodies, then checks the format fields, and only
 * then allocates and fills the samples, so a rejected input costs little. Encoding writes a fixed
 * 44-byte header followed by 16-bit PCM. Both directions take integers apart or put them together
 * byte by byte, so the host's byte order does not matter.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Little-endian writer over a buffer sized up front.
struct Writer {
    uint8_t* p;
    void U16(uint32_t v) {
        *p++ = uint8_t(v);
        *p++ = uint8_t(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Tag(const char* tag) {
        std::memcpy(p, tag, 4);
        p += 4;
    }
};

}  // namespace

std::optional<WavFile> WavFile::Decode(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    size_t pos = 12;
    // Each pass needs a whole 8-byte chunk header, so up to seven stray bytes at the end are
    // ignored. Unknown chunks are skipped, fmt and data may come in either order, and a repeated
    // one replaces the earlier.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = U32(chunk + 4);
        const size_t bodyStart = pos + 8;
        // The loop condition keeps bodyStart within the buffer, so this subtraction cannot wrap.
        if (size > bytes.size() - bodyStart) {
            error = "chunk runs past the end of the file";
            return std::nullopt;
        }
        if (Tag(chunk, "fmt ")) {
            fmt = chunk + 8;
            fmtSize = size;
        } else if (Tag(chunk, "data")) {
            data = chunk + 8;
            dataSize = size;
        }
        // A 5-byte body starting at 20 puts the next header at 26. If the last pad byte is absent,
        // pos passes the end and the loop simply stops.
        pos = bodyStart + size + (size & 1);  // chunks are padded to even sizes
    }
    // Sixteen bytes cover the fields read below, the last being bitsPerSample at offset 14.
    if (!fmt || fmtSize < 16) {
        error = "missing or short fmt chunk";
        return std::nullopt;
    }
    if (!data) {
        error = "missing data chunk";
        return std::nullopt;
    }
    uint16_t format = U16(fmt);
    WavFile wav;
    wav.channels = U16(fmt + 2);
    wav.frequency = int32_t(U32(fmt + 4));
    wav.bitsPerSample = U16(fmt + 14);
    if (format == kFormatExtensible) {
        if (fmtSize < 40) {
            error = "short extensible fmt chunk";
            return std::nullopt;
        }
        format = U16(fmt + 24);  // first two bytes of the sub-format GUID
    }
    if (wav.channels != 1 && wav.channels != 2) {
        error = "unsupported channel count " + std::to_string(wav.channels);
        return std::nullopt;
    }
    if (wav.frequency <= 0 || wav.frequency > 384000) {
        error = "bad sample rate " + std::to_string(wav.frequency);
        return std::nullopt;
    }
    const int32_t bits = wav.bitsPerSample;
    if (format == kFormatFloat && bits == 32) {
        wav.isFloat = true;
    } else if (format != kFormatPcm || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return std::nullopt;
    }
    // The checks above leave at least 8 bits and one channel, so frameBytes is never zero. For
    // 24-bit stereo a frame is 6 bytes, and 100 data bytes give 16 frames.
    const size_t bytesPerSample = size_t(bits / 8);
    const size_t frameBytes = bytesPerSample * size_t(wav.channels);
    const size_t frames = dataSize / frameBytes;  // a trailing partial frame is dropped
    if (frames == 0) {
        error = "no samples";
        return std::nullopt;
    }
    const size_t count = frames * size_t(wav.channels);
    wav.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * bytesPerSample;
        float v = 0;
        if (wav.isFloat) {
            uint32_t raw = U32(p);
            std::memcpy(&v, &raw, 4);
            if (!std::isfinite(v)) v = 0;
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned around 128: 0 becomes -1 and 255 becomes about 0.992.
            v = (float(p[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = float(int16_t(U16(p))) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes fill the top of the word so that the shift back down extends the
            // sign: FF FF FF gives -1, not 16777215.
            const int32_t s = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
            v = float(s) / 8388608.0f;
        } else {
            // A float cannot hold every 32-bit integer, so the division is done in double and
            // rounded at the end.
            v = float(double(int32_t(U32(p))) / 2147483648.0);
        }
        wav.samples[i] = v;
    }
    return wav;
}

std::vector<uint8_t> WavFile::Encode16(std::span<const float> samples, int32_t channels, int32_t frequency) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out(44 + size_t(dataBytes));
    Writer w{out.data()};
    w.Tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the samples.
    w.U32(36 + dataBytes);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(16);
    w.U16(kFormatPcm);
    w.U16(uint32_t(channels));
    w.U32(uint32_t(frequency));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    w.U32(uint32_t(frequency * channels * 2));
    w.U16(uint32_t(channels * 2));
    w.U16(16);
    w.Tag("data");
    w.U32(dataBytes);
    for (float s : samples) {
        // NaN and infinities become silence here, because lround has no defined result for them.
        // Scaling by 32767 keeps both ends in range, so -1 is written as -32767.
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        w.U16(uint16_t(int16_t(std::lround(c * 32767.0f))));
    }
    return out;
}

}  // namespace engine

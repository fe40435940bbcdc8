/*
 * Covers sound data from WAV bytes to finished clips. The WavFile tests decode byte arrays built
 * in memory, check the error text for bad input and send samples through the encoder and back. The
 * file tests point the data path at a temporary folder and load clips by name from it. The last
 * tests create clips directly, copy samples in and out, and examine generated tones and noise.
 * Samples are floats from -1 to 1, interleaved by channel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/FileIO.h"
#include "engine/resources/TempFolder.h"
#include "engine/audio/WavBytes.h"

using namespace engine;
using engine::test::WavBytes;

namespace {

TEST(WavFileTest, DecodesEachSampleFormat) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int32_t channels;
        int32_t rate;
        std::vector<float> expected;
    };
    // Make takes format, channels, rate, bits and data bytes. 8-bit samples are centred on 128, so
    // 64 gives (64 - 128) / 128 = -0.5. Wider integers are signed and little-endian: 0x00 0x80 is
    // -32768, or -1. The last row has five bytes for frames of four, and the odd byte is ignored.
    const Case cases[] = {
        {"8-bit unsigned", WavBytes::Make(1, 1, 8000, 8, {0, 128, 255, 64}), 1, 8000,
         {-1.0f, 0.0f, 127.0f / 128.0f, -0.5f}},
        {"16-bit stereo", WavBytes::Make(1, 2, 44100, 16, {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00}), 2, 44100,
         {-1.0f, 32767.0f / 32768.0f, 0.5f, 0.0f}},
        {"24-bit", WavBytes::Make(1, 1, 48000, 24, {0x00, 0x00, 0xC0, 0xFF, 0xFF, 0x3F}), 1, 48000,
         {-0.5f, 0.5f - 1.0f / 8388608.0f}},
        {"32-bit float", WavBytes::Make(3, 1, 22050, 32, WavBytes::Floats({0.25f, -0.75f, 1.0f})), 1, 22050,
         {0.25f, -0.75f, 1.0f}},
        {"extensible float stereo", WavBytes::Make(3, 2, 48000, 32, WavBytes::Floats({0.5f, -0.5f}), true), 2, 48000,
         {0.5f, -0.5f}},
        {"trailing partial frame dropped", WavBytes::Make(1, 2, 8000, 16, {0x00, 0x40, 0x00, 0xC0, 0x01}), 2, 8000,
         {0.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto wav = WavFile::Decode(c.file, error);
        ASSERT_TRUE(wav.has_value()) << error;
        EXPECT_EQ(wav->channels, c.channels);
        EXPECT_EQ(wav->frequency, c.rate);
        // Exact comparison works because the integer formats divide by powers of two, which floats
        // hold without rounding.
        EXPECT_EQ(wav->samples, c.expected);
    }
}

TEST(WavFileTest, RefusesWhatItCannotRead) {
    std::vector<uint8_t> truncated = WavBytes::Make(1, 1, 8000, 16, {1, 2, 3, 4});
    // The data chunk still announces four bytes while only two are left.
    truncated.resize(truncated.size() - 2);
    std::vector<uint8_t> noData = WavBytes::Make(1, 1, 8000, 16, {});
    // An empty chunk is just its 8-byte header. Removing it means no data chunk at all, which is
    // reported differently from one that is present but empty.
    noData.resize(noData.size() - 8);  // drop the empty data chunk
    const struct {
        std::vector<uint8_t> file;
        std::string error;
    } cases[] = {
        {{}, "not a RIFF/WAVE file"},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE file"},
        {truncated, "chunk runs past the end of the file"},
        {noData, "missing data chunk"},
        {WavBytes::Make(1, 1, 8000, 16, {}), "no samples"},
        {WavBytes::Make(1, 6, 8000, 16, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "unsupported channel count 6"},
        {WavBytes::Make(2, 1, 8000, 4, {0, 0}), "unsupported sample format 2 with 4 bits"},
        {WavBytes::Make(3, 1, 8000, 64, {0, 0, 0, 0, 0, 0, 0, 0}), "unsupported sample format 3 with 64 bits"},
        {WavBytes::Make(1, 1, 0, 16, {0, 0}), "bad sample rate 0"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WavFile::Decode(c.file, error).has_value());
        EXPECT_EQ(error, c.error);
    }
}

TEST(WavFileTest, WrittenFilesReadBack) {
    // The last sample is out of range and must come back as 1, not wrapped around.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f};
    std::string error;
    auto wav = WavFile::Decode(WavFile::Encode16(samples, 2, 32000), error);
    ASSERT_TRUE(wav.has_value()) << error;
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->frequency, 32000);
    ASSERT_EQ(wav->samples.size(), samples.size());
    // The tolerance is two 16-bit steps, since the largest storable sample is 32767 / 32768 and
    // full scale cannot return exactly.
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(wav->samples[i], std::clamp(samples[i], -1.0f, 1.0f), 1.0 / 16384) << i;
}

// Gives each test its own data folder. The data path is global to Platform, so it is reset before
// dir_ is destroyed.
class AudioClipFileTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::SetDataPath(dir_.Path().string()); }
    void TearDown() override { Platform::SetDataPath(""); }
    engine::test::TempFolder dir_{"audioclip"};
};

TEST_F(AudioClipFileTest, LoadsWavResourcesByName) {
    std::filesystem::create_directories(dir_ / "Sounds");
    // Half a second of silence: 22050 frames of 4 bytes, halved, is 44100 bytes or 11025 frames.
    ASSERT_TRUE(FileIO::WriteAllBytes(dir_ / "Sounds/step.wav",
                                      WavBytes::Make(1, 2, 22050, 16, std::vector<uint8_t>(22050 * 4 / 2, 0))));
    // The name is relative to the data path and has no extension; the clip itself keeps only the
    // last part.
    auto clip = AudioClip::Load("Sounds/step");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "step");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    // Counts frames, not single floats: two channels do not double it.
    EXPECT_EQ(clip->Samples(), 11025);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
}

TEST_F(AudioClipFileTest, MissingOrCorruptFilesLogAnErrorAndGiveNothing) {
    // The RIFF and WAVE marks are in place, so the file is found and read but fails in decoding.
    // That logs two errors, the cause and the failed load, where a missing file logs only the
    // second.
    ASSERT_TRUE(FileIO::WriteAllText(dir_ / "broken.wav", "RIFF....WAVEjunk"));
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("Sounds/none"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "AudioClip 'Sounds/none' could not be loaded"), 1);
    EXPECT_EQ(AudioClip::Load("broken"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "AudioClip 'broken': unreadable WAV data"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "AudioClip 'broken' could not be loaded"), 1);
    EXPECT_EQ(AudioClip::Load("../outside"), nullptr);
}

TEST(AudioClipTest, CreateChecksItsSizesAndDataMustFit) {
    LogCapture log;
    EXPECT_EQ(AudioClip::Create("a", 0, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("b", 10, 3, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("c", 10, 1, 0), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "AudioClip.Create"), 3);

    // Four frames at 8 per second last 0.5 s, and two channels make room for eight floats.
    auto clip = AudioClip::Create("tone", 4, 2, 8);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    // The offset counts frames, so 2 starts at the fifth float.
    EXPECT_TRUE(clip->SetData(std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}, 2));
    // Filled with -1 so that the zeros read back are known to come from the clip, which starts out
    // silent.
    std::vector<float> out(8, -1.0f);
    EXPECT_TRUE(clip->GetData(out, 0));
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f}));

    log.Clear();
    const uint32_t version = clip->DataVersion();
    // Only one frame, two floats, is left from frame 3. The read below fails likewise: four frames
    // from frame 1 would need five.
    EXPECT_FALSE(clip->SetData(std::vector<float>(3, 1.0f), 3));  // runs past the end
    EXPECT_FALSE(clip->SetData(std::vector<float>(1, 1.0f), -1));
    EXPECT_FALSE(clip->GetData(out, 1));
    EXPECT_EQ(log.Count(LogType::Error), 3);
    // Refused writes leave the version alone, so it changes only with the data.
    EXPECT_EQ(clip->DataVersion(), version);
}

TEST(AudioClipTest, SineLoopsSeamlessly) {
    for (float hz : {440.0f, 523.25f, 1000.0f}) {
        auto clip = AudioClip::Sine("tone", hz, 0.5f, 0.8f, 44100);
        ASSERT_TRUE(clip);
        // The length may shift a little: 0.5 s at 523.25 Hz would hold 261.6 cycles, and a loop
        // without a jump needs whole ones.
        EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
        const std::span<const float> d = clip->Data();
        const size_t n = d.size();
        // The sample after the last one is the first: the step across the seam is an
        // ordinary step of the wave.
        const float seam = std::abs(d[0] - d[n - 1]);
        const float step = std::abs(d[1] - d[0]);
        EXPECT_NEAR(seam, step, 0.02f * step + 1e-4f) << hz;
        float peak = 0;
        for (float v : d) peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, 0.8f, 0.01f);
    }
}

TEST(AudioClipTest, NoiseRepeatsPerSeedAndDecays) {
    auto a = AudioClip::Noise("click", 0.05f, 7, 0.5f, 0.01f, 48000);
    auto b = AudioClip::Noise("click", 0.05f, 7, 0.5f, 0.01f, 48000);
    auto c = AudioClip::Noise("click", 0.05f, 8, 0.5f, 0.01f, 48000);
    ASSERT_TRUE(a && b && c);
    // 0.05 s at 48000 per second.
    EXPECT_EQ(a->Samples(), 2400);
    EXPECT_TRUE(std::equal(a->Data().begin(), a->Data().end(), b->Data().begin()));
    EXPECT_FALSE(std::equal(a->Data().begin(), a->Data().end(), c->Data().begin()));
    // Sums squares, so positive and negative samples do not cancel. The ranges below are the first
    // and last 240 samples, 5 ms each.
    auto energy = [&](size_t from, size_t to) {
        double e = 0;
        for (size_t i = from; i < to; ++i) e += double(a->Data()[i]) * a->Data()[i];
        return e;
    };
    EXPECT_GT(energy(0, 240), 1.0);
    EXPECT_LT(energy(2160, 2400), energy(0, 240) * 0.001);
    // An assertion rather than an expectation, so one bad sample ends the loop instead of
    // reporting thousands.
    for (float v : a->Data()) ASSERT_LE(std::abs(v), 0.5f);
}

}  // namespace

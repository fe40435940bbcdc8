#pragma once
// A headless engine with only the audio module (loopback output captured), and helpers
// that measure the rendered signal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Objects.h"

namespace engine::test {

// Root mean square of one channel (0 left, 1 right) of interleaved stereo.
inline double ChannelRms(std::span<const int16_t> block, int channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = size_t(channel); i < block.size(); i += 2, ++n) sum += double(block[i]) * block[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

inline int32_t Peak(std::span<const int16_t> block) {
    int32_t peak = 0;
    for (int16_t v : block) peak = std::max(peak, std::abs(int32_t(v)));
    return peak;
}

// Output dithering leaves at most this much in silence.
constexpr int32_t kSilence = 2;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(EngineOptions{true});
        audio_ = engine_->AddModule(std::make_unique<AudioModule>(AudioDeviceKind::Loopback));
        audio_->SetCaptureHook([this](std::span<const int16_t> s) { out_.insert(out_.end(), s.begin(), s.end()); });
    }
    void TearDown() override { engine_.reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(1.0 / 60.0);
    }
    std::span<const int16_t> Block() const { return audio_->LastRenderedBlock(); }
    double Rms() const { return (ChannelRms(Block(), 0) + ChannelRms(Block(), 1)) / 2; }

    // A source on a new active object, not yet playing.
    AudioSource* MakeSource(const std::shared_ptr<AudioClip>& clip, Vector3 position = Vector3::Zero(),
                            const char* name = "Speaker") {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(position);
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(clip);
        return s;
    }
    AudioListener* MakeListener(Vector3 position = Vector3::Zero(), float yaw = 0) {
        GameObject* go = GameObject::Create("Ears");
        go->GetTransform()->SetPositionAndRotation(position, Quaternion::Euler(0, yaw, 0));
        return go->AddComponent<AudioListener>();
    }

    // 480 Hz at 48 kHz: exactly 100 samples per cycle.
    static std::shared_ptr<AudioClip> Tone(float seconds) { return AudioClip::Sine("tone", 480.0f, seconds, 0.5f, 48000); }
    static std::shared_ptr<AudioClip> Constant(float value, float seconds) {
        auto clip = AudioClip::Create("dc", int32_t(seconds * 48000), 1, 48000);
        std::vector<float> v(size_t(clip->Samples()), value);
        clip->SetData(v, 0);
        return clip;
    }

    std::unique_ptr<Engine> engine_;
    AudioModule* audio_ = nullptr;
    std::vector<int16_t> out_;  // every rendered frame since the start
};

}  // namespace engine::test

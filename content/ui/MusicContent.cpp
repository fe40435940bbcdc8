/*
 * Synthesises music at run time by summing sine tones into sample buffers. MakeChordLoop does the
 * mixing: it lays the chords end to end in one mono buffer and copies that into a clip. The menu
 * and timed-quest makers differ in the chords and the chord length they pass to it.
 * AddBackgroundMusic runs both makers at once and hands the finished clips to the music component.
 */
#include "content/ui/MusicContent.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/hud/BackgroundMusic.h"

namespace Game::UI {

namespace {
constexpr int32_t kRate = 22050;  // enough for soft chords, half the memory
}

std::shared_ptr<engine::AudioClip> MakeChordLoop(const char* name, const std::vector<std::vector<float>>& chords,
                                                 float chordSeconds) {
    // At least one sample per chord and one chord per loop, so the clip never has zero length. An
    // empty chord list gives one chord's length of silence.
    const int32_t perChord = std::max<int32_t>(1, static_cast<int32_t>(chordSeconds * kRate));
    const int32_t total = perChord * static_cast<int32_t>(std::max<size_t>(1, chords.size()));
    std::vector<float> mix(static_cast<size_t>(total), 0.0f);
    for (size_t c = 0; c < chords.size(); ++c) {
        const auto& tones = chords[c];
        // An empty chord keeps its slot in the loop and stays silent, a rest.
        if (tones.empty()) continue;
        // Sharing 0.6 among the tones bounds the sum: three tones get 0.2 each and can never add
        // up beyond 0.6, so the mix does not clip.
        const float amplitude = 0.6f / static_cast<float>(tones.size());
        for (float hz : tones) {
            // Whole-cycle tones wrap without a click, so a short tone tiles the chord.
            auto tone = engine::AudioClip::Sine("tone", hz, 0.25f, amplitude, kRate);
            if (!tone || tone->Data().empty()) continue;
            const auto data = tone->Data();
            for (int32_t i = 0; i < perChord; ++i) {
                // A short fade at each chord edge keeps the change soft.
                const float edge = std::min(1.0f, std::min(i, perChord - 1 - i) / (0.02f * kRate));
                // The fade spans 0.02 * 22050 = 441 samples: edge is 0 at the chord's first and
                // last sample and reaches 1 after 441.
                mix[c * perChord + i] += data[static_cast<size_t>(i) % data.size()] * edge;
            }
        }
    }
    auto clip = engine::AudioClip::Create(name, total, 1, kRate);
    if (clip) clip->SetData(mix, 0);
    return clip;
}

std::vector<std::shared_ptr<engine::AudioClip>> MakeMenuMusicClips() {
    // C - A minor - F - G, then A minor - F - C - G.
    return {
        MakeChordLoop("MenuMusic1", {{261.63f, 329.63f, 392.00f}, {220.00f, 261.63f, 329.63f},
                                     {174.61f, 220.00f, 261.63f}, {196.00f, 246.94f, 293.66f}}, 1.0f),
        MakeChordLoop("MenuMusic2", {{220.00f, 261.63f, 329.63f}, {174.61f, 220.00f, 261.63f},
                                     {261.63f, 329.63f, 392.00f}, {196.00f, 246.94f, 293.66f}}, 1.0f),
    };
}

std::shared_ptr<engine::AudioClip> MakeTimeQuestClip() {
    // Two chords of 0.4 s are 8820 samples each, a loop of 17640 samples or 0.8 s.
    return MakeChordLoop("TimeQuestMusic", {{146.83f, 174.61f, 220.00f}, {138.59f, 174.61f, 207.65f}}, 0.4f);
}

engine::GameObject* AddBackgroundMusic(engine::Scene&) {
    engine::GameObject* go = engine::GameObject::Create("BackgroundMusic");
    go->AddComponent<engine::AudioSource>();
    auto* music = go->AddComponent<GlobalComponent::BackgroundMusic>();
    music->Clips = MakeMenuMusicClips();
    music->TimeQuestClip = MakeTimeQuestClip();
    return go;
}

}  // namespace Game::UI

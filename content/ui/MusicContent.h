#pragma once
// Menu music and the timed-quest clip, synthesised: short chord loops of summed sine tones.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Game::UI {

// A loop of chords, each held for chordSeconds; every chord is a list of tone frequencies.
std::shared_ptr<engine::AudioClip> MakeChordLoop(const char* name, const std::vector<std::vector<float>>& chords,
                                                 float chordSeconds);
// Two menu loops.
std::vector<std::shared_ptr<engine::AudioClip>> MakeMenuMusicClips();
// A faster, tenser loop for timed quests.
std::shared_ptr<engine::AudioClip> MakeTimeQuestClip();

// Adds the music object with its clips (a later scene's copy destroys itself); returns it.
engine::GameObject* AddBackgroundMusic(engine::Scene& scene);

}  // namespace Game::UI

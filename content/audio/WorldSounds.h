#pragma once
// The game scene's world sounds, synthesised: a one-shot for every sound kind and the named
// entries, the ambient loops of streets, the quay, the park and its fountain, and the radio's
// little songs (a melody over a bass line, a few bars repeated).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/core/PointSoundManager.h"

namespace Content {

struct WorldSounds {
    static constexpr int32_t Rate = 22050;

    // One clip per kind, named after it; distinct in pitch, grain and length.
    static std::shared_ptr<engine::AudioClip> MakeKind(Game::GlobalComponent::TypeOfSound type);
    // "Hit" and "QwestFailed".
    static std::shared_ptr<engine::AudioClip> MakeNamed(const std::string& name);
    // Loops: "Street", "Quay", "Park", "Fountain".
    static std::shared_ptr<engine::AudioClip> MakeAmbient(const std::string& name);

    struct Song {
        std::string title;
        // Notes as semitones from the key's root (-99 a rest), one per beat unit.
        std::vector<int32_t> melody;
        float rootHz = 261.63f;
        float beatSeconds = 0.3f;
        int32_t repeats = 4;
    };
    // The radio's stations: names with their songs (the third has a single song).
    struct Station {
        std::string name;
        std::vector<Song> songs;
    };
    static std::vector<Station> RadioStations();
    static std::shared_ptr<engine::AudioClip> MakeSong(const Song& song);
};

}  // namespace Content

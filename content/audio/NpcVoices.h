#pragma once
// The NPCs' spoken exclamations, synthesised as PCM and registered as WAV resources under their
// names ("Sounds/Voices/Man/Greeting1"): a glottal pulse train with a pitch contour through
// vowel resonances, so that a passer-by says "hel-lo", shouts "hey!", screams and yells. Each
// voice says every phrase kind in a few variants; NPC templates take a phrase's clips by voice
// and kind.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/npc/TalkingObject.h"

namespace Content {

struct NpcVoices {
    enum class Voice : int32_t {
        Man = 0,
        Woman = 1,
        Tough = 2,  // the harder, rougher voice of gang members and police
    };
    using Kind = Game::NPC::TalkingObject::PhraseType;
    static constexpr std::array<Voice, 3> Voices = {Voice::Man, Voice::Woman, Voice::Tough};
    static constexpr std::array<Kind, 4> Kinds = {Kind::Greeting, Kind::Alarm, Kind::RunOut, Kind::Attack};
    static constexpr int32_t Variants = 3;
    static constexpr int32_t Rate = 22050;

    static const char* VoiceName(Voice voice);
    // The resource names of one phrase kind of a voice, one per variant.
    static const std::array<std::string, Variants>& Names(Voice voice, Kind kind);
    // Every clip name of every voice.
    static std::vector<std::string> All();

    // Registers every clip under its name; repeating it changes nothing.
    static void Register();
    // One variant (0-based) synthesised afresh; nullptr with a logged error when out of range.
    static std::shared_ptr<engine::AudioClip> Make(Voice voice, Kind kind, int32_t variant);
    // The clips of a phrase of the voice, registered and loaded by name: what a phrase of a
    // TalkingObject plays. Empty (logged) for a voice or kind out of range.
    static std::vector<std::shared_ptr<engine::AudioClip>> Clips(Voice voice, Kind kind);
};

}  // namespace Content

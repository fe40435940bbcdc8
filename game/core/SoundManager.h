#pragma once
// Volumes and mutes of the sound channels, with change listeners. One instance, made on
// first use and kept for the life of the process; the volumes persist in the saved profile.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/object/Delegate.h"

namespace engine {
class AudioClip;
struct Vector3;
}  // namespace engine

namespace Game::GlobalComponent {

template <typename T>
class PlainSingleton;

class SoundManager {
public:
    enum class SoundType : int32_t { Sound = 0, Music = 1, GameSound = 2 };
    static constexpr std::array<std::pair<SoundType, std::string_view>, 3> SoundTypeNames{{
        {SoundType::Sound, "Sound"},
        {SoundType::Music, "Music"},
        {SoundType::GameSound, "GameSound"},
    }};
    static std::string_view ToString(SoundType type);

    // Listeners receive the channel's effective volume: 0 while the channel is muted.
    using ValueChanged = engine::Delegate<void(float)>;
    ValueChanged SoundChanged;
    ValueChanged GameSoundChanged;
    ValueChanged MusicChanged;

    static SoundManager& instance();
    // Drops the instance; the next use reads the volumes from the profile again (tests and
    // a fresh profile).
    static void ResetInstance();

    bool SoundMuted() const { return _soundMuted; }
    bool GameSoundMuted() const { return _gameSoundMuted; }
    bool MusicMuted() const { return _musicMuted; }
    // Writing a mute re-sends the current volume, so listeners see 0 or the volume.
    void SetSoundMuted(bool muted);
    void SetGameSoundMuted(bool muted);
    void SetMusicMuted(bool muted);

    // Listeners run before the value is stored: inside one, GetSoundValue() is the old volume.
    void SetSoundValue(float value);
    void SetMusicValue(float value);
    float GetSoundValue() const { return _soundValue; }
    float GetMusicValue() const { return _musicValue; }
    float GetValueByType(SoundType type) const;
    void SetValueByType(float value, SoundType type);

    // Listeners stay for the life of the process; a bound method or a callable with a
    // target object is skipped once its target is destroyed.
    template <typename T>
    void AddValueChangeByType(SoundType type, engine::BoundMethod<T, float> listener) {
        if (ValueChanged* list = ListOf(type)) *list += listener;
    }
    void AddValueChangeByType(SoundType type, std::function<void(float)> listener,
                              const engine::Object* target = nullptr);

    // The clip once at the position through the engine's temporary clip player, at the music
    // volume for Music and the sound volume otherwise; mutes are not applied.
    static void PlaySoundAtPosition(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position,
                                    SoundType type);

private:
    friend class PlainSingleton<SoundManager>;
    SoundManager();
    ValueChanged* ListOf(SoundType type);

    bool _soundMuted = false;
    bool _gameSoundMuted = false;
    bool _musicMuted = false;
    float _soundValue = -1;
    float _musicValue = -1;
};

}  // namespace Game::GlobalComponent

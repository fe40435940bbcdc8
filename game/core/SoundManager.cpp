/*
 * Keeps the sound and music volumes, passes them to listeners and saves them in the profile. A
 * mute setter stores its flag and then calls the volume setter with the unchanged value, so a mute
 * reaches listeners by the same path as a new volume. Sound and GameSound share one stored volume
 * and differ only in mute flag and listener list. The profile receives the unmuted volume, so
 * muting does not lose it.
 */
#include "game/core/SoundManager.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {
namespace {
PlainSingleton<SoundManager> slot;
}  // namespace

std::string_view SoundManager::ToString(SoundType type) {
    for (const auto& [value, name] : SoundTypeNames)
        if (value == type) return name;
    return {};
}

SoundManager::SoundManager() {
    _soundValue = BaseProfile::SoundVolume();
    _musicValue = BaseProfile::MusicVolume();
}

SoundManager& SoundManager::instance() {
    return slot.Get();
}

void SoundManager::ResetInstance() { slot.Reset(); }

void SoundManager::SetSoundMuted(bool muted) {
    _soundMuted = muted;
    SetSoundValue(_soundValue);
}

void SoundManager::SetGameSoundMuted(bool muted) {
    _gameSoundMuted = muted;
    SetSoundValue(_soundValue);
}

void SoundManager::SetMusicMuted(bool muted) {
    _musicMuted = muted;
    SetMusicValue(_musicValue);
}

// With a volume of 0.8 and only _soundMuted set, SoundChanged gets 0, GameSoundChanged gets 0.8,
// and 0.8 is stored. Listeners are called even when the value is the same as before; the mute
// setters depend on that.
void SoundManager::SetSoundValue(float value) {
    // NaN or infinity must not reach listeners or the profile, so the current volume is sent again
    // in its place.
    if (!std::isfinite(value)) {
        engine::Log::Errorf("SoundManager: invalid sound volume {}, keeping {}", value, _soundValue);
        value = _soundValue;
    }
    SoundChanged(_soundMuted ? 0.0f : value);
    GameSoundChanged(_gameSoundMuted ? 0.0f : value);
    _soundValue = value;
    BaseProfile::SetSoundVolume(value);
}

void SoundManager::SetMusicValue(float value) {
    if (!std::isfinite(value)) {
        engine::Log::Errorf("SoundManager: invalid music volume {}, keeping {}", value, _musicValue);
        value = _musicValue;
    }
    MusicChanged(_musicMuted ? 0.0f : value);
    _musicValue = value;
    BaseProfile::SetMusicVolume(value);
}

float SoundManager::GetValueByType(SoundType type) const {
    return type == SoundType::Music ? _musicValue : _soundValue;
}

// GameSound takes the sound branch, so setting it changes the volume of Sound too.
void SoundManager::SetValueByType(float value, SoundType type) {
    if (type == SoundType::Music) SetMusicValue(value);
    else SetSoundValue(value);
}

SoundManager::ValueChanged* SoundManager::ListOf(SoundType type) {
    switch (type) {
        case SoundType::Sound: return &SoundChanged;
        case SoundType::Music: return &MusicChanged;
        case SoundType::GameSound: return &GameSoundChanged;
    }
    // Reached only by a number cast to SoundType that matches no enumerator; callers test for
    // null.
    return nullptr;
}

void SoundManager::AddValueChangeByType(SoundType type, std::function<void(float)> listener,
                                        const engine::Object* target) {
    // Calling an empty std::function throws, so it is refused here and not at the next volume
    // change.
    if (!listener) {
        engine::Log::Error("SoundManager: empty volume listener ignored");
        return;
    }
    if (ValueChanged* list = ListOf(type)) list->Add(std::move(listener), target);
}

void SoundManager::PlaySoundAtPosition(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position,
                                       SoundType type) {
    if (!clip) return;
    const SoundManager& sounds = instance();
    engine::AudioSource::PlayClipAtPoint(clip, position,
                                         type == SoundType::Music ? sounds._musicValue : sounds._soundValue);
}

}  // namespace Game::GlobalComponent

/*
 * Passes slider values to the shared SoundManager, and at Start sets both volumes to the values
 * they already have, so that the setters run again.
 */
#include "game/core/LocalSoundManager.h"

#include "game/core/SoundManager.h"

namespace Game::GlobalComponent {

void LocalSoundManager::SetSoundVolume(float value) { SoundManager::instance().SetSoundValue(value); }

void LocalSoundManager::SetMusicVolume(float value) { SoundManager::instance().SetMusicValue(value); }

void LocalSoundManager::Start() {
    SoundManager& sounds = SoundManager::instance();
    sounds.SetSoundValue(sounds.GetSoundValue());
    sounds.SetMusicValue(sounds.GetMusicValue());
}

}  // namespace Game::GlobalComponent

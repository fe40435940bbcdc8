/*
 * Gives the audio source a volume in Awake and again whenever SoundManager reports a change on the
 * chosen channel. Without a source Awake returns before subscribing, so the callback is never
 * registered.
 */
#include "game/core/BaseSoundController.h"

#include "engine/object/GameObject.h"
#include "game/core/SoundManager.h"

namespace Game::GlobalComponent {

void BaseSoundController::Awake() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    runtime_.source = engine::Handle<engine::AudioSource>(source);
    SoundManager& sounds = SoundManager::instance();
    float volume = sounds.GetSoundValue() * VolumeEffect;
    if (IsMusicPlayer) volume *= sounds.GetMusicValue();
    source->SetVolume(volume);
    // The channel is chosen once, as the flag stands now.
    sounds.AddValueChangeByType(IsInGameSound ? SoundManager::SoundType::GameSound : SoundManager::SoundType::Sound,
                                engine::Bind(this, &BaseSoundController::OnValueChanged));
}

// With VolumeEffect 0.5, v 0.8 and a music value of 0.5, a music player gets 0.2. The music value
// is fetched anew at each call.
void BaseSoundController::OnValueChanged(float v) {
    engine::AudioSource* source = runtime_.source.Get();
    if (!source) return;
    float volume = VolumeEffect * v;
    if (IsMusicPlayer) volume *= SoundManager::instance().GetMusicValue();
    source->SetVolume(volume);
}

}  // namespace Game::GlobalComponent

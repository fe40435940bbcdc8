/*
 * Plays random menu clips, loops the timed-quest clip over them and opens the quit dialog, all
 * from one persistent object. Awake registers that object and hooks it to music volume changes and
 * scene loads. Each scene load recomputes playClips and stops the source, and FixedUpdate then
 * starts a clip whenever playClips is set and the source is silent. Menu and quest music share one
 * AudioSource, so whichever is playing keeps the other from starting by itself.
 */
#include "game/hud/BackgroundMusic.h"

#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "game/core/BaseProfile.h"
#include "game/core/Constants.h"
#include "game/core/RadioManager.h"
#include "game/core/SoundManager.h"
#include "game/core/SystemSettingsList.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::PersistentSingleton<BackgroundMusic> BackgroundMusic::instance_{"BackgroundMusic"};

BackgroundMusic* BackgroundMusic::instance() { return instance_.Get(); }

BackgroundMusic& BackgroundMusic::GetOrCreate() {
    if (BackgroundMusic* existing = instance()) return *existing;
    engine::GameObject* go = engine::GameObject::Create("BackgroundMusic");
    // The source has to be added before the music component, because Awake looks it up on the
    // object and stores the handle.
    go->AddComponent<engine::AudioSource>();
    auto* music = go->AddComponent<BackgroundMusic>();
    // Awake has run inside AddComponent when the object is live; make sure either way.
    if (!instance()) music->Awake();
    return *music;
}

// Uses the handle stored by Awake, or looks the component up when that handle is empty. Callers
// must still expect nullptr.
engine::AudioSource* BackgroundMusic::GetAudioSource() const {
    if (engine::AudioSource* s = runtime_._thisAudio.Get()) return s;
    return GetGameObject() ? GetGameObject()->GetComponent<engine::AudioSource>() : nullptr;
}

bool BackgroundMusic::ComputePlayClips() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (!active || active->Name() != Constants::ToString(Constants::Scenes::Menu)) return false;
    // A missing flag resolves to false, so the menu stays silent until it has been stored.
    return BaseProfile::ResolveValue<bool>(GlobalComponent::ToString(SystemSettingsList::PerformanceDetected), false);
}

void BackgroundMusic::Awake() {
    // GetOrCreate may call Awake a second time; this stops the handlers from being registered
    // twice.
    if (instance_.Get() == this) return;
    runtime_.playClips = ComputePlayClips();
    // A refused candidate leaves here, before it takes the source or registers any handler, so
    // only the adopted object reacts to volume and scene events.
    if (!instance_.Adopt(this)) return;
    runtime_._thisAudio = engine::Handle<engine::AudioSource>(GetGameObject()->GetComponent<engine::AudioSource>());
    if (engine::AudioSource* s = runtime_._thisAudio.Get()) s->SetVolume(SoundManager::instance().GetMusicValue());
    SoundManager::instance().AddValueChangeByType(SoundManager::SoundType::Music,
                                                  engine::Bind(this, &BackgroundMusic::OnMusicChanged));
    runtime_.sceneLoadedToken = engine::SceneManager::SceneLoaded().Add(
        [this](engine::Scene& scene) { OnSceneLoaded(scene); }, this);
}

void BackgroundMusic::OnDestroy() {
    // A refused duplicate holds no scene token and must not clear the slot of the surviving
    // object.
    if (instance_.Get() != this) return;
    engine::SceneManager::SceneLoaded().Remove(runtime_.sceneLoadedToken);
    instance_.Release(this);
}

void BackgroundMusic::OnMusicChanged(float v) {
    // The setting is scaled by the factor: with the default 0.5, a slider value of 0.8 gives a
    // volume of 0.4.
    if (engine::AudioSource* s = GetAudioSource()) s->SetVolume(MusicVolumeFactor * v);
}

void BackgroundMusic::OnSceneLoaded(engine::Scene&) {
    runtime_.playClips = ComputePlayClips();
    // Stopping also makes IsPlaying false, so if the new scene is the menu, the next FixedUpdate
    // picks a fresh clip.
    if (engine::AudioSource* s = GetAudioSource()) s->Stop();
}

void BackgroundMusic::FixedUpdate() {
    if (!runtime_.playClips) return;
    engine::AudioSource* source = GetAudioSource();
    if (!source || source->IsPlaying()) return;
    if (Clips.empty()) {
        // The flag limits this to one message; without it every fixed step in the menu would log
        // again.
        if (!runtime_.loggedNoClips) engine::Log::Error("BackgroundMusic: no menu music clips; menu stays silent");
        runtime_.loggedNoClips = true;
        return;
    }
    const int32_t count = static_cast<int32_t>(Clips.size());
    int32_t index = engine::Random::Range(0, count);
    // Avoids playing the same clip twice running by stepping to the next one, wrapping at the end:
    // with 3 clips and clip 2 just played, a draw of 2 becomes (2 + 1) % 3 = 0. A single clip
    // wraps onto itself and repeats.
    if (Clips[index] == source->Clip()) index = (index + 1) % count;
    source->SetClip(Clips[index]);
    source->Play();
}

void BackgroundMusic::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
}

void BackgroundMusic::OnBackKey() {
    UI::UniversalYesNoPanel* dialog = UI::UniversalYesNoPanel::Instance();
    if (!dialog) {
        engine::Log::Warning("BackgroundMusic: back key pressed but the scene has no yes/no dialog; ignored");
        return;
    }
    dialog->DisplayOffer("退出游戏", "你确定吗？", [] { engine::Platform::Quit(); }, nullptr, false);
}

void BackgroundMusic::PlayTimeQuestClip() {
    // The quest clip takes the shared source: the radio goes off and stays off until it ends.
    if (RadioManager* radio = RadioManager::Instance()) {
        radio->DisableRadio();
        radio->BlockRadio = true;
    } else {
        engine::Log::Warning("BackgroundMusic: no radio manager to block in this scene");
    }
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    source->SetClip(TimeQuestClip);
    source->SetLoop(true);
    if (!source->IsPlaying()) {
        source->SetTime(0);
        source->Play();
    }
}

void BackgroundMusic::StopTimeQuestClip() {
    RadioManager* radio = RadioManager::Instance();
    if (radio) radio->BlockRadio = false;
    if (engine::AudioSource* source = GetAudioSource()) {
        source->Stop();
        // Looping must be off again, or the next menu clip would never end and FixedUpdate would
        // not get to choose another.
        source->SetLoop(false);
    }
    const Character::PlayerInteractionsManager* interactions = Character::PlayerInteractionsManager::Instance();
    // Runs last: the block has been lifted and the shared source stopped before the radio is
    // switched on again.
    if (radio && interactions && interactions->inVehicle && interactions->LastVehicleHasRadio()) radio->EnableRadio();
}

}  // namespace Game::GlobalComponent

#pragma once
// The one music object kept across scene loads: menu music, the timed-quest clip, and the
// device back key's quit dialog. A copy placed in a later scene destroys itself.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "engine/scene/Scene.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class BackgroundMusic : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> Clips;
    std::shared_ptr<engine::AudioClip> TimeQuestClip;
    bool PlayBackgroundInGameScene = false;  // read by nothing
    float MusicVolumeFactor = 0.5f;

    BackgroundMusic() = default;
    // A copy is a fresh candidate: it registers nothing until its own creation step.
    BackgroundMusic(const BackgroundMusic&) = default;

    // The surviving instance, nullptr when none.
    static BackgroundMusic* instance();
    // Creates a music object of its own when none exists yet.
    static BackgroundMusic& GetOrCreate();

    engine::AudioSource* GetAudioSource() const;
    bool PlayClips() const { return runtime_.playClips; }

    // The timed-quest clip shares the source with the radio: it switches the radio off and
    // blocks it; stopping lifts the block and, in a vehicle with a radio, switches it back on.
    void PlayTimeQuestClip();
    void StopTimeQuestClip();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    // Menu music plays only in "Menu" once the first-run detection stored its flag.
    static bool ComputePlayClips();

private:
    void OnMusicChanged(float v);
    void OnSceneLoaded(engine::Scene& scene);
    void OnBackKey();

    struct Runtime {
        engine::Handle<engine::AudioSource> _thisAudio;
        bool playClips = false;
        bool loggedNoClips = false;
        engine::DelegateToken sceneLoadedToken{};
    };
    engine::NotCopied<Runtime> runtime_;
    static Game::GlobalComponent::PersistentSingleton<BackgroundMusic> instance_;
};

}  // namespace Game::GlobalComponent

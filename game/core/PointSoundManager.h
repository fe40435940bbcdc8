#pragma once
// One-shot sounds in the world through pooled sound objects: by kind, by configured name or
// by clip, at the game-sound volume.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace engine {
class AudioClip;
}

namespace Game::GlobalComponent {

enum class TypeOfSound : int32_t {
    None = -1,
    Explosion = 0,
    hit = 1,
    CarHit = 2,
    CarHitHuman = 3,
    CarHitCar = 4,
    Klaxon = 5,
    StrongCarHit = 6,
    KickHumen = 7,
    KickCar = 8,
    KickObj = 9,
    NormalLanding = 10,
    HardLanding = 11,
    RopeShoot = 12,
    Mech = 13,
    TransformationMain = 14,
    GetAchievment = 15,
    GetCollectionItem = 16,
    Fail = 17,
    TaskComplete = 18,
    FallJump = 19,
    FallImpact = 20,
};
inline constexpr int32_t kTypeOfSoundCount = 21;  // the kinds from Explosion on
std::string_view ToString(TypeOfSound type);

class PointSoundManager : public engine::Behaviour {
public:
    struct AudioClipConfig {
        std::string name;
        engine::Handle<engine::GameObject> specificPointSound;  // none: pointSound
        std::shared_ptr<engine::AudioClip> clip;
        float volume = 1.0f;  // share of the game-sound volume
        TypeOfSound type = TypeOfSound::None;
    };

    engine::Handle<engine::GameObject> pointSound;
    engine::Handle<engine::GameObject> SamplePointSound3D;
    float Volume = 1.0f;
    std::vector<AudioClipConfig> AudioClips;
    std::vector<std::shared_ptr<engine::AudioClip>> audioClipList;  // task sounds, by clip name
    float currentVolume = 0.0f;

    // The first manager of the scene; none (with a logged error) without one.
    static PointSoundManager* Instance();

    // A random configured entry of the kind.
    void PlaySoundAtPoint(const engine::Vector3& position, TypeOfSound type);
    void PlaySoundAtPoint(const engine::Vector3& position, const std::shared_ptr<engine::AudioClip>& clip,
                          float soundVolume);
    // The last configured entry of that name.
    void PlaySoundAtPoint(const engine::Vector3& position, std::string_view soundName);
    virtual void Play3DSoundOnPoint(const engine::Vector3& position, const std::shared_ptr<engine::AudioClip>& clip);
    void PlayCustomClipAtPoint(const engine::Vector3& position, const std::shared_ptr<engine::AudioClip>& clip,
                               engine::GameObject* specificPointSound);
    // A sound of the kind at the active player's position.
    virtual void PlayPlayerSound(TypeOfSound type);
    // Every task clip of that name at the player's position.
    void PlayTaskSound(std::string_view clipName);
    // The common step: a pooled copy of the template (pointSound when none) plays the clip
    // once at the position and goes back to the pool after the clip's length.
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position, float volume,
                   engine::GameObject* specificPointSound);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnGameSoundChanged(float v);
    bool PlayerPosition(engine::Vector3& out) const;

    static SceneSlot<PointSoundManager> instance;
};

// Animator states that play a sound at the animator's position when entered.
class PlaySoundOnAnimation : public engine::StateMachineBehaviour {
public:
    std::shared_ptr<engine::AudioClip> sound;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) override;
};

class PlaySoundTypeOnAnimation : public engine::StateMachineBehaviour {
public:
    TypeOfSound soundType = TypeOfSound::None;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) override;
};

}  // namespace Game::GlobalComponent

#pragma once
// One-shot sounds in the world by kind. For now the kinds and the entry the movement
// controller plays its landings through; the pooled sound objects and the configured clips
// come with the positional sounds, behind the same call.
#include <cstdint>
#include <memory>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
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

class PointSoundManager : public engine::Behaviour {
public:
    // The first manager of the scene, or none.
    static PointSoundManager* Instance();

    // A sound of the kind at the active player's position.
    virtual void PlayPlayerSound(TypeOfSound type);
    // A clip as a 3-D sound at the point.
    virtual void Play3DSoundOnPoint(const engine::Vector3& point, const std::shared_ptr<engine::AudioClip>& clip);

    void Awake() override;
    void OnDestroy() override;

private:
    static SceneSlot<PointSoundManager> instance;
};

}  // namespace Game::GlobalComponent

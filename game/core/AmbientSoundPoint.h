#pragma once
// A looping ambient zone (street noise, water, crowds): its sources play while the player is
// near and fade to their low volumes near the edge or while a nested zone plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace Game::GlobalComponent {

// Its presence keeps the engine reporting a trigger while a collider stays inside.
class ActivateOnTriggerStayHack : public engine::Behaviour {
public:
    void OnTriggerStay(engine::Collider&) override {}
};

class AmbientSoundPoint : public engine::Behaviour {
public:
    static constexpr const char* AmbiantSoundLayerName = "AmbiantSound";
    static constexpr const char* PointsParetName = "AudioSorses";
    static constexpr float MuteLerpSpeed = 0.5f;
    static constexpr float DetectTimeOut = 0.5f;
    static constexpr float MuteLerpSensitivity = 0.9f;
    static constexpr float SwithOfset = 20.0f;
    static int32_t ambiantSoundLayer;
    static bool AllGizmos;

    enum class ZoneType : int32_t { Sphere = 0, Box = 1 };

    struct AmbientPoint {
        std::string Name;
        engine::Handle<engine::AudioSource> AudioSource;
        std::shared_ptr<engine::AudioMixerGroup> AudioMixer;  // kept, not used
        float CurrentVolume = 0;
        std::shared_ptr<engine::AudioClip> AmbientSound;
        float MaxVolume = 1.0f;
        float MinVolume = 0.0f;
    };

    ZoneType CurrZoneType = ZoneType::Sphere;
    engine::Handle<engine::BoxCollider> BoxTrigger;
    float SwitchingDistance = 10.0f;
    engine::Vector3 BoxRect{10, 10, 10};
    engine::Handle<engine::GameObject> AmbiantPointPrefab;
    std::vector<AmbientPoint> AmbientPoints;
    bool IsPlaing = false;
    engine::Color GizmosColor = engine::Color::Cyan();

    engine::Handle<engine::Transform> player;
    engine::Handle<engine::Transform> pointsParent;
    bool muting = false;
    std::vector<engine::Handle<AmbientSoundPoint>> ambientSoundPoints;  // this zone and the nested ones
    float currentVolume = 0;  // game-sound volume

    void Init();
    // One pass of the detection routine: play or stop by distance, then the mute test.
    void Detect();
    // True when the player is near the edge or inside a nested zone that plays.
    bool MuteTest() const;
    // One fade step towards the low (muting) or high volumes; false once an entry got there.
    bool FadeStep(bool down, float frameTime);
    void PlayAll();
    void StopAll();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void OnGameSoundChanged(float v);
    bool IsPlayer(const engine::Collider& other) const;
    void ApplyVolume(AmbientPoint& point) const;
    engine::Routine SoftStop();

    engine::RoutineHandle softStop_;
    bool detecting_ = false;
    float detectTimer_ = 0;
};

}  // namespace Game::GlobalComponent

#pragma once
// The visible side of a shot: one muzzle flash light and one shot and one trace emitter per
// effect kind, borrowed by every firearm for an instant. Also keeps the frame of the current
// shot for the one-shot kill count.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/WeaponTypes.h"

namespace Game::Weapons {

// Muzzle effect: plays every particle system of its object and children.
class GunSFX : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::ParticleSystem>> emmiters;

    void Awake() override;
    void Emit(const engine::Vector3& position, const engine::Vector3& direction);
};

// Trace effect: one particle from each system per shot.
class TraceSFX : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::ParticleSystem>> ps;

    // The one created last; none before.
    static TraceSFX* Instance();

    void Awake() override;
    void OnDestroy() override;
    void Emit(const engine::Vector3& position, const engine::Vector3& direction);
};

class WeaponManager : public engine::Behaviour {
public:
    static constexpr float TracerDestroyTime = 1;

    // Frame number of the current shot, 0 between shots.
    float shootTime = 0;
    engine::Handle<engine::Light> FlashLight;
    engine::Handle<GunSFX> GunShotSfx;
    engine::Handle<GunSFX> LaserShotSfx;
    engine::Handle<GunSFX> AlternativeLaserShotSfx;
    engine::Handle<TraceSFX> GunTraceSfx;
    engine::Handle<TraceSFX> LaserTraceSfx;
    engine::Handle<TraceSFX> AlternativeLaserTraceSfx;
    bool DoFlash = true;
    float FlashDuration = 0.1f;
    engine::Handle<engine::GameObject> chooseWeaponPanel;
    float flashTimeout = 0;
    bool isFlashing = false;

    static WeaponManager* Instance();
    // Shot requests clear the shot frame, shots that land stamp it; no-ops without a manager.
    static void ResetShotFrame();
    static void StampShotFrame();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void StartShootSFX(engine::Transform* parent, ShotSFXType type);
    GunSFX* GetShotSFX(ShotSFXType type) const;
    TraceSFX* GetTraceSFX(ShotSFXType type) const;
    void StartTraceSfx(engine::Transform* parent, ShotSFXType type, const engine::Vector3& shootDirection,
                       float traceLength);
    void StopShootSFX();
    // Takes the light and the shot effects back from a muzzle about to go away.
    void ResetShootSFX();
    // Closes the weapon panel held in chooseWeaponPanel and resumes the game.
    void CloseWeaponPanel();
};

}  // namespace Game::Weapons

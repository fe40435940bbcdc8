#pragma once
// Beams of the laser guns and the eye beams: a jittered pooled line from the muzzle to the last
// hit (or 100 m out), hidden a while after the last shot.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/render/LineRenderer.h"

namespace Game::Weapons {

class RangedWeapon;
class Weapon;

class LaserTracer : public engine::Behaviour {
public:
    // Length of a beam that hit nothing.
    static constexpr float kMissLength = 100;
    // A beam never gets more jittered points than this, whatever its segment length.
    static constexpr int32_t kMaxSegments = 256;

    engine::Handle<engine::LineRenderer> LaserPrefab;
    float SegmentLength = 5;
    float LaserScatter = 0.2f;
    float LifeTime = 0.5f;
    engine::Handle<RangedWeapon> currentRangedWeapon;
    engine::Handle<engine::LineRenderer> currentLaser;
    float lastLaserTime = 0;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual void ShootLaser();
    void LineFromMuzzle(engine::Transform* muzzle, engine::Handle<engine::LineRenderer>& laser);
    void AttackEvent(Weapon* weapon);

protected:
    void HideWhenStale(engine::LineRenderer* laser) const;
    static void PutAway(engine::Handle<engine::LineRenderer>& laser);

private:
    std::vector<engine::Vector3> points_;
    bool warnedSegment_ = false;
};

class FireEyesTracer : public LaserTracer {
public:
    engine::Handle<engine::LineRenderer> secondLaser;

    void Update() override;
    void OnDisable() override;
    void ShootLaser() override;
};

}  // namespace Game::Weapons

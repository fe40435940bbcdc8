/*
 * Draws a gun's beam after each of its attacks: Awake hooks AttackEvent to the weapon on the same
 * object, and the shot runs through ShootLaser to LineFromMuzzle, which rebuilds the line from the
 * weapon's last hit data. A line is borrowed from the pool on first use and kept in its handle
 * between shots. Update only empties it once it is stale, and OnDisable gives it back. The
 * eye-beam variant runs the same steps for two muzzles and two lines, with one shared
 * lastLaserTime.
 */
#include "game/combat/LaserTracer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Random.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/combat/RangedWeapon.h"
#include "game/core/PoolManager.h"

namespace Game::Weapons {

void LaserTracer::Awake() {
    currentRangedWeapon = engine::Handle<RangedWeapon>(GetComponent<RangedWeapon>());
    if (RangedWeapon* weapon = currentRangedWeapon.Get())
        weapon->AfterAttackEvent += engine::Bind(this, &LaserTracer::AttackEvent);
    else
        engine::Log::Error("LaserTracer: no ranged weapon on its object");
}

// The weapon may be destroyed before its tracer, so the handle is resolved again before unhooking.
void LaserTracer::OnDestroy() {
    if (RangedWeapon* weapon = currentRangedWeapon.Get())
        weapon->AfterAttackEvent -= engine::Bind(this, &LaserTracer::AttackEvent);
}

void LaserTracer::AttackEvent(Weapon*) {
    ShootLaser();
    lastLaserTime = engine::Time::GetTime();
}

void LaserTracer::ShootLaser() {
    // The weapon's event stays hooked while the tracer is disabled. Without this check a shot
    // would borrow a line again after OnDisable had put the last one away.
    if (!IsActiveAndEnabled() || !LaserPrefab.Get()) return;
    RangedWeapon* weapon = currentRangedWeapon.Get();
    if (!weapon) return;
    LineFromMuzzle(weapon->Muzzle.Get(), currentLaser);
}

void LaserTracer::LineFromMuzzle(engine::Transform* muzzle, engine::Handle<engine::LineRenderer>& laser) {
    RangedWeapon* weapon = currentRangedWeapon.Get();
    if (!muzzle || !weapon) return;
    if (!laser.Get()) {
        auto* pool = GlobalComponent::PoolManager::Existing();
        if (!pool) {
            engine::Log::Error("LaserTracer: beams need a PoolManager in the scene");
            return;
        }
        laser = engine::Handle<engine::LineRenderer>(pool->GetFromPool(LaserPrefab.Get()));
        if (!laser.Get()) return;
    }
    const engine::Vector3 origin = muzzle->Position();
    engine::Vector3 dir = weapon->LastHitDirectionVector.Normalized();
    // A zero direction cannot aim the beam, so it follows the muzzle instead.
    if (dir.SqrMagnitude() == 0) dir = muzzle->Forward();
    // A zero LastHitPosition stands for a miss.
    const bool hit = weapon->LastHitPosition != engine::Vector3::Zero();
    const float length = hit ? engine::Vector3::Distance(origin, weapon->LastHitPosition) : kMissLength;
    points_.clear();
    points_.push_back(origin);
    if (SegmentLength <= 0 && !warnedSegment_) {
        warnedSegment_ = true;
        engine::Log::Errorf("LaserTracer: SegmentLength {} is not positive, the beam is drawn straight", SegmentLength);
    }
    if (SegmentLength > 0) {
        // A tiny segment would make the beam huge: stretch it so the count stays bounded.
        const float segment = std::max(SegmentLength, length / float(kMaxSegments));
        // With SegmentLength 5, a miss of 100 m gives n = 20, so 19 jittered points between the
        // two exact ends. A hit at 12 m gives n = 2.4, with jittered points at 5 m and 10 m.
        const float n = length / segment;
        const engine::Vector3 right = muzzle->Right(), up = muzzle->Up();
        for (int32_t i = 1; float(i) < n && i < kMaxSegments; ++i) {
            const float r1 = engine::Random::Range(-LaserScatter, LaserScatter);
            const float r2 = engine::Random::Range(-LaserScatter, LaserScatter);
            points_.push_back(origin + dir * (float(i) * segment) + right * r1 + up * r2);
        }
    }
    points_.push_back(origin + dir * length);
    laser.Get()->SetPositions(points_);
}

void LaserTracer::HideWhenStale(engine::LineRenderer* laser) const {
    if (laser && engine::Time::GetTime() - lastLaserTime > LifeTime) laser->SetPositionCount(0);
}

// The line is emptied before it goes back so its next user does not show this beam, and the handle
// is cleared so the next shot borrows afresh.
void LaserTracer::PutAway(engine::Handle<engine::LineRenderer>& laser) {
    engine::LineRenderer* line = laser.Get();
    if (!line) return;
    line->SetPositionCount(0);
    if (auto* pool = GlobalComponent::PoolManager::Existing()) pool->ReturnToPool(line);
    laser = {};
}

void LaserTracer::Update() { HideWhenStale(currentLaser.Get()); }

void LaserTracer::OnDisable() { PutAway(currentLaser); }

void FireEyesTracer::ShootLaser() {
    if (!IsActiveAndEnabled() || !LaserPrefab.Get()) return;
    auto* eyes = dynamic_cast<FireEyes*>(currentRangedWeapon.Get());
    if (!eyes) return;
    LineFromMuzzle(eyes->Muzzle.Get(), currentLaser);
    LineFromMuzzle(eyes->SecondMuzzle.Get(), secondLaser);
}

// Each beam that exists is handled, so one eye without a muzzle still fades.
void FireEyesTracer::Update() {
    HideWhenStale(currentLaser.Get());
    HideWhenStale(secondLaser.Get());
}

void FireEyesTracer::OnDisable() {
    PutAway(currentLaser);
    PutAway(secondLaser);
}

}  // namespace Game::Weapons

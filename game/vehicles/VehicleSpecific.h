/*
 * Carries a model's settings as plain fields with defaults and chooses the skeleton for a seated
 * player. Each choice prefers the player-only template and falls back to a shared one, so a model
 * needs player-only templates just where the player's pose differs.
 */
#pragma once
// Per-model data of a vehicle (a pooled object the driving controller holds while driven):
// its name, the seated skeletons of NPC and player drivers, sizes and forces.
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/vehicles/VehicleType.h"

namespace Game::Vehicle {

class VehicleSpecific : public engine::Behaviour {
public:
    VehicleList Name = VehicleList::None;
    engine::Handle<engine::GameObject> Skeleton;
    engine::Handle<engine::GameObject> SkeletonDead;
    engine::Vector3 DriverStatusPosition;
    engine::Vector3 DriverStatusRotation;
    engine::Handle<engine::GameObject> PlayerOnlySkeleton;
    engine::Handle<engine::GameObject> PlayerOnlyForceSkeleton;
    engine::Handle<engine::GameObject> PlayerOnlyDeadSkeleton;
    engine::Vector3 PlayerDriverStatusPosition;
    engine::Vector3 PlayerDriverStatusRotation;
    bool ShowDriverStatusesPoint = false;
    float MaxLength = 3;
    float MaxHeight = 2;
    float MaxWidth = 2.5f;
    bool HasRadio = true;
    float forceGetOutAnimationLength = 3;
    int32_t PullForce = 300000;
    int32_t EngineTorque = 10000;
    int32_t RotateForce = 10000;
    float BrakeTorque = 50;
    int32_t SteerMaxAngle = 60;
    engine::Vector3 ArrowPosOffset;

    engine::GameObject* PlayerSkeleton() const {
        return PlayerOnlySkeleton.Get() ? PlayerOnlySkeleton.Get() : Skeleton.Get();
    }
    // Falls back in two steps: the forced-entry skeleton, then the player's own, then the shared
    // one. With only Skeleton set, the result is Skeleton.
    engine::GameObject* PlayerForceCarSkeleton() const {
        return PlayerOnlyForceSkeleton.Get() ? PlayerOnlyForceSkeleton.Get() : PlayerSkeleton();
    }
    // Falls back to the shared dead skeleton, never to a living pose; the result is null when
    // neither is set.
    engine::GameObject* PlayerDeadSkeleton() const {
        return PlayerOnlyDeadSkeleton.Get() ? PlayerOnlyDeadSkeleton.Get() : SkeletonDead.Get();
    }
};

}  // namespace Game::Vehicle

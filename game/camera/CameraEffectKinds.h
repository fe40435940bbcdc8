/*
 * Declares the concrete effects that plug into CameraEffect through OnPlay, which resets per-run
 * state, and OnUpdate, which applies one frame of motion. Public fields are tuning values; springs
 * and saved offsets are private or protected run state.
 */
#pragma once
// The camera effects: springs (explosion, stomp, fall), noise shakes, the fire kick and
// the nod and head shake. Rotation offsets replace last frame's offset, never accumulate.
#include "engine/math/Vector3.h"
#include "game/camera/CameraEffect.h"

namespace Game::Character::CameraEffects {

class ExplosionCFX : public CameraEffect {
public:
    float Mass = 0, Distance = 0, Strength = 0, Damping = 0, Size = 1, Speed = 10;
    // World-space blast point; it is read in OnPlay, so it must be set before Play.
    engine::Vector3 position;
    void OnPlay() override;
    void OnUpdate() override;

private:
    Spring posSpring;
    engine::Vector3 direction, diff;
};

class Stomp : public CameraEffect {
public:
    float Mass = 0, Distance = 0, Strength = 0, Damping = 0;
    void OnPlay() override { spring.Setup(Mass, Distance, Strength, Damping); }
    void OnUpdate() override;

private:
    Spring spring;
};

class Fall : public CameraEffect {
public:
    float Mass = 0, Distance = 0, Strength = 0, Damping = 0, Force = 0, ImpactVelocity = 0;
    // Number of updates, counted from OnPlay, in which Force is added to the spring's velocity.
    int32_t ForceFrames = 0;
    void Init() override;
    void OnPlay() override;
    void OnUpdate() override;
    float DistanceMax() const { return distanceMax; }

private:
    Spring spring;
    int32_t frameCounter = 0;
    float distanceMax = 0;
};

class Earthquake : public CameraEffect {
public:
    float Size = 1, Speed = 10;
    void OnPlay() override { diff = engine::Vector3(); }
    void OnUpdate() override;

protected:
    engine::Vector3 diff;
};

// Behaves exactly as its base; it exists as a type of its own.
class SprintShake : public Earthquake {};

class FireKick : public CameraEffect {
public:
    float KickTime = 0, KickAngle = 0;
    void OnPlay() override;
    void OnUpdate() override;
    // The kick angle at time t into the effect.
    float KickAt(float t) const;

private:
    // The last applied kick with its sign reversed.
    float diff = 0;
};

class Yes : public CameraEffect {
public:
    float Angle = 1, Speed = 10;
    void OnPlay() override;
    void OnUpdate() override;

protected:
    // Writes swing s to the camera after removing diff; an override must do both on the same axis.
    virtual void Apply(float s);
    float diff = 0;
    engine::Vector3 origPos, currPos;
};

class No : public Yes {
protected:
    void Apply(float s) override;
};

}  // namespace Game::Character::CameraEffects

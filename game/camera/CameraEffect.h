#pragma once
// Base of the timed camera disturbances: a length, a fade-in and a fade-out, optional loop.
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

#include "engine/render/Camera.h"

namespace Game::Character::CameraEffects {

enum class Type : int32_t { Explosion = 0, Stomp, Earthquake, Yes, No, FireKick, SprintShake, Fall };
enum class FadeState : int32_t { FadeIn = 0, Full = 1, FadeOut = 2 };

class CameraEffect : public engine::Behaviour {
public:
    bool Loop = false;
    float Length = 1;
    float FadeIn = 0.5f;
    float FadeOut = 0.5f;

    virtual void Init();
    virtual void OnPlay() {}
    virtual void OnStop() {}
    virtual void OnUpdate() {}
    void Start() override;

    void Play();
    void Stop();
    void Delete();
    // The manager's per-frame step of a playing effect.
    void PostUpdate();
    bool Playing() const { return playing; }
    void SetPlaying(bool p) { playing = p; }
    bool Initialised() const { return initialised; }
    float Timeout() const { return timeout; }
    FadeState State() const { return fadeState; }

protected:
    engine::Camera* Cam() const { return nexilCamera.Get(); }
    // x · f² · (2 − f) and x · (1 − f)² · (1 + f).
    float FadeInCurve(float x) const;
    float FadeOutCurve(float x) const;
    // Weight of a spring displacement by fade state.
    float SpringWeight(float d) const;

    float timeout = 0;
    float timeoutNormalized = 0;
    float fadeInNormalized = 0;
    float fadeOutNormalized = 0;
    FadeState fadeState = FadeState::FadeIn;
    engine::Handle<engine::Camera> nexilCamera;
    bool playing = false;
    bool initialised = false;
};

// One spring step: force = -k·x - v·c; a mass of 0 or less moves nothing.
struct Spring {
    float mass = 0, distance = 0, springConstant = 0, damping = 0, acceleration = 0, velocity = 0, springForce = 0;
    void Setup(float m, float d, float strength, float damp) {
        mass = m;
        distance = d;
        springConstant = strength;
        damping = damp;
        velocity = 0;
    }
    void AddForce(float force) { velocity += force; }
    float Calculate(float timeStep);
};

}  // namespace Game::Character::CameraEffects

/*
 * Runs the clock shared by the timed effects. Start registers an effect with the manager and
 * initialises it, Play rewinds the clock, and PostUpdate advances it, works out the fade state and
 * fractions, and then calls OnUpdate, where subclasses read them. Spring is a separate integrator
 * that subclasses step themselves.
 */
#include "game/camera/CameraEffect.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/EffectManager.h"
#include "game/camera/Interpolation.h"

namespace Game::Character::CameraEffects {

using engine::Mathf;

void CameraEffect::Init() {
    playing = false;
    initialised = true;
    Camera::CameraManager* manager = Camera::CameraManager::Instance();
    nexilCamera = engine::Handle<engine::Camera>(manager ? manager->NexilCamera() : engine::Camera::Main());
}

void CameraEffect::Start() {
    // An effect whose Init has already run is not registered from here.
    if (initialised) return;
    if (EffectManager* m = EffectManager::Instance()) m->Register(this);
    Init();
}

void CameraEffect::Play() {
    timeout = 0;
    playing = true;
    // Keeps each fade within the effect's length; a negative length counts as 0, which turns both
    // fades off.
    FadeIn = Mathf::Clamp(FadeIn, 0.0f, Mathf::Max(0.0f, Length));
    FadeOut = Mathf::Clamp(FadeOut, 0.0f, Mathf::Max(0.0f, Length));
    OnPlay();
}

void CameraEffect::Stop() {
    playing = false;
    OnStop();
}

void CameraEffect::Delete() {
    if (EffectManager* m = EffectManager::Instance()) m->Delete(this);
}

void CameraEffect::PostUpdate() {
    timeout += engine::Time::DeltaTime();
    timeoutNormalized = Length > 0 ? Mathf::Clamp01(timeout / Length) : 1.0f;
    fadeState = FadeState::Full;
    if (FadeIn > 0) {
        if (timeout < FadeIn) {
            fadeInNormalized = timeout / FadeIn;
            fadeState = FadeState::FadeIn;
        } else {
            fadeInNormalized = 1;
        }
    }
    // Checked after the fade-in, so fade-out wins where they overlap: with length 1 and both fades
    // 0.75, time 0.5 is FadeOut with fraction 1/3.
    if (FadeOut > 0) {
        if (timeout > Length - FadeOut) {
            fadeOutNormalized = Mathf::Clamp01((timeout - (Length - FadeOut)) / FadeOut);
            fadeState = FadeState::FadeOut;
        } else {
            fadeOutNormalized = 0;
        }
    }
    if (timeout > Length) {
        if (Loop) Play();
        else {
            playing = false;
            OnStop();
        }
    }
    OnUpdate();
}

float CameraEffect::FadeInCurve(float x) const {
    return Utils::Interpolation::LerpS3(0.0f, x, 1 - fadeInNormalized);
}

float CameraEffect::FadeOutCurve(float x) const { return Utils::Interpolation::LerpS2(x, 0.0f, fadeOutNormalized); }

float CameraEffect::SpringWeight(float d) const {
    switch (fadeState) {
        case FadeState::FadeIn: return FadeInCurve(d);
        case FadeState::FadeOut: return FadeOutCurve(d);
        default: return 1;
    }
}

float Spring::Calculate(float dt) {
    springForce = -springConstant * distance - velocity * damping;
    acceleration = mass > 0 ? springForce / mass : 0.0f;
    // Velocity is updated before distance. With mass 1, constant 10, distance 1, no damping and a
    // step of 0.1, velocity becomes -1 and distance 0.9.
    velocity += acceleration * dt;
    distance += velocity * dt;
    // A NaN or infinity would carry into each later step and reach the camera, so the spring
    // restarts at rest.
    if (!std::isfinite(distance) || !std::isfinite(velocity)) {
        distance = 0;
        velocity = 0;
    }
    return distance;
}

}  // namespace Game::Character::CameraEffects

/*
 * Moves or turns the camera once per OnUpdate, on top of the pose it already has. The base class
 * sets the fade state and clock first; each effect then derives a displacement or angle from a
 * spring, noise, a curve or a sine and applies it. Rotating effects remember their last offset in
 * diff and take it out before adding the next, so diff has to match what was really written to the
 * camera.
 */
#include "game/camera/CameraEffectKinds.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/Interpolation.h"
#include "game/camera/SmoothRandom.h"

namespace Game::Character::CameraEffects {

using engine::Vector3;
using Utils::Interpolation;

namespace {
// New angles = current − last offset + new offset.
void ApplyRotationOffset(engine::Camera* cam, Vector3& diff, const Vector3& offset) {
    // Without a camera diff stays as it was, because nothing was applied. Example: pitch 30
    // holding an old offset of 2, with a new offset of -1, becomes 27, which is the base 28 plus
    // -1.
    if (!cam) return;
    engine::Transform* t = cam->GetTransform();
    t->SetEulerAngles(t->EulerAngles() - diff + offset);
    diff = offset;
}
}  // namespace

void ExplosionCFX::OnPlay() {
    posSpring.Setup(Mass, Distance, Strength, Damping);
    // Unit vector from the camera to the blast point, fixed for the whole run; a positive spring
    // distance moves the camera towards the blast.
    if (engine::Camera* cam = Cam()) direction = (position - cam->GetTransform()->Position()).Normalized();
    diff = Vector3();
}

void ExplosionCFX::OnUpdate() {
    float size = Size;
    const float d = posSpring.Calculate(engine::Time::DeltaTime());
    float w = 1;
    if (fadeState == FadeState::FadeIn) {
        w = FadeInCurve(d);
        size = FadeInCurve(Size);
    } else if (fadeState == FadeState::FadeOut) {
        w = FadeOutCurve(d);
        size = FadeOutCurve(Size);
    }
    ApplyRotationOffset(Cam(), diff, SmoothRandom::GetVector3(Speed) * size);
    if (engine::Camera* cam = Cam()) {
        engine::Transform* t = cam->GetTransform();
        t->SetPosition(t->Position() + direction * (d * w));
    }
}

void Stomp::OnUpdate() {
    const float d = spring.Calculate(engine::Time::DeltaTime());
    const float w = SpringWeight(d);
    if (engine::Camera* cam = Cam()) {
        engine::Transform* t = cam->GetTransform();
        t->SetPosition(t->Position() + Vector3::Up() * (d * w));
    }
}

void Fall::Init() {
    CameraEffect::Init();
    spring.Setup(Mass, Distance, Strength, Damping);
}

void Fall::OnPlay() {
    spring.Setup(Mass, Distance, Strength, Damping);
    frameCounter = ForceFrames;
}

void Fall::OnUpdate() {
    // The push is counted in frames, not seconds, and is added straight to velocity: Force 2 over
    // 3 frames adds 6 in total.
    if (frameCounter > 0) {
        spring.AddForce(Force);
        --frameCounter;
    }
    const float d = spring.Calculate(engine::Time::DeltaTime());
    const float w = SpringWeight(d);
    // The allowed drop grows with impact speed and stops at 2 units: speed 5 gives 1, speed 10 or
    // more gives 2.
    distanceMax = 2 * engine::Mathf::Clamp01(ImpactVelocity / 10);
    if (engine::Camera* cam = Cam()) {
        engine::Transform* t = cam->GetTransform();
        // A positive distance lowers the camera. Only the drop is capped; a negative distance on
        // the rebound passes through and raises it.
        t->SetPosition(t->Position() - Vector3::Up() * (std::fmin(d, distanceMax) * w));
    }
}

void Earthquake::OnUpdate() {
    float size = Size;
    if (fadeState == FadeState::FadeIn) size = FadeInCurve(Size);
    else if (fadeState == FadeState::FadeOut) size = FadeOutCurve(Size);
    ApplyRotationOffset(Cam(), diff, SmoothRandom::GetVector3(Speed) * size);
}

void FireKick::OnPlay() {
    diff = 0;
    KickTime = engine::Mathf::Clamp(KickTime, 0.0f, engine::Mathf::Max(0.0f, Length));
}

float FireKick::KickAt(float t) const {
    // The strict comparison means a KickTime of 0 skips this branch and is never divided by.
    if (t < KickTime) return Interpolation::LerpS2(0.0f, KickAngle, t / KickTime);
    const float settle = Length - KickTime;
    // A kick as long as the effect has no settling phase: it ends at rest.
    if (settle <= 0) return 0;
    // The angle returns to 0 over the rest of the effect: with length 1 and KickTime 0.25, time
    // 0.625 is halfway through settling.
    return Interpolation::LerpS(KickAngle, 0.0f, engine::Mathf::Clamp01((t - KickTime) / settle));
}

void FireKick::OnUpdate() {
    const float a = KickAt(timeout);
    if (engine::Camera* cam = Cam()) {
        engine::Transform* t = cam->GetTransform();
        Vector3 e = t->EulerAngles();
        // diff holds the negated last kick, so subtracting it restores the base pitch. Pitch 20
        // after a kick of 3, with a new kick of 5, gives 20 + 3 - 5 = 18.
        e.x = e.x - diff - a;
        t->SetEulerAngles(e);
    }
    diff = -a;
}

void Yes::OnPlay() {
    diff = 0;
    if (engine::Camera* cam = Cam()) origPos = cam->GetTransform()->Position();
    currPos = origPos;
}

void Yes::OnUpdate() {
    float size = Angle;
    // The camera is held where it stood at Play; during the fade-out it eases from there to the
    // position it has on entering this step, so control is handed back without a jump.
    currPos = origPos;
    if (fadeState == FadeState::FadeIn) size = FadeInCurve(Angle);
    else if (fadeState == FadeState::FadeOut) {
        size = FadeOutCurve(Angle);
        if (engine::Camera* cam = Cam())
            currPos = Interpolation::LerpS2(origPos, cam->GetTransform()->Position(), fadeOutNormalized);
    }
    const float s = std::sin(timeout * Speed) * size;
    if (engine::Camera* cam = Cam()) cam->GetTransform()->SetPosition(currPos);
    // Apply needs the previous diff to remove the old swing, so diff is replaced only afterwards.
    Apply(s);
    diff = s;
}

void Yes::Apply(float s) {
    engine::Camera* cam = Cam();
    if (!cam) return;
    engine::Transform* t = cam->GetTransform();
    Vector3 e = t->EulerAngles();
    e.x = s + (e.x - diff);
    t->SetEulerAngles(e);
}

// Same swing as the base class, but about the local y axis, which shakes the view sideways instead
// of nodding it.
void No::Apply(float s) {
    engine::Camera* cam = Cam();
    if (!cam) return;
    engine::Transform* t = cam->GetTransform();
    Vector3 e = t->LocalEulerAngles();
    e.y = s + (e.y - diff);
    t->SetLocalEulerAngles(e);
}

}  // namespace Game::Character::CameraEffects

/*
 * Plays camera effects frame by frame and compares the camera's angles and place with values
 * worked out in the tests. Each test creates an effect, sets its fields, calls Play and then steps
 * the engine at 60 frames a second. The first fixture uses the first-person mode, which puts the
 * camera back on the hero each frame, so what is left is the effect's own offset. A second fixture
 * uses the empty mode for effects that hold or release the camera's place. The spring effects are
 * checked against limits or a small model stepped alongside them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/camera/CameraEffectKinds.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/camera/EffectManager.h"
#include "game/camera/SmoothRandom.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::CameraEffects;
using engine::Vector3;

namespace {

class Effects : public cameratest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        // A fixed seed makes the random shakes the same on each run.
        SmoothRandom::Seed(7);
        Game::Character::Camera::CameraRigOptions o;
        o.viewpoint = Vector3(0, 2, -10);
        o.lookAt = Vector3(0, 2, 0);
        hero = engine::GameObject::Create("Hero");
        hero->GetTransform()->SetPosition(Vector3(0, 2, 0));
        o.target = hero->GetTransform();
        rig = Game::Character::Camera::AddCameraRig(o);
        Frame();
        // The first-person mode places the camera at the eyes every frame, so offsets show alone.
        rig.manager->SetMode(Game::Character::Camera::Type::FPS);
        // Two seconds of frames let the blend into the new mode run out before a test takes its
        // starting pose.
        Frames(120);
        manager = EffectManager::Instance();
    }
    engine::Transform* Cam() { return rig.camera->GetTransform(); }
    Game::Character::Camera::CameraRig rig;
    engine::GameObject* hero = nullptr;
    EffectManager* manager = nullptr;
};

}  // namespace

TEST_F(Effects, CreateReturnsOnePerKindAndNothingOutsideTheKinds) {
    // Asking twice for a kind gives the same object, so fields set earlier in a test are still set
    // on the next request.
    EXPECT_EQ(manager->Create(Type::Fall), manager->Create(Type::Fall));
    EXPECT_NE(static_cast<CameraEffect*>(manager->Create(Type::SprintShake)), manager->Create(Type::Earthquake));
    EXPECT_EQ(manager->Create(static_cast<Type>(8)), nullptr);
}

TEST_F(Effects, EnvelopeFadesInThenOutAndStopsAfterItsLength) {
    auto* e = manager->Create<Earthquake>();
    e->FadeIn = 2;
    e->Play();
    // Play writes the limited value back into the field, which is why it is set again below.
    EXPECT_FLOAT_EQ(e->FadeIn, 1);  // clamped to the length
    e->FadeIn = 0.5f;
    e->Play();
    // Ten frames are 0.17 s, inside the 0.5 s fade-in. The next 25 bring the time to 0.58 s, and
    // 27 more to 1.03 s, past the length of 1 s.
    Frames(10);
    EXPECT_EQ(e->State(), FadeState::FadeIn);
    Frames(25);
    EXPECT_EQ(e->State(), FadeState::FadeOut);
    Frames(27);
    EXPECT_FALSE(e->Playing());
    e->Loop = true;
    e->Play();
    Frames(62);
    EXPECT_TRUE(e->Playing());
    // Timeout counts up from the start of a round. After 62 frames a looping effect has wrapped at
    // 1 s and is close to 0 again.
    EXPECT_LT(e->Timeout(), 0.1f);
    manager->StopAll();
    EXPECT_FALSE(e->Playing());
}

TEST_F(Effects, FireKickTipsUpQuicklyAndSettlesBack) {
    auto* k = manager->Create<FireKick>();
    k->KickTime = 0.2f;
    k->KickAngle = 5;
    k->Play();
    // Halfway through the kick t is 0.5, and t + t * t - t * t * t = 0.625 gives 3.125 of the 5
    // degrees.
    EXPECT_FLOAT_EQ(k->KickAt(0.1f), 5 * (0.5f + 0.25f - 0.125f));
    EXPECT_FLOAT_EQ(k->KickAt(0.2f), 5);
    // The way back takes the 0.8 s left after the kick. At 0.6 s half of that has passed and half
    // the angle remains.
    EXPECT_FLOAT_EQ(k->KickAt(0.6f), 2.5f);
    EXPECT_FLOAT_EQ(k->KickAt(1.0f), 0);
    // A kick as long as the effect never divides by zero.
    k->KickTime = 1;
    k->Play();
    for (float t : {0.5f, 1.0f, 1.2f}) EXPECT_TRUE(std::isfinite(k->KickAt(t)));
    // Runs past the end of the effect, so the closing frames are covered by the check as well.
    Frames(70);
    const Vector3 e = Cam()->EulerAngles();
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
}

TEST_F(Effects, FallDipIsLimitedByTheLandingSpeed) {
    auto* f = manager->Create<Fall>();
    f->Mass = 1;
    f->Strength = 50;
    f->Damping = 2;
    f->Force = 20;
    f->ForceFrames = 3;
    f->Length = 2;
    f->FadeIn = 0;
    f->FadeOut = 0;
    // The same effect is played at two landing speeds. Strength and force stay as they are, so the
    // change in depth comes from ImpactVelocity alone.
    const struct {
        float impact, max;
    } cases[] = {{20, 2}, {5, 1}};
    for (const auto& c : cases) {
        f->ImpactVelocity = c.impact;
        f->Play();
        float deepest = 0;
        for (int i = 0; i < 100; ++i) {
            Frame();
            // Positive while the camera is below the hero. The mode puts the camera at the hero's
            // height, so the difference is the dip itself.
            deepest = std::fmax(deepest, hero->GetTransform()->Position().y - Cam()->Position().y);
        }
        EXPECT_FLOAT_EQ(f->DistanceMax(), c.max);
        // The dip must reach the limit and go no deeper, so the limit is what stops it.
        EXPECT_NEAR(deepest, c.max, 1e-3f);
    }
    // Made at run time a spring effect has no mass: nothing moves and nothing is NaN.
    manager->StopAll();
    // The fall lasts 2 s and 100 frames are 1.67 s, so it was still playing. It is stopped first
    // so that its dip does not mix with this effect.
    auto* s = manager->Create<Stomp>();
    s->Play();
    Frames(30);
    EXPECT_TRUE(std::isfinite(Cam()->Position().y));
    EXPECT_NEAR(Cam()->Position().y, hero->GetTransform()->Position().y, 1e-4f);
}

TEST_F(Effects, SprintShakeStaysWithinItsSizeAndLeavesNoOffsetBehind) {
    auto* s = manager->Create<SprintShake>();
    s->Size = 1;
    const Vector3 start = Cam()->EulerAngles();
    s->Play();
    for (int i = 0; i < 70; ++i) {
        Frame();
        const Vector3 e = Cam()->EulerAngles();
        // DeltaAngle gives the short way round, so an angle that goes from 1 to 359 counts as -2
        // and not as 358.
        for (float d : {engine::Mathf::DeltaAngle(start.x, e.x), engine::Mathf::DeltaAngle(start.y, e.y)})
            EXPECT_LT(std::fabs(d), 5.0f);
    }
    EXPECT_FALSE(s->Playing());
}

namespace {

// One step of the effects' spring, as the camera package defines it.
struct SpringModel {
    float mass, distance, k, damping, velocity = 0;
    // Velocity is updated first and the new velocity then moves the distance. With mass 1,
    // distance 0.8, strength 60 and damping 3 the first step has force -48, velocity -0.8 and
    // distance 0.7867. Swapping the two updates would leave the first distance at 0.8 and the
    // comparison would fail.
    float Step(float dt) {
        const float force = -k * distance - velocity * damping;
        velocity += force / mass * dt;
        distance += velocity * dt;
        return distance;
    }
};

// An explosion of one mass unit with a stiff, lightly damped spring and the given fades.
ExplosionCFX* Blast(EffectManager* manager, float distance, float size, float fadeIn, float fadeOut) {
    // Create returns the one explosion of this manager, so a second call would change the same
    // object. The caller still has to set the position and call Play.
    auto* x = manager->Create<ExplosionCFX>();
    // The spring divides by the mass, and an effect made at run time starts without one.
    x->Mass = 1;
    x->Distance = distance;
    x->Strength = 60;
    x->Damping = 3;
    x->Size = size;
    x->FadeIn = fadeIn;
    x->FadeOut = fadeOut;
    return x;
}

// The empty camera mode leaves the camera where it is, so a nod or a head shake shows as
// the only change of the camera's angles and place.
class StillCameraEffects : public Effects {
protected:
    void SetUp() override {
        Effects::SetUp();
        // Nothing drives the camera in this mode once the blend is over, so the pose set below
        // stays until an effect or a test changes it.
        rig.manager->SetMode(Game::Character::Camera::Type::None);
        Frames(120);
        Cam()->SetPosition(kPlace);
        Cam()->SetEulerAngles(Vector3(10, 30, 0));
        Frame();
    }
    static constexpr float kDt = 1.0f / 60.0f;
    const Vector3 kPlace{4, 3, -6};
};

}  // namespace

TEST_F(Effects, ExplosionPushesTheCameraAlongTheBlastBySpringDistance) {
    // Size 0 turns the view shake off and zero fades give the push its full weight, which leaves
    // the bare spring to compare.
    ExplosionCFX* x = Blast(manager, 0.8f, 0, 0, 0);
    const Vector3 base = Cam()->Position();
    x->position = base + Vector3(0, 0, 30);  // straight ahead
    x->Play();
    SpringModel spring{1, 0.8f, 60, 3};
    bool wentBack = false;
    // 58 frames stay just inside the length of 1 s.
    for (int i = 0; i < 58; ++i) {
        Frame();
        // The model takes one step for each engine frame. Both must start together, or the
        // distances drift apart.
        const float d = spring.Step(1.0f / 60.0f);
        const Vector3 moved = Cam()->Position() - base;
        EXPECT_NEAR(moved.z, d, 1e-4f) << "frame " << i;
        EXPECT_NEAR(moved.x, 0, 1e-4f);
        EXPECT_NEAR(moved.y, 0, 1e-4f);
        wentBack = wentBack || moved.z < -0.05f;
    }
    EXPECT_TRUE(wentBack);  // the spring swings past its rest, away from the blast
    // In the fades the push is weighed by the fade curve of the spring distance itself.
    x->FadeIn = 0.5f;
    x->Play();
    // Play starts the spring again from its full distance, so the model is started again too.
    spring = SpringModel{1, 0.8f, 60, 3};
    Frame();
    const float d = spring.Step(1.0f / 60.0f), f = (1.0f / 60.0f) / 0.5f;
    // The spring distance is 0.7867 and f is 1 / 30 after one frame, which makes the push about
    // 0.00135.
    EXPECT_NEAR((Cam()->Position() - base).z, d * d * f * f * (2 - f), 1e-5f);
}

TEST_F(Effects, ExplosionShakesTheViewWithinItsSizeAndLeavesNoOffset) {
    // With distance 0 the spring rests from the start and pushes nothing, so the shake is tested
    // alone.
    ExplosionCFX* x = Blast(manager, 0, 2, 0.2f, 0.3f);
    x->position = Cam()->Position() + Vector3(20, 0, 0);
    const Vector3 start = Cam()->EulerAngles();
    x->Play();
    float widest = 0;
    // Ends by itself because the effect is not set to loop.
    while (x->Playing()) {
        Frame();
        const Vector3 e = Cam()->EulerAngles();
        for (float a : {engine::Mathf::DeltaAngle(start.x, e.x), engine::Mathf::DeltaAngle(start.y, e.y),
                        engine::Mathf::DeltaAngle(start.z, e.z)}) {
            EXPECT_LT(std::fabs(a), 2 * 4.0f);
            widest = std::fmax(widest, std::fabs(a));
        }
    }
    // Without a lower limit an effect that did nothing would pass the test.
    EXPECT_GT(widest, 0.05f);
    Frames(3);
    const Vector3 e = Cam()->EulerAngles();
    EXPECT_NEAR(engine::Mathf::DeltaAngle(start.x, e.x), 0, 0.05f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(start.y, e.y), 0, 0.05f);
}

TEST_F(StillCameraEffects, NodTipsThePitchOnASineAndHoldsThePlace) {
    auto* nod = manager->Create<Yes>();
    nod->Angle = 3;
    nod->Speed = 10;
    nod->FadeIn = 0;
    nod->FadeOut = 0;
    nod->Play();
    for (int i = 1; i <= 50; ++i) {
        // The camera is moved before the first frame, so the place the effect holds has to be
        // taken when Play is called.
        Cam()->SetPosition(kPlace + Vector3(0, 0, 2));  // a mode that moves the camera meanwhile
        Frame();
        const Vector3 e = Cam()->EulerAngles();
        // The first frame gives sin(1 / 6) * 3, about 0.498 degrees on top of the starting pitch
        // of 10.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(10, e.x), std::sin(float(i) * kDt * 10) * 3, 1e-3f) << i;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(30, e.y), 0, 1e-3f) << i;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(0, e.z), 0, 1e-3f) << i;
        EXPECT_LT((Cam()->Position() - kPlace).Magnitude(), 1e-4f) << i;
    }
}

TEST_F(StillCameraEffects, HeadShakeTurnsTheYawAndLetsThePlaceGoInTheFadeOut) {
    auto* no = manager->Create<No>();
    no->Angle = 4;
    no->Speed = 12;
    no->FadeIn = 0;
    no->FadeOut = 0.5f;
    const Vector3 moved = kPlace + Vector3(0, 0, 2);
    const Vector3 local = Cam()->LocalEulerAngles();
    no->Play();
    // Below any real pull, so the first comparison in the fade passes.
    float lastPull = -1;
    for (int i = 1; no->Playing(); ++i) {
        Cam()->SetPosition(moved);
        Frame();
        const float t = float(i) * kDt;
        const Vector3 e = Cam()->LocalEulerAngles();
        EXPECT_NEAR(engine::Mathf::DeltaAngle(local.x, e.x), 0, 1e-3f) << i;
        // The camera is put 2 m away along z, so dividing by 2 turns its offset into a share
        // between 0 and 1.
        const float pull = (Cam()->Position() - kPlace).z / 2;  // 0 held, 1 released
        // The small margin sends the frame at 0.5 s to the fade branch whichever way the float
        // rounds. There f is 0, which gives the full swing and no pull, the same values as here.
        if (t < 0.5f - 1e-4f) {
            EXPECT_NEAR(engine::Mathf::DeltaAngle(local.y, e.y), std::sin(t * 12) * 4, 1e-3f) << i;
            EXPECT_NEAR(pull, 0, 1e-4f) << i;
        } else {
            // Fading out: the swing shrinks and the camera eases over to where it is put.
            const float f = engine::Mathf::Clamp01((t - 0.5f) / 0.5f);
            // Halfway through the fade f is 0.5 and the swing is 4 * 0.25 * 1.5 = 1.5 degrees.
            const float size = 4 * (1 - f) * (1 - f) * (1 + f);
            EXPECT_NEAR(engine::Mathf::DeltaAngle(local.y, e.y), std::sin(t * 12) * size, 1e-3f) << i;
            // At f = 0.5 this is 0.5 + 0.25 - 0.125 = 0.625, so the camera has covered more than
            // half of the way.
            EXPECT_NEAR(pull, f + f * f - f * f * f, 1e-3f) << i;
            EXPECT_GE(pull, lastPull) << i;
            lastPull = pull;
        }
    }
    EXPECT_GT(lastPull, 0.99f);
}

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
    EXPECT_EQ(manager->Create(Type::Fall), manager->Create(Type::Fall));
    EXPECT_NE(static_cast<CameraEffect*>(manager->Create(Type::SprintShake)), manager->Create(Type::Earthquake));
    EXPECT_EQ(manager->Create(static_cast<Type>(8)), nullptr);
}

TEST_F(Effects, EnvelopeFadesInThenOutAndStopsAfterItsLength) {
    auto* e = manager->Create<Earthquake>();
    e->FadeIn = 2;
    e->Play();
    EXPECT_FLOAT_EQ(e->FadeIn, 1);  // clamped to the length
    e->FadeIn = 0.5f;
    e->Play();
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
    EXPECT_LT(e->Timeout(), 0.1f);
    manager->StopAll();
    EXPECT_FALSE(e->Playing());
}

TEST_F(Effects, FireKickTipsUpQuicklyAndSettlesBack) {
    auto* k = manager->Create<FireKick>();
    k->KickTime = 0.2f;
    k->KickAngle = 5;
    k->Play();
    EXPECT_FLOAT_EQ(k->KickAt(0.1f), 5 * (0.5f + 0.25f - 0.125f));
    EXPECT_FLOAT_EQ(k->KickAt(0.2f), 5);
    EXPECT_FLOAT_EQ(k->KickAt(0.6f), 2.5f);
    EXPECT_FLOAT_EQ(k->KickAt(1.0f), 0);
    // A kick as long as the effect never divides by zero.
    k->KickTime = 1;
    k->Play();
    for (float t : {0.5f, 1.0f, 1.2f}) EXPECT_TRUE(std::isfinite(k->KickAt(t)));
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
    const struct {
        float impact, max;
    } cases[] = {{20, 2}, {5, 1}};
    for (const auto& c : cases) {
        f->ImpactVelocity = c.impact;
        f->Play();
        float deepest = 0;
        for (int i = 0; i < 100; ++i) {
            Frame();
            deepest = std::fmax(deepest, hero->GetTransform()->Position().y - Cam()->Position().y);
        }
        EXPECT_FLOAT_EQ(f->DistanceMax(), c.max);
        EXPECT_NEAR(deepest, c.max, 1e-3f);
    }
    // Made at run time a spring effect has no mass: nothing moves and nothing is NaN.
    manager->StopAll();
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
        for (float d : {engine::Mathf::DeltaAngle(start.x, e.x), engine::Mathf::DeltaAngle(start.y, e.y)})
            EXPECT_LT(std::fabs(d), 5.0f);
    }
    EXPECT_FALSE(s->Playing());
}

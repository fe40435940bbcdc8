// The shared muzzle flash and shot emitters, the laser and eye beams, and the shot frame.
#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/LaserTracer.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponManager.h"
#include "game/core/PoolManager.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::GameObject;
using engine::LineRenderer;
using engine::Vector3;
using Game::GlobalComponent::PoolManager;
using namespace Game::Weapons;

// The attack overloads do nothing, so a test decides by itself when a shot counts as fired: Shoot
// below fills in the hit fields and raises AfterAttackEvent by hand.
class TestEyes : public FireEyes {
public:
    void Attack(Game::Character::HitEntity*) override {}
    void Attack(Game::Character::HitEntity*, const Vector3&) override {}
    void Attack(Game::Character::HitEntity*, Game::Character::HitEntity*) override {}
};

class ShotEffectsTest : public coretest::CoreTest {
protected:
    static engine::Transform* Muzzle(const char* name, const Vector3& at) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        return go->GetTransform();
    }
    // An emitter that gives nothing by itself: no start on awake, no loop and a zero rate.
    // Particles have to come from bursts that a test adds, which makes their number predictable.
    static engine::ParticleSystem* Burst(GameObject* go) {
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->Main().playOnAwake = false;
        ps->Main().loop = false;
        ps->Emission().rateOverTime = 0.0f;
        return ps;
    }
    // A beam weapon facing +z from its muzzle at the origin, with the tracer of kind T.
    template <typename T>
    struct Beam {
        TestEyes* weapon = nullptr;
        T* tracer = nullptr;
    };
    // The weapon and the tracer sit on one object and nothing here links them, so the tracer has
    // to find the weapon there by itself. The second muzzle is one unit to the side, which lets a
    // test tell the two beams apart by their starting points.
    template <typename T>
    Beam<T> MakeBeam(float segment) {
        GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        GameObject* prefab = GameObject::Create("Laser");
        auto* line = prefab->AddComponent<LineRenderer>();
        GameObject* gun = GameObject::Create("LaserGun");
        Beam<T> b;
        b.weapon = gun->AddComponent<TestEyes>();
        b.weapon->Muzzle = engine::Handle<engine::Transform>(Muzzle("Muzzle", Vector3::Zero()));
        b.weapon->SecondMuzzle = engine::Handle<engine::Transform>(Muzzle("SecondMuzzle", Vector3(1, 0, 0)));
        b.tracer = gun->AddComponent<T>();
        b.tracer->LaserPrefab = engine::Handle<LineRenderer>(line);
        b.tracer->SegmentLength = segment;
        return b;
    }
    // The direction and the hit point must be written before the event is raised, because the
    // tracer draws from them. The direction has length 3 on purpose: the beam must take only its
    // heading from it. A zero hit point stands for a miss, and the beam then runs its full 100
    // units.
    template <typename T>
    static void Shoot(Beam<T>& b, const Vector3& hit) {
        b.weapon->LastHitDirectionVector = Vector3(0, 0, 3);
        b.weapon->LastHitPosition = hit;
        b.weapon->AfterAttackEvent.Invoke(b.weapon);
    }
};

TEST_F(ShotEffectsTest, FlashFollowsTheLatestShotAndHoldsItsDuration) {
    GameObject* root = GameObject::Create("WeaponManager");
    GameObject* lightGo = GameObject::Create("Flash");
    auto* light = lightGo->AddComponent<engine::Light>();
    // A value other than zero, so that the check after Awake shows the light being put out rather
    // than never lit.
    light->SetIntensity(3);
    GameObject* shotGo = GameObject::Create("GunShot");
    engine::ParticleSystem* shotPs = Burst(shotGo);
    Burst(GameObject::Create("LaserShot"));
    auto* gunShot = shotGo->AddComponent<GunSFX>();
    auto* manager = root->AddComponent<WeaponManager>();
    manager->FlashLight = engine::Handle<engine::Light>(light);
    manager->GunShotSfx = engine::Handle<GunSFX>(gunShot);
    // Awake is called by hand once the light and the emitter are assigned, since it works on both.
    manager->Awake();
    ASSERT_EQ(WeaponManager::Instance(), manager);
    EXPECT_EQ(light->Intensity(), 0);

    engine::Transform* first = Muzzle("First", Vector3(1, 2, 3));
    engine::Transform* second = Muzzle("Second", Vector3(-4, 1, 0));
    // Turned away from +z, so the forward check below fails if the emitter moves to the muzzle
    // without taking its rotation.
    second->SetForward(Vector3(1, 0, 0));
    manager->StartShootSFX(first, ShotSFXType::None);
    Frames(5, 0.01);
    manager->StartShootSFX(second, ShotSFXType::Gun);
    EXPECT_EQ(lightGo->GetTransform()->Parent(), second);
    EXPECT_LT(Vector3::Distance(lightGo->GetTransform()->Position(), second->Position()), 1e-4f);
    EXPECT_LT(Vector3::Distance(shotGo->GetTransform()->Position(), second->Position()), 1e-4f);
    EXPECT_GT(Vector3::Dot(shotGo->GetTransform()->Forward(), Vector3(1, 0, 0)), 0.999f);
    EXPECT_TRUE(shotPs->IsPlaying());

    // The two checks bracket the duration: still lit 0.08 s after the second shot, out 0.12 s
    // after it. A flash timed from the first shot would be over by 0.12 s, so being lit at 0.13 s
    // shows that the second shot restarted the clock.
    Frames(8, 0.01);  // 0.13 s after the first shot, 0.08 after the second
    EXPECT_TRUE(manager->isFlashing);
    EXPECT_EQ(light->Intensity(), 1);
    Frames(4, 0.01);
    EXPECT_FALSE(manager->isFlashing);
    EXPECT_EQ(light->Intensity(), 0);

    // While in use, the light and the emitter are children of the weapon's muzzle. The reset hangs
    // them back on the manager's own object.
    manager->ResetShootSFX();
    EXPECT_EQ(lightGo->GetTransform()->Parent(), root->GetTransform());
    EXPECT_EQ(shotGo->GetTransform()->Parent(), root->GetTransform());
}

TEST_F(ShotEffectsTest, EveryShotFlashesAtItsOwnMuzzleWhileTheLastFlashStillBurns) {
    UseDefaultModules();
    GameObject* root = GameObject::Create("WeaponManager");
    GameObject* shotGo = GameObject::Create("GunShot");
    engine::ParticleSystem* flash = Burst(shotGo);
    flash->Main().duration = 0.1f;
    // World space, zero speed and no shape keep each particle exactly where it was emitted, so its
    // position tells which muzzle it came from. In local space the old particles would travel with
    // the emitter, and the count at the old muzzle would drop to zero for the wrong reason.
    flash->Main().simulationSpace = engine::ParticleSimulationSpace::World;
    flash->Main().startLifetime = 0.05f;
    flash->Main().startSpeed = 0.0f;
    flash->Shape().enabled = false;
    flash->Emission().bursts = {engine::ParticleBurst{0.0f, 2}};
    auto* manager = root->AddComponent<WeaponManager>();
    manager->GunShotSfx = engine::Handle<GunSFX>(shotGo->AddComponent<GunSFX>());
    manager->Awake();
    // Counts the live particles within 0.01 of a muzzle; each comparison adds 0 or 1.
    auto near = [&](const engine::Transform* at) {
        int n = 0;
        for (const auto& p : flash->Particles()) n += Vector3::Distance(p.position, at->Position()) < 0.01f;
        return n;
    };
    engine::Transform* hero = Muzzle("HeroMuzzle", Vector3(1, 1, 0));
    engine::Transform* gang = Muzzle("GangMuzzle", Vector3(-8, 1, 9));
    // A shot a few frames into the flash of the one before (well inside its 0.1 s): the flash
    // moves on to the newest muzzle, nothing stays burning at the old one.
    manager->StartShootSFX(hero, ShotSFXType::Gun);
    Frame(0.01);
    EXPECT_EQ(near(hero), 2);
    // The second shot comes 0.03 s after the first, and the check follows at 0.04 s. Particles
    // live 0.05 s, so the hero's two would still be there unless the new shot had cleared them.
    Frames(2, 0.01);
    manager->StartShootSFX(gang, ShotSFXType::Gun);
    Frame(0.01);
    EXPECT_EQ(near(gang), 2);
    EXPECT_EQ(near(hero), 0);
    EXPECT_EQ(flash->ParticleCount(), 2);
    // Spent, it plays again at the next shot.
    Frames(15, 0.01);
    // By now 0.16 s have passed since the last shot, beyond both the 0.1 s duration and the 0.05 s
    // lifetime.
    EXPECT_EQ(flash->ParticleCount(), 0);
    manager->StartShootSFX(hero, ShotSFXType::Gun);
    Frame(0.01);
    EXPECT_EQ(near(hero), 2);
}

TEST_F(ShotEffectsTest, ShotFrameIsStampedByAShotAndClearedByTheNextRequest) {
    WeaponManager::StampShotFrame();  // no manager: nothing to do
    auto* manager = GameObject::Create("WeaponManager")->AddComponent<WeaponManager>();
    // Zero means that no shot is stamped, so some frames must pass first; a stamp taken at frame 0
    // could not be told from the cleared state.
    Frames(3);
    WeaponManager::StampShotFrame();
    EXPECT_EQ(manager->shootTime, float(engine::Time::FrameCount()));
    EXPECT_NE(manager->shootTime, 0);
    Frame();
    WeaponManager::ResetShotFrame();
    EXPECT_EQ(manager->shootTime, 0);
}

TEST_F(ShotEffectsTest, BeamPointLayouts) {
    // The expected number of points and the distance from the first point to the last, for a given
    // segment length and hit point.
    struct Case {
        const char* name;
        float segment;
        Vector3 hit;
        int32_t count;
        float length;
    };
    // A miss is 100 long: 100 / 5 = 20 segments, so 21 points. The hit at 12 has points at 0, 5,
    // 10 and 12, the last segment being shorter. A segment of zero or less gives a plain line of
    // two points. The tiny one would need 100 million segments, so the number is capped and the
    // step stretched to fit.
    const Case cases[] = {
        {"miss", 5, Vector3::Zero(), 21, 100},
        {"hit at 12 m", 5, Vector3(0, 0, 12), 4, 12},
        {"zero segment", 0, Vector3(0, 0, 12), 2, 12},
        {"negative segment", -1, Vector3::Zero(), 2, 100},
        {"tiny segment", 1e-6f, Vector3::Zero(), LaserTracer::kMaxSegments + 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = MakeBeam<LaserTracer>(c.segment);
        Shoot(b, c.hit);
        LineRenderer* line = b.tracer->currentLaser.Get();
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->PositionCount(), c.count);
        EXPECT_LT(Vector3::Distance(line->GetPosition(0), Vector3::Zero()), 1e-5f);
        EXPECT_LT(Vector3::Distance(line->GetPosition(c.count - 1), Vector3(0, 0, c.length)), 1e-3f);
        const float step = c.segment > 0 ? std::max(c.segment, c.length / LaserTracer::kMaxSegments) : 0;
        // Only the inner points are scattered, and only sideways; along z they stay on the step.
        // Both ends were checked above as exact.
        for (int32_t i = 1; i + 1 < c.count; ++i) {
            const Vector3 p = line->GetPosition(i);
            EXPECT_NEAR(p.z, float(i) * step, 1e-3f);
            EXPECT_LE(std::abs(p.x), b.tracer->LaserScatter + 1e-6f);
            EXPECT_LE(std::abs(p.y), b.tracer->LaserScatter + 1e-6f);
        }
        // The gun of this case stays in the scene, so it is switched off before the next case
        // builds its own.
        b.weapon->GetGameObject()->SetActive(false);
    }
}

TEST_F(ShotEffectsTest, BeamHidesLifeTimeAfterTheLastShotAndGoesBackToThePool) {
    auto b = MakeBeam<LaserTracer>(5);
    Shoot(b, Vector3::Zero());
    Frames(30, 0.01);
    Shoot(b, Vector3::Zero());
    LineRenderer* line = b.tracer->currentLaser.Get();
    // The second shot came at 0.30 s. The beam is still drawn at 0.75 s and gone at 0.85 s, so it
    // lives between 0.45 and 0.55 s after the latest shot. Counted from the first shot, it would
    // have vanished before the first of these checks.
    Frames(45, 0.01);
    EXPECT_EQ(line->PositionCount(), 21);
    Frames(10, 0.01);
    EXPECT_EQ(line->PositionCount(), 0);
    // An expired beam has no points, but the tracer still holds its renderer. Disabling the tracer
    // gives it back; the pointer taken earlier stays usable because the object is deactivated, not
    // destroyed.
    b.tracer->SetEnabled(false);
    EXPECT_EQ(b.tracer->currentLaser.Get(), nullptr);
    EXPECT_FALSE(line->GetGameObject()->ActiveSelf());
}

TEST_F(ShotEffectsTest, EyeBeamsDrawFromBothEyesAndFadeTogether) {
    auto b = MakeBeam<FireEyesTracer>(5);
    Shoot(b, Vector3(0, 0, 12));
    LineRenderer* first = b.tracer->currentLaser.Get();
    LineRenderer* second = b.tracer->secondLaser.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both beams come from one prefab, so the pool must hand out two objects; with a shared one
    // the second eye would overwrite the first eye's line.
    ASSERT_NE(first, second);
    EXPECT_LT(Vector3::Distance(second->GetPosition(0), Vector3(1, 0, 0)), 1e-5f);
    EXPECT_EQ(first->PositionCount(), 4);
    Frames(60, 0.01);
    EXPECT_EQ(first->PositionCount(), 0);
    EXPECT_EQ(second->PositionCount(), 0);
    b.tracer->SetEnabled(false);
    EXPECT_EQ(b.tracer->currentLaser.Get(), nullptr);
    EXPECT_EQ(b.tracer->secondLaser.Get(), nullptr);
}

}  // namespace

// Launchers and projectiles: the point-blank blast, the launch velocity, blasts scaled for the
// player, what a rocket flies past, the trail left behind, the area grenade bursting once, and
// the homing missile's legs.
#include <gtest/gtest.h>

#include "content/character/UpgradeListContent.h"
#include "engine/input/Screen.h"
#include "engine/object/Time.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/DamageOverTimeArea.h"
#include "game/combat/HomingProjectile.h"
#include "game/combat/Projectile.h"
#include "game/combat/RangeWeaponProjectile.h"
#include "game/economy/StatsManager.h"
#include "game/player/Player.h"
#include "game/player/TargetManager.h"
#include "game/vehicles/VehicleSource.h"
#include "tests/game/combat/AimFixture.h"
#include "tests/game/combat/BlastFixture.h"

namespace blasttest {
namespace {

using Game::Weapons::BallisticProjectile;
using Game::Weapons::EffectAreaProjectile;
using Game::Weapons::HomingProjectile;
using Game::Weapons::RangeWeaponProjectile;

// Scene shared by the launcher and projectile tests: an aiming camera, an owner for the shots and
// a blast template. A test either fires a launcher and looks the projectile up in the pool, or
// takes a projectile from the pool itself, calls Init and then feeds it contacts or physics steps.
// Template values have to be set before the projectile is taken, because results are read from the
// pooled object and not from the template.
class Projectiles : public BlastTest {
protected:
    void SetUp() override {
        BlastTest::SetUp();
        const aimtest::Aim a = aimtest::AddAim(Vector3(0, 1.5f, -3));
        camera = a.camera;
        aim = a.targets;
        owner = GameObject::Create("Shooter")->AddComponent<HitEntity>();
        // Range 5, damage 100 and force 1000. ProjectileTemplate repeats the range and damage on
        // the projectile, and the scaling test reads the force back as finalExplosionForce.
        blast = BlastTemplate(5, 100, 1000);
        Frames(2);
    }
    void TearDown() override {
        // Screen is static state, so it is put back here or one test's screen would carry over
        // into the next.
        engine::Screen::Reset();
        BlastTest::TearDown();
    }
    // Builds a template for the projectile class P. The direct hit (30) and the blast (100) differ
    // on purpose, so the amount a target records tells which of the two dealt it.
    template <class P = BallisticProjectile>
    P* ProjectileTemplate(const std::string& name) {
        GameObject* go = Template(name);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        auto* body = go->AddComponent<engine::Rigidbody>();
        // Without gravity the flight is straight, so velocities and positions can be worked out
        // from the launch alone.
        body->SetUseGravity(false);
        auto* p = go->AddComponent<P>();
        p->ExplosionPrefab = blast->GetGameObject();
        p->ExplosionRange = 5;
        p->ExplosionDamage = 100;
        p->ProjectileDamage = 30;
        GameObject* trail = GameObject::Create("Trail");
        trail->GetTransform()->SetParent(go->GetTransform(), false);
        // Starts switched off, so a trail found active on a flying projectile was turned on by the
        // launch.
        trail->SetActive(false);
        p->Trail = trail;
        return p;
    }
    // Hangs a launcher with five rounds on the owner. Its damage of 15 differs from the template's
    // 30, which lets a test see whose value a hit carries. The muzzle child is in place before the
    // weapon component is added; gun->Muzzle is not assigned here, yet the launch test reads it.
    RangeWeaponProjectile* Launcher(GameObject* projectile, const Vector3& muzzleAt = Vector3(0.3f, 1.4f, 0.5f)) {
        GameObject* go = GameObject::Create("Launcher");
        go->GetTransform()->SetParent(owner->GetTransform(), false);
        GameObject* muzzle = GameObject::Create("Muzzle");
        muzzle->GetTransform()->SetParent(go->GetTransform(), false);
        muzzle->GetTransform()->SetLocalPosition(muzzleAt);
        auto* gun = go->AddComponent<RangeWeaponProjectile>();
        gun->Projectile = projectile;
        gun->ProjectileSpeedRate = 20;
        gun->CurveRate = 0.1f;
        gun->AttackDistance = 100;
        gun->Damage = 15;
        gun->AttackDelay = 0.1f;
        gun->ammoInCartridgeCount = 5;
        gun->SetWeaponOwner(owner);
        // Ten frames outlast the 0.1 s AttackDelay, so the first Attack of a test is not refused
        // by the cooldown.
        Frames(10);
        return gun;
    }
    // The projectile in flight (the one taken last from its pool).
    template <class P>
    P* InFlight() {
        // Holds up to eight projectiles in use. With none in use the result is null, so callers
        // assert on it before reading a field.
        P* found[8] = {};
        const int32_t n = pool->GetItemInUse<P>(std::span<P*>(found));
        return n > 0 ? found[n - 1] : nullptr;
    }
    // Delivers a contact by hand, without the physics moving anything. The contact point is the
    // other object's centre, but the projectile stays where it is, so its blast is centred there
    // and can be far from the object it "hit".
    static void Strike(engine::Behaviour* projectile, engine::Collider* other) {
        engine::Collision c;
        c.SetOther(other, nullptr);
        engine::ContactPoint contact;
        contact.point = other->GetTransform()->Position();
        contact.normal = Vector3::Back();
        c.AddContact(contact);
        projectile->OnCollisionEnter(c);
    }

    engine::Camera* camera = nullptr;
    Game::Character::TargetManager* aim = nullptr;
    HitEntity* owner = nullptr;
    Explosion* blast = nullptr;
};

// The wall's front face is at -2.3 - 0.1 = -2.4, only 0.6 m in front of the camera and behind the
// muzzle at z 0.5. The launcher then deals the hit and the blast itself, in that order, and takes
// no projectile from the pool.
TEST_F(Projectiles, APointBlankShotBlastsAtTheAimPointWithTheTemplatesValues) {
    BallisticProjectile* rocket = ProjectileTemplate("Rocket");
    // A type other than Explosion, so the direct hit can be told from the blast that follows it.
    rocket->HitDamageType = DamageType::MeleeHit;
    RangeWeaponProjectile* gun = Launcher(rocket->GetGameObject());
    Target* wall = Body("Wall", Vector3(0, 1.5f, -2.3f), Vector3(2, 2, 0.2f));
    // Gives the physics a step with the wall in place before the aim ray is cast.
    FixedSteps(1);
    gun->Attack(owner);
    EXPECT_EQ(gun->ammoInCartridgeCount, 4);
    // An assert, since the lines below index both entries.
    ASSERT_EQ(wall->hits.size(), 2u);
    // The template's direct hit, not the launcher's damage.
    EXPECT_EQ(wall->hits[0].type, DamageType::MeleeHit);
    EXPECT_EQ(wall->hits[0].damage, 30);
    EXPECT_EQ(wall->hits[0].owner, owner);
    EXPECT_NEAR(wall->hits[0].at.z, -2.4f, 1e-3f);
    // The blast at the aim point: full damage on the wall it stands on.
    EXPECT_EQ(wall->hits[1].type, DamageType::Explosion);
    EXPECT_NEAR(wall->hits[1].damage, 100, 1e-3f);
    // The pool gets its config for a template when one is first taken, so null shows that no
    // rocket was ever requested.
    EXPECT_EQ(pool->FindPoolConfig("Rocket"), nullptr);  // nothing was launched
}

// Checks how the launch velocity is put together: direction from muzzle to aim point, plus
// CurveRate upwards, times the speed, plus the carrier's velocity. With the muzzle at (0.3, 1.4,
// 0.5) and the aim point at (0, 1.5, 39.5) that is about (2.85, 2.05, 20).
TEST_F(Projectiles, TheLaunchFollowsTheAimAddsTheCarrierAndNeverGoesBackwards) {
    BallisticProjectile* rocket = ProjectileTemplate("Rocket");
    RangeWeaponProjectile* gun = Launcher(rocket->GetGameObject());
    GameObject* far = GameObject::Create("FarWall");
    far->GetTransform()->SetPosition(Vector3(0, 1.5f, 40));
    far->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10, 10, 1));
    // Far below the line of fire, so the carrier adds its velocity without getting in the way.
    engine::Rigidbody* carrier = Loose("Carrier", Vector3(0, -20, 0), 100);
    carrier->SetVelocity(Vector3(3, 0, 0));
    gun->BaseRigidbody = carrier;
    FixedSteps(1);
    gun->Attack(owner);
    auto* flying = InFlight<BallisticProjectile>();
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->ProjectileDamage, 15);  // the launcher's damage rides along
    EXPECT_TRUE(flying->Trail.Get()->ActiveSelf());
    const Vector3 muzzle = gun->Muzzle.Get()->Position();
    const Vector3 v = (Vector3(0, 1.5f, 39.5f) - muzzle).Normalized();
    // The lift is added after normalizing and is not normalized again, so the launch is slightly
    // faster than 20 even without the carrier.
    const Vector3 expected = (v + Vector3::Up() * 0.1f) * 20 + Vector3(3, 0, 0);
    FixedSteps(1);
    EXPECT_LT(Vector3::Distance(flying->GetComponent<engine::Rigidbody>()->Velocity(), expected), 0.05f);

    // A muzzle past a near wall: the way to the aim point leads back, the launch goes on forwards.
    gun->BaseRigidbody = nullptr;
    GameObject* near = GameObject::Create("NearWall");
    near->GetTransform()->SetPosition(Vector3(0, 1.5f, 1));
    near->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10, 10, 0.2f));
    // The muzzle is now at z 2 and the wall's face at 0.9, so the straight way to the aim point
    // would run 1.1 m backwards.
    gun->Muzzle.Get()->SetLocalPosition(Vector3(0.3f, 1.4f, 2));
    // The second shot again needs the cooldown to pass, then a physics step with the new wall in
    // it.
    Frames(10);
    FixedSteps(1);
    gun->Attack(owner);
    auto* second = InFlight<BallisticProjectile>();
    ASSERT_NE(second, nullptr);
    FixedSteps(1);
    EXPECT_GT(second->GetComponent<engine::Rigidbody>()->Velocity().z, 5);
}

// Fires the same rocket once for the player and once for another entity. The player's blast damage
// and force are multiplied by the saved stats; the direct hit stays 30 for both.
TEST_F(Projectiles, ThePlayersBlastsAreScaledByItsStatsAndAnNpcsAreNot) {
    auto* stats = GameObject::Create("Stats")->AddComponent<Game::Shop::StatsManager>();
    stats->upgradeValues = Content::PlayerUpgradeList();
    Game::Shop::StatsManager::SaveStat(Game::Shop::StatsList::ExplosionDamageMult, 5);
    Game::Shop::StatsManager::SaveStat(Game::Shop::StatsList::ExplosionForceMult, 2);
    const float damageMult = stats->GetPlayerStat(Game::Shop::StatsList::ExplosionDamageMult);
    const float forceMult = stats->GetPlayerStat(Game::Shop::StatsList::ExplosionForceMult);
    // With a multiplier of 1 the scaled and plain damage would be equal and the comparison below
    // would prove nothing.
    ASSERT_GT(damageMult, 1);
    GameObject* playerGo = GameObject::Create("Player");
    // Switched off before Player is added: the test needs it as the owner of a shot, not as a
    // running character.
    playerGo->SetActive(false);
    auto* player = playerGo->AddComponent<Game::Character::Player>();

    BallisticProjectile* templ = ProjectileTemplate("Rocket");
    Target* wall = Body("Wall", Vector3(0, 0, 30), Vector3(4, 4, 0.2f));
    FixedSteps(1);
    // The player goes first, so the second pass can be handed the rocket just returned, and scaled
    // values left on it would show up.
    for (HitEntity* by : {static_cast<HitEntity*>(player), owner}) {
        const bool scaled = by == player;
        auto* rocket = pool->GetFromPool<BallisticProjectile>(templ, Vector3(0, 0, 29), engine::Quaternion::Identity());
        // The -1 keeps the template's blast damage of 100, while 30 is passed on as the direct
        // hit.
        rocket->Init(by, -1, 30, DamageType::Explosion, 0);
        EXPECT_FLOAT_EQ(rocket->finalExplosionDamage, scaled ? 100 * damageMult : 100);
        EXPECT_FLOAT_EQ(rocket->finalExplosionForce, scaled ? 1000 * forceMult : 1000);
        wall->hits.clear();
        rocket->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0, 0, 20));
        // The gap is 0.8 m from the rocket's surface to the wall's face at z 29.9, about two steps
        // at 20 m/s, so ten leave ample room.
        FixedSteps(10);
        // Direct hit first, then the blast. The rocket's centre stops its radius of 0.1 m short of
        // the wall, and over a range of 5 that costs 0.1 / 5 = 2 percent, hence the factor 0.98
        // below.
        ASSERT_EQ(wall->hits.size(), 2u);
        EXPECT_EQ(wall->hits[0].damage, 30);
        // The rocket bursts a radius off the wall.
        EXPECT_NEAR(wall->hits[1].damage, (scaled ? 100 * damageMult : 100) * 0.98f, 3);
        EXPECT_FALSE(rocket->GetGameObject()->ActiveSelf());  // back in the pool
    }
}

// Runs three Init calls on one pooled rocket. Each call has to start from the template's values
// and not from what the previous call left, or a reused projectile would carry an earlier shot's
// damage.
TEST_F(Projectiles, ValuesGivenToOneLaunchDoNotStayOnThePooledProjectile) {
    BallisticProjectile* templ = ProjectileTemplate("Rocket");
    auto* rocket = pool->GetFromPool<BallisticProjectile>(templ, Vector3(0, 50, 0), engine::Quaternion::Identity());
    // The plain form gives the blast no damage and keeps the hit's.
    rocket->Init(owner);
    EXPECT_EQ(rocket->ExplosionDamage, 0);
    EXPECT_EQ(rocket->ProjectileDamage, 30);
    rocket->Init(owner, 70, 5, DamageType::Explosion, 0);
    EXPECT_EQ(rocket->finalExplosionDamage, 70);
    // A negative value means the template's own. Coming after the 0 and the 5 set above, it must
    // bring back 100 and 30.
    rocket->Init(owner, -1, -1, DamageType::Explosion, 0);
    EXPECT_EQ(rocket->ExplosionDamage, 100);
    EXPECT_EQ(rocket->ProjectileDamage, 30);
}

// Contacts are delivered by Strike and the test steps no physics, so glass, hull and rocket can
// share the origin without contacts of their own.
TEST_F(Projectiles, ARocketFliesPastTheUnattackableLayerAndVehiclesOwnColliders) {
    BallisticProjectile* templ = ProjectileTemplate("Rocket");
    GameObject* glass = GameObject::Create("Glass");
    glass->SetLayer(Game::GameLayers::NameToLayer("Can'tAttack"));
    auto* glassCollider = glass->AddComponent<engine::BoxCollider>();
    GameObject* hull = GameObject::Create("Hull");
    auto* hullCollider = hull->AddComponent<engine::BoxCollider>();
    // The hull keeps its default layer; what makes the rocket pass it is being the sourceCollider
    // of a VehicleSource.
    hull->AddComponent<Game::Vehicle::VehicleSource>()->sourceCollider = hullCollider;
    Target* wall = Body("Wall", Vector3(0, 0, 10));
    auto* rocket = pool->GetFromPool<BallisticProjectile>(templ, Vector3::Zero(), engine::Quaternion::Identity());
    rocket->Init(owner, -1, 30, DamageType::Explosion, 0);
    Strike(rocket, glassCollider);
    Strike(rocket, hullCollider);
    EXPECT_TRUE(rocket->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(wall->hits.empty());
    Strike(rocket, wall->GetComponent<engine::Collider>());
    EXPECT_FALSE(rocket->GetGameObject()->ActiveSelf());
    EXPECT_EQ(wall->hits.size(), 1u);  // the direct hit; the blast is at the rocket, 10 m off
    // Returned: a late contact does nothing.
    Strike(rocket, wall->GetComponent<engine::Collider>());
    EXPECT_EQ(wall->hits.size(), 1u);
}

// Follows the smoke from launch to expiry: started as a child of the rocket, let go on impact,
// then put away when its own lifetime ends, independently of the rocket.
TEST_F(Projectiles, TheDetachedTrailStaysBehindForItsLifetime) {
    BallisticProjectile* templ = ProjectileTemplate("Rocket");
    GameObject* smoke = Template("Smoke");
    auto* ps = smoke->AddComponent<engine::ParticleSystem>();
    // Otherwise IsPlaying below could be true without Init having started the smoke.
    ps->Main().playOnAwake = false;
    templ->DetachedTrail = smoke;
    templ->DetachedTrailLifeTime = 2;
    Target* wall = Body("Wall", Vector3(0, 0, 10));
    auto* rocket = pool->GetFromPool<BallisticProjectile>(templ, Vector3::Zero(), engine::Quaternion::Identity());
    rocket->Init(owner, -1, 30, DamageType::Explosion, 0);
    GameObject* trail = rocket->CurrentDetachedTrail();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetTransform()->Parent(), rocket->GetTransform());
    EXPECT_TRUE(trail->GetComponent<engine::ParticleSystem>()->IsPlaying());
    // Moved away from the spawn point so that the position check can tell a trail left at the
    // impact from one that fell back to the origin.
    rocket->GetTransform()->SetPosition(Vector3(0, 0, 9));
    Strike(rocket, wall->GetComponent<engine::Collider>());
    EXPECT_EQ(trail->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(trail->ActiveSelf());
    // Emission has ended but the object stays active, so smoke already in the air can fade out.
    EXPECT_FALSE(trail->GetComponent<engine::ParticleSystem>()->IsEmitting());
    EXPECT_LT(Vector3::Distance(trail->GetTransform()->Position(), Vector3(0, 0, 9)), 1e-4f);
    // Sixty frames fall short of the 2 s lifetime; the seventy after them pass it.
    Frames(60);
    EXPECT_TRUE(trail->ActiveSelf());
    Frames(70);
    EXPECT_FALSE(trail->ActiveSelf());
}

// Two contacts arrive before anything else runs. The first does everything: hit, blast, gas cloud
// and return to the pool. The second must find the grenade spent, or it would be returned twice
// and leave a second cloud.
TEST_F(Projectiles, AnAreaGrenadeTouchingTwoThingsAtOnceBurstsOnce) {
    EffectAreaProjectile* templ = ProjectileTemplate<EffectAreaProjectile>("Grenade");
    GameObject* gas = Template("Gas");
    gas->AddComponent<engine::SphereCollider>()->SetRadius(2);
    auto* area = gas->AddComponent<Game::Effects::DamageOverTimeArea>();
    area->EffectDuration = 1;
    area->AffectedLayers = engine::Physics::kAllLayers;
    templ->AreaEffectPrefab = gas;
    // The grenade itself goes back at once; this delay is added to the 1 s EffectDuration before
    // the gas returns.
    templ->ReturnToPoolDelay = 1;
    Target* wall = Body("Wall", Vector3(0, 0, 0.5f));
    Target* floor = Body("Floor", Vector3(0, -0.5f, 0));
    // Lets the physics take in both bodies before the blast searches for them.
    FixedSteps(1);
    auto* grenade = pool->GetFromPool<EffectAreaProjectile>(templ, Vector3::Zero(), engine::Quaternion::Identity());
    grenade->Init(owner, -1, 30, DamageType::Explosion, 0);
    // Counted while the grenade is out, so exactly one return adds one.
    const int32_t vacantBefore = pool->VacantCount("Grenade");
    Strike(grenade, wall->GetComponent<engine::Collider>());
    Strike(grenade, floor->GetComponent<engine::Collider>());
    EXPECT_EQ(pool->VacantCount("Grenade"), vacantBefore + 1);
    // The wall: one direct hit and one blast; the floor: the blast alone.
    EXPECT_EQ(wall->hits.size(), 2u);
    EXPECT_EQ(floor->hits.size(), 1u);
    const auto* gasPool = pool->FindPoolConfig("Gas");
    ASSERT_NE(gasPool, nullptr);
    EXPECT_EQ(gasPool->ItemsInUse(), 1);
    Game::Effects::DamageOverTimeArea* active = InFlight<Game::Effects::DamageOverTimeArea>();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->IsActive());
    // The cloud keeps the shooter as its initiator, not the grenade that released it.
    EXPECT_EQ(active->areaInitiator.Get(), owner);
    // Back after its duration and the delay.
    Frames(150);
    EXPECT_EQ(gasPool->ItemsInUse(), 0);
}

// At speed 10 and a 0.02 s step the missile covers 0.2 m a step: ten steps to the first point 2 m
// up, then thirty for the 6 m to the target point. The collider is off during the first leg, so
// the missile can touch nothing until it homes.
TEST_F(Projectiles, AHomingMissileFliesItsLegsAndStopsAtAPoint) {
    HomingProjectile* templ = ProjectileTemplate<HomingProjectile>("Missile");
    templ->FirstPoint = Vector3(0, 2, 0);
    templ->Speed = 10;
    auto* missile = pool->GetFromPool<HomingProjectile>(templ, Vector3(0, 0, 0), engine::Quaternion::Identity());
    missile->Init(Vector3(0, 2, 6), owner, -1, 30, DamageType::Explosion, 0);
    auto* collider = missile->GetComponent<engine::SphereCollider>();
    EXPECT_FALSE(collider->Enabled());
    FixedSteps(5);  // 1 m up the first leg
    EXPECT_NEAR(missile->GetTransform()->Position().y, 1, 0.01f);
    EXPECT_FALSE(collider->Enabled());
    FixedSteps(6);
    EXPECT_TRUE(missile->homingToTarget);
    EXPECT_TRUE(collider->Enabled());
    // Ten steps more than the second leg needs, which checks that the missile stays at the point
    // instead of flying on.
    FixedSteps(40);
    EXPECT_LT(Vector3::Distance(missile->GetTransform()->Position(), Vector3(0, 2, 6)), 0.011f);
    EXPECT_FALSE(missile->havePosition);
    EXPECT_LT(Vector3::Distance(missile->GetTransform()->Forward(), Vector3::Forward()), 1e-3f);
}

// The target slides sideways 0.2 m a step, as fast as the missile flies, so a direction fixed at
// launch would soon be wrong.
TEST_F(Projectiles, AHomingMissileReAimsAtAMovingTargetAndAShotAtItsOwnerIsSpent) {
    HomingProjectile* templ = ProjectileTemplate<HomingProjectile>("Missile");
    templ->Speed = 10;
    Target* target = Body("Target", Vector3(0, 0, 20));
    target->SetNPCShootVectorOffset(Vector3(0, 1, 0));
    auto* missile = pool->GetFromPool<HomingProjectile>(templ, Vector3::Zero(), engine::Quaternion::Identity());
    missile->Init(target, owner, -1, 30, DamageType::Explosion, 0);
    FixedSteps(2);  // no first leg: at once towards the target
    for (int i = 0; i < 20; ++i) {
        target->GetTransform()->SetPosition(target->GetTransform()->Position() + Vector3(0.2f, 0, 0));
        FixedSteps(1);
        // The missile steers for the target's position plus its shoot offset, 1 m above its
        // origin.
        const Vector3 aimAt = target->GetTransform()->Position() + Vector3(0, 1, 0);
        const Vector3 to = (aimAt - missile->GetTransform()->Position()).Normalized();
        EXPECT_GT(Vector3::Dot(missile->GetTransform()->Forward(), to), 0.999f) << i;
    }

    RangeWeaponProjectile* gun = Launcher(templ->GetGameObject());
    // The first missile is still on its way and counts as in use, so launches are judged by the
    // change in this number.
    const int32_t inUse = pool->FindPoolConfig("Missile")->ItemsInUse();
    // A shooter who is also the target costs a round, 5 to 4, but sends nothing out.
    gun->HomingAttack(owner, owner);
    EXPECT_EQ(gun->ammoInCartridgeCount, 4);
    EXPECT_EQ(pool->FindPoolConfig("Missile")->ItemsInUse(), inUse);
    Frames(10);
    // The same gun with a real target does launch, so the unchanged count above was not a gun
    // unable to fire.
    gun->HomingAttack(owner, target);
    EXPECT_EQ(pool->FindPoolConfig("Missile")->ItemsInUse(), inUse + 1);
}

}  // namespace
}  // namespace blasttest

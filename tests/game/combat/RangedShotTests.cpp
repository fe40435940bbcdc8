// The gun's three shots: rays through the aiming service, the hits they land, and what each
// ray leaves behind (trace, last hit, after-attack listeners), the bullet spent per shot and
// the frame of the shot.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponManager.h"
#include "game/core/GameLayers.h"
#include "game/core/PointSoundManager.h"
#include "game/economy/Achievement.h"
#include "game/player/HitEntity.h"
#include "game/player/TargetManager.h"
#include "game/quests/GameEventManager.h"
#include "tests/game/combat/AimFixture.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Character::HitEntity;
using Game::Weapons::RangedWeapon;
using Game::Weapons::RangedWeaponType;
using Game::Weapons::Weapon;

// Records hits instead of taking them. OnHit does not call the base, so no number of hits can kill
// or otherwise change the victim. Damage adds up over hits, while the position is that of the last
// one.
struct Victim : HitEntity {
    int hits = 0;
    float damage = 0;
    Vector3 at;
    void OnHit(Game::Character::DamageType, HitEntity*, float amount, const Vector3& pos, const Vector3&,
               float) override {
        ++hits;
        damage += amount;
        at = pos;
    }
};

// Notes where each impact sound was asked for and plays nothing, so the list's size is the number
// of sounds.
struct HeardSounds : Game::GlobalComponent::PointSoundManager {
    std::vector<Vector3> at;
    void Play3DSoundOnPoint(const Vector3& position, const std::shared_ptr<engine::AudioClip>&) override {
        at.push_back(position);
    }
};

// Counts the shoot events that GameEventManager passes on, which come per shot and not per ray.
struct ShotCounter : Game::GlobalComponent::Achievement {
    int shots = 0;
    void ShootEvent() override { ++shots; }
};

// Scene for a gun firing rays: shooter, aiming service, effects and recorders for sound and trace.
// Two counters keep shots and rays apart: performed rises once per Attack that goes through,
// afterRays once per ray, hit or miss.
class RangedShot : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UseDefaultModules();
        Game::GameLayers::Apply();
        // The camera 3 m behind the shooter, both looking down +z.
        aim = aimtest::AddAim(Vector3(0, 1.5f, -3)).targets;

        owner = GameObject::Create("Shooter")->AddComponent<HitEntity>();
        GameObject* effects = GameObject::Create("WeaponManager");
        manager = effects->AddComponent<Game::Weapons::WeaponManager>();
        GameObject* traceGo = GameObject::Create("GunTrace");
        trace = traceGo->AddComponent<engine::ParticleSystem>();
        // The system neither starts nor emits by itself, so its particle count is the number of
        // traces the gun left. The limit of 100 is far above what a test fires.
        trace->Main().playOnAwake = false;
        trace->Main().maxParticles = 100;
        trace->Emission().rateOverTime = 0.0f;
        manager->GunTraceSfx = traceGo->AddComponent<Game::Weapons::TraceSFX>();
        sounds = GameObject::Create("PointSoundManager")->AddComponent<HeardSounds>();
        Frames(2);
    }
    void TearDown() override {
        // Static screen state would otherwise reach the next test.
        engine::Screen::Reset();
        CoreTest::TearDown();
    }
    // A body 10 m ahead, the crosshair on its chest.
    Victim* Ahead(float z = 10) {
        GameObject* go = GameObject::Create("Victim");
        go->GetTransform()->SetPosition(Vector3(0, 1.5f, z));
        // The box is 1 m deep, so its front face, where rays land, is half a metre nearer than z:
        // 9.5 for the default 10.
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 2, 1));
        return go->AddComponent<Victim>();
    }
    // A loaded gun in the shooter's hand, its muzzle at chest height facing +z.
    RangedWeapon* Gun(RangedWeaponType type = RangedWeaponType::Pistol, int32_t loaded = 5) {
        GameObject* go = GameObject::Create("Gun");
        go->GetTransform()->SetParent(owner->GetTransform(), false);
        GameObject* muzzle = GameObject::Create("Muzzle");
        muzzle->GetTransform()->SetParent(go->GetTransform(), false);
        muzzle->GetTransform()->SetLocalPosition(Vector3(0.3f, 1.4f, 0.5f));
        auto* gun = go->AddComponent<RangedWeapon>();
        gun->RangedWeaponType = type;
        gun->AttackDistance = 100;
        gun->Damage = 7;
        gun->AttackDelay = 0.1f;
        gun->ammoInCartridgeCount = loaded;
        gun->Tracer = muzzle;
        gun->SoundHit = engine::AudioClip::Create("Hit", 10, 1, 22050);
        gun->SetWeaponOwner(owner);
        // Takes the part of whoever holds the gun: the weapon reports a victim and this callback
        // deals the damage. Without it a ray could meet the victim and no hit would be recorded.
        gun->InflictDamageEvent = [](Weapon* w, HitEntity* by, HitEntity* victim, const Vector3& pos,
                                     const Vector3& dir, float reduction) {
            victim->OnHit(w->WeaponDamageType, by, w->Damage, pos, dir, reduction);
        };
        // A single callback is assigned here, while the next event takes several listeners and is
        // added to.
        gun->PerformAttackEvent = [this](Weapon*) { ++performed; };
        gun->AfterAttackEvent += [this](Weapon*) { ++afterRays; };
        Frames(10);  // started and off its first cooldown
        return gun;
    }

    Game::Character::TargetManager* aim = nullptr;
    HitEntity* owner = nullptr;
    Game::Weapons::WeaponManager* manager = nullptr;
    engine::ParticleSystem* trace = nullptr;
    HeardSounds* sounds = nullptr;
    int performed = 0;
    int afterRays = 0;
};

// Separates what happens per shot from what happens per ray. One bullet, one performed attack and
// one shoot event stand against eight hits, eight sounds, eight traces and eight listener calls.
TEST_F(RangedShot, AShotgunShotThroughTheCrosshairIsEightRaysForOneBullet) {
    GameObject* bus = GameObject::Create("GameEventManager");
    // The manager's object stays off until the counter is its child and the manager is added, so
    // the listener is already in place when the manager wakes.
    bus->SetActive(false);
    GameObject* counterGo = GameObject::Create("Shots");
    counterGo->GetTransform()->SetParent(bus->GetTransform(), false);
    auto* counter = counterGo->AddComponent<ShotCounter>();
    bus->AddComponent<Game::GlobalComponent::Qwest::GameEventManager>();
    bus->SetActive(true);

    Victim* victim = Ahead();
    RangedWeapon* gun = Gun(RangedWeaponType::Shotgun);
    gun->Attack(owner);
    EXPECT_EQ(gun->ammoInCartridgeCount, 4);
    EXPECT_EQ(performed, 1);
    EXPECT_EQ(counter->shots, 1);
    EXPECT_EQ(victim->hits, 8);
    // The callback passes on the gun's Damage of 7 for each pellet, 56 in total.
    EXPECT_FLOAT_EQ(victim->damage, 8 * 7.0f);
    EXPECT_EQ(afterRays, 8);
    EXPECT_EQ(sounds->at.size(), 8u);
    EXPECT_EQ(trace->ParticleCount(), 8);
    // The last ray's record: the point on the victim's front and the muzzle's direction to it.
    EXPECT_NEAR(gun->LastHitPosition.z, 9.5f, 1e-3f);
    EXPECT_LT(Vector3::Distance(sounds->at.back(), gun->LastHitPosition), 1e-4f);
    EXPECT_GT(Vector3::Dot(gun->LastHitDirectionVector.Normalized(), Vector3::Forward()), 0.99f);
    // No frame has run since Attack, so the current frame number is the one the shot stored.
    EXPECT_EQ(manager->shootTime, float(engine::Time::FrameCount()));

    // Another kind fires one ray.
    gun->RangedWeaponType = RangedWeaponType::Pistol;
    // Lets the 0.1 s AttackDelay run out; without it the second Attack would be refused.
    Frames(10);
    gun->Attack(owner);
    // The counter was not cleared, so eight pellets and one bullet make nine.
    EXPECT_EQ(victim->hits, 9);
    EXPECT_EQ(gun->ammoInCartridgeCount, 3);
}

// shootTime holds the frame of the last crosshair shot. Every Attack request first resets it to 0,
// and a shot through the crosshair then writes the current frame, so a value of 0 means the latest
// request was not such a shot.
TEST_F(RangedShot, TheShotFrameIsStampedByTheShotAndClearedByTheNextRequest) {
    RangedWeapon* gun = Gun();
    gun->Attack(owner);
    const float stamped = float(engine::Time::FrameCount());
    EXPECT_EQ(manager->shootTime, stamped);
    Frames(10);
    // The direction form is no shot through the crosshair: the request clears, nothing stamps.
    gun->Attack(owner, Vector3::Forward());
    EXPECT_EQ(manager->shootTime, 0);
    Frames(10);
    gun->Attack(owner);
    EXPECT_EQ(manager->shootTime, float(engine::Time::FrameCount()));
    // Twenty frames have passed since the first stamp, so an old value put back would be noticed.
    EXPECT_NE(manager->shootTime, stamped);
}

// The wall has a collider but no HitEntity. The ray still ends on it and records the point, at 20
// - 0.5 = 19.5, but there is no victim and no impact sound.
TEST_F(RangedShot, ARayThatHitsNoBodyDealsNothingAndAMissLeavesNoHitPoint) {
    GameObject* wall = GameObject::Create("Wall");
    wall->GetTransform()->SetPosition(Vector3(0, 1.5f, 20));
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(4, 4, 1));
    RangedWeapon* gun = Gun();
    gun->Attack(owner);
    EXPECT_NEAR(gun->LastHitPosition.z, 19.5f, 1e-3f);
    EXPECT_TRUE(sounds->at.empty());
    EXPECT_EQ(afterRays, 1);

    // With the wall gone the ray meets nothing. The hit point must go back to zero, or the 19.5 of
    // the first shot would pass for this one's.
    wall->SetActive(false);
    Frames(10);
    gun->Attack(owner);
    EXPECT_EQ(gun->LastHitPosition, Vector3::Zero());
    EXPECT_EQ(afterRays, 2);
    // A miss leaves a trace too, and the first shot's particle is still alive ten frames later.
    EXPECT_EQ(trace->ParticleCount(), 2);
}

// With an empty cartridge each of the three Attack forms must stop before any effect: no hit, no
// callback, no ray.
TEST_F(RangedShot, NoShotOutsideShootAndNoneWithoutAVictim) {
    Victim* victim = Ahead();
    RangedWeapon* gun = Gun(RangedWeaponType::Pistol, 0);
    gun->Attack(owner);
    gun->Attack(owner, Vector3::Forward());
    gun->Attack(owner, victim);
    EXPECT_EQ(victim->hits, 0);
    EXPECT_EQ(performed, 0);
    EXPECT_EQ(afterRays, 0);

    gun->ammoInCartridgeCount = 3;
    // The cast selects the victim overload. A null victim is turned away before the bullet is
    // spent, so the count stays at 3.
    gun->Attack(owner, static_cast<HitEntity*>(nullptr));
    EXPECT_EQ(gun->ammoInCartridgeCount, 3);
    EXPECT_EQ(performed, 0);
}

TEST_F(RangedShot, AimedAtAVictimTheRayLeavesTheMuzzleForItsAimPoint) {
    // Off to the side and low: only a ray aimed from the muzzle at its aim point meets it.
    Victim* victim = Ahead();
    // The box reaches from y 0.25 to 0.75, well off the crosshair's line along x 0. The offset of
    // 0.1 puts the aim point at (6, 0.6, 8).
    victim->GetTransform()->SetPosition(Vector3(6, 0.5f, 8));
    victim->GetComponent<engine::BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    victim->NpcShootVectorOffset = Vector3(0, 0.1f, 0);
    RangedWeapon* gun = Gun();
    gun->Attack(owner, victim);
    EXPECT_EQ(victim->hits, 1);
    // A shot aimed at a victim does not go through the crosshair, so no frame is stamped.
    EXPECT_EQ(manager->shootTime, 0);
    const Vector3 muzzle = gun->Muzzle.Get()->Position();
    // From the muzzle at (0.3, 1.4, 0.5) the way is (5.7, -0.8, 7.5). The dot product above 0.9999
    // allows less than one degree of error.
    const Vector3 want = (Vector3(6, 0.6f, 8) - muzzle).Normalized();
    EXPECT_GT(Vector3::Dot(gun->LastHitDirectionVector.Normalized(), want), 0.9999f);

    // A shotgun by direction: every pellet from the muzzle, one bullet; no pellets, no rays.
    gun->RangedWeaponType = RangedWeaponType::Shotgun;
    Frames(10);
    gun->Attack(owner, victim);
    // One hit from the pistol and eight from the pellets.
    EXPECT_EQ(victim->hits, 9);
    gun->ShotgunBulletsCount = 0;
    Frames(10);
    // Taken just before the shot, because afterRays already holds the rays of both earlier shots.
    const int rays = afterRays;
    gun->Attack(owner, victim);
    EXPECT_EQ(afterRays, rays);
    EXPECT_EQ(victim->hits, 9);
}

// Asking for the attack state is what brings the parts out and restarts the one-second countdown.
// Thirty frames are inside that second, seventy are past it.
TEST_F(RangedShot, ABigGunShowsItsPartsWhileAskedAndASecondAfter) {
    RangedWeapon* gun = Gun(RangedWeaponType::Minigun);
    GameObject* body = GameObject::Create("Barrels");
    body->GetTransform()->SetParent(gun->GetTransform(), false);
    gun->BigGun = true;
    // The gun's own object is listed as well. Were it switched off with the rest, the gun would
    // stop running and could not show its parts again.
    gun->WeaponObjects = {engine::Handle<GameObject>(body), engine::Handle<GameObject>(gun->GetGameObject())};
    gun->GetRangedAttackState();
    Frames(30);
    EXPECT_TRUE(body->ActiveSelf());
    Frames(40);
    EXPECT_FALSE(body->ActiveSelf());
    // Its own object among the parts is left on, so it can come back.
    EXPECT_TRUE(gun->GetGameObject()->ActiveSelf());
    gun->GetRangedAttackState();
    Frame();
    EXPECT_TRUE(body->ActiveSelf());
    // A reload shows them at once.
    Frames(70);
    // The parts must be hidden here, or the check after RechargeStart would pass without it having
    // done anything.
    ASSERT_FALSE(body->ActiveSelf());
    gun->RechargeStart();
    EXPECT_TRUE(body->ActiveSelf());
}

}  // namespace

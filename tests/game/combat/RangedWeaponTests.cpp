// The firearm's own rules: the state it answers with an empty cartridge, the spread, a shot's
// cost, and the energy gun's shots counted in stamina.
#include <gtest/gtest.h>

#include "content/character/UpgradeListContent.h"
#include "engine/math/Random.h"
#include "game/combat/RangedWeaponVariants.h"
#include "game/economy/StatsManager.h"
#include "game/npc/FactionsManager.h"
#include "tests/game/combat/WeaponFixture.h"

namespace weapontest {
namespace {

// The real state machine; the shot itself is not under test here.
template <class Gun>
class Plain : public Gun {
public:
    // Each Attack form is emptied while GetRangedAttackState, PrepareAttack and the reload stay
    // those of Gun. Being a template, the same stub serves the plain, energy and minigun classes
    // below.
    void Attack(HitEntity*) override {}
    void Attack(HitEntity*, const Vector3&) override {}
    void Attack(HitEntity*, HitEntity*) override {}
};
using PlainGun = Plain<RangedWeapon>;
using PlainEnergyGun = Plain<Game::Weapons::EnergyAmmoRangedWeapon>;
using PlainMinigun = Plain<Game::Weapons::MinigunRangedWeapon>;

// Asking an empty gun for its state also starts the reload, which is why the answer and
// IsRecharging are checked together. Each case builds its own gun, since a reload begun in one
// would change the next.
TEST_F(WeaponTest, AnEmptyGunReloadsOnlyWithSomethingToLoad) {
    struct Case {
        const char* name;
        bool finite;
        int32_t reserve;
        RangedAttackState want;
    };
    for (const Case& c : {Case{"empty reserve", true, 0, RangedAttackState::Idle},
                          Case{"endless", false, 0, RangedAttackState::Recharge},
                          Case{"reserve left", true, 5, RangedAttackState::Recharge}}) {
        SCOPED_TRACE(c.name);
        auto* gun = Template<PlainGun>("Gun", 0);
        gun->AmmoCartridgeCapacity = 6;
        // With IsFiniteAmmo off the reserve is not looked at, so a reserve of 0 still reloads.
        gun->IsFiniteAmmo = c.finite;
        gun->AmmoOutOfCartridgeCount = c.reserve;
        EXPECT_EQ(gun->GetRangedAttackState(), c.want);
        EXPECT_EQ(gun->IsRecharging, c.want == RangedAttackState::Recharge);
    }
}

// The bullets move when the reload ends, not when it begins: the cartridge goes from 0 to 6 and
// the reserve from 10 to 4 together. A reload cut short therefore costs nothing.
TEST_F(WeaponTest, AReloadEndsAfterItsDelayAndStopsWithTheObject) {
    GameObject* go = GameObject::Create("Gun");
    GameObject::Create("Muzzle")->GetTransform()->SetParent(go->GetTransform(), false);
    auto* gun = go->AddComponent<PlainGun>();
    gun->AmmoCartridgeCapacity = 6;
    gun->AmmoOutOfCartridgeCount = 10;
    Frames(60);  // past the shot delay
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);
    // Part of the way through, the cartridge is still empty; the thirty frames that follow carry
    // the reload past its delay.
    Frames(25);
    EXPECT_TRUE(gun->IsRecharging);
    EXPECT_EQ(gun->ammoInCartridgeCount, 0);
    Frames(30);
    EXPECT_FALSE(gun->IsRecharging);
    EXPECT_EQ(gun->ammoInCartridgeCount, 6);
    EXPECT_EQ(gun->AmmoOutOfCartridgeCount, 4);

    gun->ammoInCartridgeCount = 0;
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);
    // Switching the object off drops the running reload. The flag has to be cleared as well, or
    // the gun would come back stuck in a reload that nothing finishes.
    go->SetActive(false);
    EXPECT_FALSE(gun->IsRecharging);
    EXPECT_EQ(gun->AmmoOutOfCartridgeCount, 4);
}

// Attack is stubbed, so PrepareAttack is called directly. It checks the state, takes the bullet
// and raises the event, and answers whether the shot may go on. A shotgun also pays one bullet,
// not one per pellet.
TEST_F(WeaponTest, AShotSpendsOneBulletAndNothingOutsideShoot) {
    auto* gun = Template<PlainGun>("Shotgun", 0);
    gun->RangedWeaponType = Game::Weapons::RangedWeaponType::Shotgun;
    gun->ammoInCartridgeCount = 2;
    int performed = 0;
    gun->PerformAttackEvent = [&](Weapon*) { ++performed; };
    EXPECT_TRUE(gun->PrepareAttack());
    EXPECT_EQ(gun->ammoInCartridgeCount, 1);
    EXPECT_EQ(performed, 1);
    // One bullet is left, so the refusal below does not come from an empty cartridge.
    gun->IsRecharging = true;
    EXPECT_FALSE(gun->PrepareAttack());
    EXPECT_EQ(gun->ammoInCartridgeCount, 1);
    EXPECT_EQ(performed, 1);
}

TEST_F(WeaponTest, SpreadIsZeroWithoutAngleAndStaysInsideTheRadius) {
    auto* straight = Template<PlainGun>("Straight");
    // The test runs no frames, so Start is called by hand.
    straight->Start();
    // A fixed seed gives the same 500 samples on each run, so the bound on the largest one cannot
    // fail by chance.
    engine::Random::InitState(11);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(straight->GetScatterVector(), Vector3(0, 0, 0));

    auto* wide = Template<PlainGun>("Wide");
    wide->ScatterAngle = 45;
    // The angle has to be set before Start, which turns it into maxScatterRadius. For 45 degrees
    // the radius is 1, the tangent of the angle.
    wide->Start();
    EXPECT_NEAR(wide->maxScatterRadius, 1.0f, 1e-5f);
    float largest = 0;
    for (int i = 0; i < 500; ++i) largest = std::max(largest, wide->GetScatterVector().Magnitude());
    EXPECT_LE(largest, 1.0f + 1e-5f);
    // The lower bound makes sure there is real spread; vectors of zero length would also satisfy
    // the upper one.
    EXPECT_GT(largest, 0.5f);
}

// Progress measured against a delay of 0 would be 0 / 0. The status must be a plain 1, and a NaN
// would fail this comparison.
TEST_F(WeaponTest, AReloadWithoutDelayReportsDoneAtOnce) {
    auto* gun = Template<PlainGun>("Gun");
    gun->RechargeDelay = 0;
    gun->RechargeStart();
    EXPECT_FLOAT_EQ(gun->GetRechargeStatus(), 1.0f);
}

// The count is worked out from stamina and rounded down: 35 at 10 a shot gives 3. Taking one round
// removes 10 stamina, and the remaining 25 give 2.
TEST_F(WeaponTest, ThePlayersEnergyGunCountsShotsInStamina) {
    auto* stats = GameObject::Create("Stats")->AddComponent<Game::Shop::StatsManager>();
    stats->upgradeValues = Content::PlayerUpgradeList();
    Arm();
    stats->stamina.Current = 35;
    auto* gunTemplate = Template<PlainGun>("Laser");
    gunTemplate->EnergyCost = 10;
    holder->EquipWeapon(Item(52, gunTemplate), kSide, false);
    // Checks go to the holder's current weapon and not to the template it was equipped from.
    auto* gun = static_cast<RangedWeapon*>(holder->CurrentWeapon());
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 3);
    gun->ChangeAmmo(-1);
    EXPECT_FLOAT_EQ(stats->stamina.Current, 25);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 2);
}

// The gun looks along +z from z 0.8 with the other character at z 4 in its way. Whether the answer
// is Shoot or ShootInFriendly depends on that character's faction and on the gun's reach.
TEST_F(WeaponTest, AFriendInTheLineOfFireHoldsTheShot) {
    using Game::GlobalComponent::Faction;
    GameObject::Create("FactionsManager")->AddComponent<Game::GlobalComponent::FactionsManager>();
    Game::Character::Human* shooter = Place(Vector3(0, 0.05f, 0));
    Game::Character::Human* other = Place(Vector3(0, 0.05f, 4));
    shooter->Faction = Faction::Gang;
    GameObject* go = GameObject::Create("Gun");
    go->GetTransform()->SetPosition(Vector3(0, 1.2f, 0.8f));
    GameObject::Create("Muzzle")->GetTransform()->SetParent(go->GetTransform(), false);
    auto* gun = go->AddComponent<PlainGun>();
    gun->SetWeaponOwner(shooter);
    gun->AttackDistance = 20;
    gun->ammoInCartridgeCount = 5;
    Frames(60);  // past the shot delay
    struct Case {
        Faction faction;
        RangedAttackState want;
    };
    for (const Case& c : {Case{Faction::Gang, RangedAttackState::ShootInFriendly}, Case{Faction::Police, RangedAttackState::Shoot}}) {
        SCOPED_TRACE(static_cast<int>(c.faction));
        other->Faction = c.faction;
        EXPECT_EQ(gun->GetRangedAttackState(), c.want);
    }
    // The reach now ends at 0.8 + 2 = 2.8, short of z 4.
    gun->AttackDistance = 2;  // out of reach
    // Back to the shooter's own faction, so that distance alone explains the different answer.
    other->Faction = Faction::Gang;
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Shoot);
}

// The cartridge starts empty, so the shots shown and fired here come from stamina: 35 / 10 gives
// 3, and one shot leaves 25.
TEST_F(WeaponTest, TheEnergyGunShootsOnStaminaAndNeverReloads) {
    auto* stats = GameObject::Create("Stats")->AddComponent<Game::Shop::StatsManager>();
    stats->upgradeValues = Content::PlayerUpgradeList();
    Arm();
    stats->stamina.Current = 35;
    auto* gunTemplate = Template<PlainEnergyGun>("Beam", 0);
    gunTemplate->EnergyPerShot = 10;
    holder->EquipWeapon(Item(53, gunTemplate), kSide, false);
    auto* gun = static_cast<PlainEnergyGun*>(holder->CurrentWeapon());
    EXPECT_EQ(gun->AmmoCountText(), "3");
    EXPECT_TRUE(gun->PrepareAttack());
    EXPECT_FLOAT_EQ(stats->stamina.Current, 25);
    // Less than one shot's cost. The gun goes idle and does not start a reload, as there is no
    // cartridge to fill.
    stats->stamina.Current = 4;
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Idle);
    EXPECT_FALSE(gun->IsRecharging);
    // A zero cost must not divide by zero: the gun falls back to its own count.
    gun->EnergyPerShot = 0;
    gun->ammoInCartridgeCount = 2;
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 2);
}

// Each state query while asked to fire adds one fixed step of 0.02 to currentRotateSpeed until
// RotateToShooting is reached. Five queries give 0.10, the first value above 0.09, and later
// queries add nothing, which is why 0.1 is still expected further down.
TEST_F(WeaponTest, TheMinigunSpinsUpBeforeFiringAndDownAfterTheLastShot) {
    GameObject* go = GameObject::Create("Minigun");
    GameObject* muzzle = GameObject::Create("Muzzle");
    muzzle->GetTransform()->SetParent(go->GetTransform(), false);
    GameObject* barrel = GameObject::Create("Barrel");
    barrel->GetTransform()->SetParent(go->GetTransform(), false);
    auto* gun = go->AddComponent<PlainMinigun>();
    gun->RotatedObject = barrel;
    gun->RotateToShooting = 0.09f;
    gun->AttackDelay = 0.5f;
    gun->ammoInCartridgeCount = 50;
    Frames(1);
    const float step = engine::Time::FixedDeltaTime();
    // The number of queries and frames below is worked out for a step of 0.02; with another step
    // they would mean nothing.
    ASSERT_NEAR(step, 0.02f, 1e-6f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Idle) << i;
    const engine::Quaternion before = barrel->GetTransform()->LocalRotation();
    // Spun up, it still keeps the shot delay.
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Idle);
    // Thirty frames are 0.6 s, enough for the 0.5 s AttackDelay, and too few for the barrel to
    // begin slowing down.
    Frames(30);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Shoot);
    EXPECT_NE(barrel->GetTransform()->LocalRotation(), before);
    Frames(30);  // 1.2 s: within the shot delay and a second
    EXPECT_NEAR(gun->currentRotateSpeed, 0.1f, 1e-4f);
    // A hundred frames make 2 s. Slowing down begins at 1.5 s, the shot delay plus a second, and
    // the rest is enough to use up the 0.1.
    Frames(40);
    EXPECT_LE(gun->currentRotateSpeed, 0.0f);
    // Having stopped, the gun has to spin up again, so it is idle despite a loaded cartridge and
    // an elapsed delay.
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Idle);
}

}  // namespace
}  // namespace weapontest

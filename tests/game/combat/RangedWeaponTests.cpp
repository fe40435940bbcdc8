// The firearm's own rules: the state it answers with an empty cartridge, the spread, a shot's
// cost, and the energy gun's shots counted in stamina.
#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "game/economy/StatsManager.h"
#include "tests/game/combat/WeaponFixture.h"

namespace weapontest {
namespace {

// The real state machine; the shot itself is not under test here.
class PlainGun : public RangedWeapon {
public:
    void Attack(HitEntity*) override {}
    void Attack(HitEntity*, const Vector3&) override {}
    void Attack(HitEntity*, HitEntity*) override {}
};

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
        gun->IsFiniteAmmo = c.finite;
        gun->AmmoOutOfCartridgeCount = c.reserve;
        EXPECT_EQ(gun->GetRangedAttackState(), c.want);
        EXPECT_EQ(gun->IsRecharging, c.want == RangedAttackState::Recharge);
    }
}

TEST_F(WeaponTest, AShotSpendsOneBulletAndNothingOutsideShoot) {
    auto* gun = Template<PlainGun>("Shotgun", 0);
    gun->RangedWeaponType = Game::Weapons::RangedWeaponType::Shotgun;
    gun->ammoInCartridgeCount = 2;
    int performed = 0;
    gun->PerformAttackEvent = [&](Weapon*) { ++performed; };
    EXPECT_TRUE(gun->PrepareAttack());
    EXPECT_EQ(gun->ammoInCartridgeCount, 1);
    EXPECT_EQ(performed, 1);
    gun->IsRecharging = true;
    EXPECT_FALSE(gun->PrepareAttack());
    EXPECT_EQ(gun->ammoInCartridgeCount, 1);
    EXPECT_EQ(performed, 1);
}

TEST_F(WeaponTest, SpreadIsZeroWithoutAngleAndStaysInsideTheRadius) {
    auto* straight = Template<PlainGun>("Straight");
    straight->Start();
    engine::Random::InitState(11);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(straight->GetScatterVector(), Vector3(0, 0, 0));

    auto* wide = Template<PlainGun>("Wide");
    wide->ScatterAngle = 45;
    wide->Start();
    EXPECT_NEAR(wide->maxScatterRadius, 1.0f, 1e-5f);
    float largest = 0;
    for (int i = 0; i < 500; ++i) largest = std::max(largest, wide->GetScatterVector().Magnitude());
    EXPECT_LE(largest, 1.0f + 1e-5f);
    EXPECT_GT(largest, 0.5f);
}

TEST_F(WeaponTest, AReloadWithoutDelayReportsDoneAtOnce) {
    auto* gun = Template<PlainGun>("Gun");
    gun->RechargeDelay = 0;
    gun->RechargeStart();
    EXPECT_FLOAT_EQ(gun->GetRechargeStatus(), 1.0f);
}

TEST_F(WeaponTest, ThePlayersEnergyGunCountsShotsInStamina) {
    auto* stats = GameObject::Create("Stats")->AddComponent<Game::Shop::StatsManager>();
    Arm();
    stats->stamina.Current = 35;
    auto* gunTemplate = Template<PlainGun>("Laser");
    gunTemplate->EnergyCost = 10;
    holder->EquipWeapon(Item(52, gunTemplate), kSide, false);
    auto* gun = static_cast<RangedWeapon*>(holder->CurrentWeapon());
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 3);
    gun->ChangeAmmo(-1);
    EXPECT_FLOAT_EQ(stats->stamina.Current, 25);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 2);
}

}  // namespace
}  // namespace weapontest

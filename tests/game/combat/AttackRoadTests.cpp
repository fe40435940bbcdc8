// Attacks through the player's real animator states: the body asks each physics step, the
// shooting and melee states decide when the holder fires.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "game/player/AnimationController.h"
#include "tests/game/combat/WeaponFixture.h"
#include "tests/game/player/MoveDriver.h"

namespace weapontest {
namespace {

// Holds the attack button: the body's request and its attack record, then the step.
class AttackDriver : public engine::Behaviour {
public:
    bool attacking = false;
    void FixedUpdate() override {
        auto* body = GetComponent<Game::Character::Human>();
        auto* controller = GetComponent<Game::Character::AnimationController>();
        if (!body || !controller) return;
        Game::Character::AnimationController::Input in = movetest::Stick(0, 0);
        if (attacking) body->Attack();
        in.AttackState = body->UpdateAttackState(attacking);
        controller->Move(in);
    }
};

class AttackRoadTest : public WeaponTest {
protected:
    AttackDriver* Drive() {
        auto* driver = human->GetGameObject()->AddComponent<AttackDriver>();
        animator = human->GetGameObject()->GetComponent<engine::Animator>();
        return driver;
    }
    engine::AnimatorStateInfo Upper() const { return animator->GetCurrentAnimatorStateInfo(1); }
    engine::Animator* animator = nullptr;
};

TEST_F(AttackRoadTest, ALoopingShotFiresOncePerPassThenEveryUpdatePastTheEndLimitedByTheCooldown) {
    Arm();
    const float delay = 2;
    ASSERT_EQ(holder->EquipWeapon(Item(61, Template<TestGun>("Rifle", delay)), kMain, false), 0);
    auto* gun = static_cast<TestGun*>(holder->CurrentWeapon());
    AttackDriver* driver = Drive();
    // Off the first cooldown, standing.
    Frames(int(delay * 50) + 10);
    ASSERT_EQ(gun->invoked, 0);

    driver->attacking = true;
    ASSERT_TRUE(Until([&] { return Upper().IsName("ShootRifle"); }, 50));
    EXPECT_FLOAT_EQ(animator->GetFloat("ShootSpeed"), 1 / delay);
    // The first pass: one call, on the state's first update.
    ASSERT_TRUE(Until([&] { return Upper().normalizedTime > 0.85f; }, 200));
    EXPECT_EQ(gun->invoked, 1);
    EXPECT_EQ(gun->shotTimes.size(), 1u);

    // Past 0.9 every update calls; the gun still shoots only once per delay.
    const int before = gun->invoked;
    int updates = 0;
    const float start = engine::Time::GetTime();
    while (engine::Time::GetTime() - start < 2.5f * delay) {
        Frames(1);
        ++updates;
        ASSERT_TRUE(Upper().IsName("ShootRifle"));
    }
    EXPECT_GE(gun->invoked - before, updates - 2);
    ASSERT_GE(gun->shotTimes.size(), 3u);
    for (size_t i = 1; i < gun->shotTimes.size(); ++i) {
        const float gap = gun->shotTimes[i] - gun->shotTimes[i - 1];
        EXPECT_GE(gap, delay);
        EXPECT_LT(gap, delay + 0.05f);  // and as soon as the cooldown allows
    }

    // Let go: the arms leave the shooting state and nothing more is fired.
    driver->attacking = false;
    Frames(30);
    EXPECT_FALSE(Upper().IsName("ShootRifle"));
    const int after = gun->invoked;
    Frames(100);
    EXPECT_EQ(gun->invoked, after);
}

TEST_F(AttackRoadTest, AStrikeReachesTheMeleeWeaponOncePerEntryOfItsState) {
    Arm();
    AttackDriver* driver = Drive();
    Frames(90);  // the fists' first cooldown
    driver->attacking = true;
    int entries = 0;
    bool inStrike = false;
    for (int i = 0; i < 250; ++i) {
        Frames(1);
        const bool now = animator->GetCurrentAnimatorStateInfo(0).IsName("PunchRight1");
        if (now && !inStrike) ++entries;
        inStrike = now;
    }
    // Held for five seconds with a delay of 1.5 s: several strikes, each told once.
    EXPECT_GE(entries, 2);
    EXPECT_EQ(fists->strikes.size(), size_t(entries));
    for (int32_t s : fists->strikes) EXPECT_EQ(s, int32_t(Game::Weapons::MeleeAttackState::PunchRight1));
}

}  // namespace
}  // namespace weapontest

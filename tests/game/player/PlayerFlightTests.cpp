// The player's side of super-flight: the ceiling and a knock-down in flight.
#include <gtest/gtest.h>

#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/DangerIndicator.h"
#include "game/player/AnimationController.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using namespace playertest;
using Game::Character::AnimationController;

class PlayerFlightTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        GameObject* banner = GameObject::Create("DangerPanel");
        banner->AddComponent<engine::Image>();
        GameObject* holder = GameObject::Create("Danger");
        // Inactive until the panel and the text are set, so the indicator wakes with both in
        // place.
        holder->SetActive(false);
        danger = holder->AddComponent<Game::UI::DangerIndicator>();
        danger->Panel = banner;
        danger->Text = GameObject::Create("DangerText")->AddComponent<engine::Text>();
        holder->SetActive(true);
        Spawn();
        c = player->GetComponent<AnimationController>();
        ASSERT_TRUE(c->UseSuperFly);
        // Past the toggle's guard since the scene started.
        Frames(20);
    }
    // One press: the slot is valid for a single frame, then released. The 20 frames after it
    // outlast the toggle's guard, so the next call counts as a new press and not as a repeat.
    void ToggleFlight() {
        Slot(InputType::Fly, true);
        Frames(1);
        Release(InputType::Fly);
        Frames(20);
    }
    void Teleport(float height) {
        player->GetTransform()->SetPosition(Vector3(0, height, 0));
        // Clears the speed gained before, which would otherwise carry him away from the height
        // just set.
        player->rigidbody.Get()->SetVelocity(Vector3::Zero());
    }

    Game::UI::DangerIndicator* danger = nullptr;
    AnimationController* c = nullptr;
};

TEST_F(PlayerFlightTest, AboveTheCeilingAFlyingPlayerLosesHealthEachSecondAndIsWarned) {
    ToggleFlight();
    ASSERT_TRUE(player->IsFlying());
    ASSERT_TRUE(c->IsSuperFlying);
    Teleport(c->MaxHigh + 1);
    const float before = player->Health.Current;
    Frames(50);
    EXPECT_TRUE(player->ToHighToFly());
    // Fifty frames should cost one tic of damage, give or take 1.5.
    EXPECT_NEAR(before - player->Health.Current, c->OverHighDamagePerTic, 1.5f);
    EXPECT_TRUE(danger->IsActive);
    // Compared byte for byte. The first letter of the last sentence is Cyrillic, so retyping it in
    // Latin breaks the match.
    EXPECT_EQ(danger->Text.Get()->GetText(), "You are too hight. Сome down!");
    // Below it the warning goes.
    Teleport(c->MaxHigh - 5);
    Frames(2);
    EXPECT_FALSE(danger->IsActive);

    // On foot at the same height: nothing (for the few steps before the fall gets anywhere).
    ToggleFlight();
    ASSERT_FALSE(player->IsFlying());
    Teleport(c->MaxHigh + 1);
    const float onFoot = player->Health.Current;
    Frames(5);
    EXPECT_FALSE(player->ToHighToFly());
    // Health may grow in these frames but must not drop.
    EXPECT_GE(player->Health.Current, onFoot);
    EXPECT_FALSE(danger->IsActive);
}

TEST_F(PlayerFlightTest, AKnockDownInFlightKeepsTheFlightModeUnlessTheControllerSaysOtherwise) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "drop");
        player->ResetRagdoll();
        // The first pass ends in flight. Without this reset the toggle below would switch the
        // flight off instead of on.
        player->ResetMoveState();
        Frames(20);
        c->KeepFlyingAfterRagdoll = keep;
        Teleport(20);
        ToggleFlight();
        ASSERT_TRUE(player->IsFlying());
        ASSERT_FLOAT_EQ(player->rigidbody.Get()->Drag(), 1);
        player->ReplaceOnRagdoll(true, false);
        // The player's mode is settled at the knock-down itself; the controller is checked only
        // after he is up again.
        EXPECT_EQ(player->IsFlying(), keep);
        // Back on his feet, the controller follows the mode he kept or lost.
        player->ResetRagdoll();
        Frames(5);
        EXPECT_EQ(c->IsSuperFlying, keep);
        EXPECT_FLOAT_EQ(player->rigidbody.Get()->Drag(), keep ? 1.f : c->defaultDrag);
    }
}

}  // namespace

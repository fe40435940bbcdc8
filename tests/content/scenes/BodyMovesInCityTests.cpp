// The movement controller drives the humanoid body in the real game scene: along the
// sidewalk at the player's start at the locomotion table's speeds, turning after the camera,
// jumping, and landing after a drop.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "content/city/CityLayout.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/AnimationController.h"
#include "game/player/Human.h"
#include "tests/content/scenes/BodyInCityFixture.h"
#include "tests/game/player/MoveDriver.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Character::AnimationController;
using Game::Character::AnimState;
using Game::Character::Human;
using movetest::MoveDriver;
using movetest::Stick;

class BodyMovesInCity : public citytest::BodyInCityTest {
protected:
    void SetUp() override {
        BodyInCityTest::SetUp();
        controller_ = human_->GetComponent<AnimationController>();
        ASSERT_NE(controller_, nullptr);
        driver_ = human_->GetGameObject()->AddComponent<MoveDriver>();
        const Content::CityPoint* start = City().FindPoint("PlayerStart");
        ASSERT_NE(start, nullptr);
        start_ = start->position;
        driver_->input = Stick(0, 0, 0, start_);
        Frames(kSecond);
    }
    // Back at the start facing along the sidewalk (+z), at rest.
    void BackToStart(float lift = 0) {
        human_->GetTransform()->SetPositionAndRotation(start_ + Vector3(0, lift, 0), engine::Quaternion::Identity());
        human_->MainRigidbody()->SetVelocity(Vector3::Zero());
        driver_->input = Stick(0, 0, 0, start_);
        Frames(kSecond);
    }
    Vector3 Position() const { return human_->GetTransform()->Position(); }

    AnimationController* controller_ = nullptr;
    MoveDriver* driver_ = nullptr;
    Vector3 start_;
};

// 20 m along the sidewalk at walk (half stick), run (full stick), sprint and crouched take the
// times the locomotion cycles' speeds give, on the sidewalk all the way.
TEST_F(BodyMovesInCity, TwentyMetresAlongTheSidewalkAtWalkRunSprintAndCrouchedTakeTheTablesTimes) {
    struct Gait {
        const char* name;
        float stick;
        bool sprint, crouch;
        float seconds;
    };
    for (const Gait g : {Gait{"walk", 0.5f, false, false, 13.3f}, Gait{"run", 1, false, false, 5.0f},
                         Gait{"sprint", 1, true, false, 3.1f}, Gait{"crouch", 1, false, true, 16.7f}}) {
        SCOPED_TRACE(g.name);
        BackToStart();
        ASSERT_TRUE(controller_->AnimOnGround);
        driver_->input = Stick(g.stick, 0, 0, start_);
        driver_->input.sprint = g.sprint;
        driver_->input.crouch = g.crouch;
        const float t0 = engine::Time::GetTime();
        int airborne = 0;
        float lowest = 1e9f, highest = -1e9f;
        ASSERT_TRUE(Until(
            [&] {
                if (!controller_->AnimOnGround) ++airborne;
                lowest = std::min(lowest, Position().y);
                highest = std::max(highest, Position().y);
                return Position().z - start_.z >= 20;
            },
            20 * kSecond));
        const float took = engine::Time::GetTime() - t0;
        EXPECT_NEAR(took, g.seconds, g.seconds * 0.1f);
        EXPECT_LT(std::fabs(Position().x - start_.x), 0.5f) << "straight along the sidewalk";
        EXPECT_EQ(airborne, 0);
        EXPECT_NEAR(lowest, start_.y, 0.05f);
        EXPECT_NEAR(highest, start_.y, 0.05f);
        EXPECT_GT(human_->GetTransform()->Up().y, 0.999f);
    }
}

TEST_F(BodyMovesInCity, RunningItTurnsAfterAQuarterTurnOfTheCamera) {
    driver_->input = Stick(1, 0, 0, start_);
    Frames(kSecond);
    ASSERT_GT(human_->GetTransform()->Forward().z, 0.99f);
    // The camera turns a quarter to the left: the same stick now means the road's way (-x).
    driver_->input = Stick(1, 0, -90, Position());
    const Vector3 before = Position();
    ASSERT_TRUE(Until([&] { return human_->GetTransform()->Forward().x < -0.98f; }, kSecond));
    Frames(kSecond / 2);
    const Vector3 moved = Position() - before;
    EXPECT_LT(moved.x, -1.0f);
    EXPECT_TRUE(controller_->AnimOnGround);
    EXPECT_GT(human_->GetTransform()->Up().y, 0.999f);
}

TEST_F(BodyMovesInCity, ItJumpsAndLandsBackOnTheSidewalk) {
    std::vector<Vector3> landings;
    controller_->OnFallImpactCallback += [&](Vector3 v) { landings.push_back(v); };
    ASSERT_TRUE(controller_->CanJump());
    driver_->input.jump = true;
    float top = start_.y;
    bool wasJump = false;
    ASSERT_TRUE(Until(
        [&] {
            top = std::max(top, Position().y);
            wasJump = wasJump || controller_->CurAnimState() == AnimState::Jump;
            return !landings.empty();
        },
        4 * kSecond));
    EXPECT_TRUE(wasJump);
    EXPECT_GT(top - start_.y, 5.f) << "a jump of " << controller_->jumpPower << " up";
    EXPECT_EQ(controller_->CurAnimState(), AnimState::Move);
    EXPECT_LT(landings[0].y, -5.f);
    Frames(kSecond);
    EXPECT_EQ(landings.size(), 1u);
    EXPECT_NEAR(Position().y, start_.y, 0.03f);
    EXPECT_LT(Vector3(Position().x - start_.x, 0, Position().z - start_.z).Magnitude(), 0.3f);
    EXPECT_TRUE(controller_->AnimOnGround);
    EXPECT_FALSE(human_->CurrentRagdoll());
}

TEST_F(BodyMovesInCity, DroppedFromThreeMetresItLandsWithTheCallbackAndStands) {
    std::vector<Vector3> landings;
    controller_->OnFallImpactCallback += [&](Vector3 v) { landings.push_back(v); };
    human_->GetTransform()->SetPosition(start_ + Vector3(0, 3, 0));
    ASSERT_TRUE(Until([&] { return !landings.empty(); }, kSecond)) << "lands within the second";
    ASSERT_EQ(landings.size(), 1u);
    // Sampled on the way down: a 3 m fall ends at about 7 m/s.
    EXPECT_LT(landings[0].y, -4.f);
    EXPECT_GT(landings[0].y, -8.f);
    // Sensed a little above the sidewalk, it settles onto it within a second.
    EXPECT_TRUE(Until([&] { return Position().y < start_.y + 0.02f; }, kSecond)) << Position().y;
    Frames(kSecond);
    EXPECT_NEAR(Position().y, start_.y, 0.02f);
    EXPECT_EQ(landings.size(), 1u);
    EXPECT_TRUE(controller_->AnimOnGround);
    EXPECT_FALSE(human_->CurrentRagdoll()) << "a 3 m drop does not knock it down";
    EXPECT_GT(human_->GetTransform()->Up().y, 0.999f);
}

// The settled game scene with the body running along the sidewalk: a frame allocates nothing.
TEST_F(BodyMovesInCity, RunningAlongTheSidewalkAFrameAllocatesNothing) {
    Frames(10 * kSecond);
    driver_->input = Stick(1, 0, 0, start_);
    Frames(kSecond);
    testsupport::AllocationCounter counter;
    Frames(2 * kSecond);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_GT(Position().z - start_.z, 10.f) << "it ran";
    EXPECT_TRUE(controller_->AnimOnGround);
}

}  // namespace

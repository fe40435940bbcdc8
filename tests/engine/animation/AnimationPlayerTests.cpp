/*
 * Checks clip playback by name on a door with a single child leaf. The fixture builds the door,
 * two clips that both turn the leaf, and a component that counts the event message. The tests then
 * step frames of known length and read back the leaf's yaw, the clip states and the count.
 */
#include "AnimationTestSupport.h"
#include "engine/animation/Animation.h"

using namespace engine;
using namespace animtest;

namespace {

struct DoorSounds : Behaviour {
    int opened = 0;
    void Opened() { ++opened; }
    static void RegisterMessages(MessageTable& t) { t.Add("Opened", &DoorSounds::Opened); }
};

class AnimationPlayerTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        door = GameObject::Create("Door");
        GameObject* leaf = GameObject::Create("Leaf");
        leaf->GetTransform()->SetParent(door->GetTransform(), false);
        open = std::make_shared<AnimationClip>("Open");
        open->AddRotationKey("Leaf", 0, Quaternion::Identity());
        open->AddRotationKey("Leaf", 1, Quaternion::Euler(0, 90, 0));
        open->AddEvent({1.f, "Opened", {}});
        // Its keys lie 36 degrees apart; keys at 0 and 360 degrees alone would describe the same
        // rotation and show no turn.
        spin = SpinClip("Rotor", 1, true, "Leaf", 360);
        sounds = door->AddComponent<DoorSounds>();
    }
    float LeafYaw() const {
        float y = door->GetTransform()->Find("Leaf")->LocalEulerAngles().y;
        // Folds the angle into -180 to 180, so 350 reads as -10.
        return y > 180 ? y - 360 : y;
    }
    GameObject* door = nullptr;
    DoorSounds* sounds = nullptr;
    std::shared_ptr<AnimationClip> open, spin;
};

TEST_F(AnimationPlayerTest, AClipPlayedOnceEndsOnItsLastPoseAndFiresItsEvent) {
    auto* player = door->AddComponent<Animation>();
    player->SetPlayAutomatically(false);
    player->AddClip(open);
    Frames(3);
    EXPECT_FLOAT_EQ(LeafYaw(), 0.f);
    ASSERT_TRUE(player->Play("Open"));
    // 30 steps of 0.05 make 1.5 s, well past the 1 s clip, whose event sits exactly on its end.
    Frames(30, 0.05f);
    EXPECT_NEAR(LeafYaw(), 90.f, 0.1f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(sounds->opened, 1);
    EXPECT_FALSE(player->Play("Missing"));
}

TEST_F(AnimationPlayerTest, PlaysAutomaticallyLoopsAndCrossFades) {
    // Inactive while the clips are added, so activation finds the default clip already set.
    door->SetActive(false);
    auto* player = door->AddComponent<Animation>();
    player->AddClip(open);
    player->SetClip(spin);
    door->SetActive(true);  // plays on activation
    Frames(5, 0.1f);
    EXPECT_TRUE(player->IsPlaying("Rotor"));
    EXPECT_NEAR(player->GetState("Rotor")->NormalizedTime(), 0.5f, 1e-4f);
    player->GetState("Open")->wrapMode = WrapMode::ClampForever;
    player->CrossFade("Open", 0.4f);
    // 0.2 s into a 0.4 s fade gives the weight of 0.5.
    Frames(2, 0.1f);
    EXPECT_TRUE(player->IsPlaying("Rotor"));
    EXPECT_NEAR(player->GetState("Open")->weight, 0.5f, 1e-4f);
    Frames(30, 0.1f);
    EXPECT_FALSE(player->IsPlaying("Rotor"));
    EXPECT_TRUE(player->IsPlaying("Open"));  // clamped forever at the end
    EXPECT_NEAR(LeafYaw(), 90.f, 0.1f);
    // Reactivation starts the default clip afresh and drops the clamped one.
    door->SetActive(false);
    door->SetActive(true);
    EXPECT_TRUE(player->IsPlaying("Rotor"));
    EXPECT_FALSE(player->IsPlaying("Open"));
}

}  // namespace

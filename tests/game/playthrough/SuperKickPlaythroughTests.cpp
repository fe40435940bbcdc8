// The hero kicks a body across the street in the city: with a stranger before him the
// on-screen kick button shows, the kick button's press kills the stranger as a super-kick
// kill and throws the ragdoll far down the street.
#include <cstdio>

#include <gtest/gtest.h>

#include "content/character/HumanoidBody.h"
#include "content/scenes/GameScenes.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/BaseProfile.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/SuperKick.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::VirtualInput;
using Game::Character::SuperKick;

// Plays one super kick through the loaded city scene. The test finds the kick component and its
// button on the hero, puts a humanoid before him, waits for the button to show, presses it for one
// frame and then follows a ragdoll bone. The order matters: the button must show before the press,
// and the ragdoll exists to be followed only after the kill.
class SuperKickPlaythrough : public playthroughtest::PlayerSceneTest {};

TEST_F(SuperKickPlaythrough, TheKickButtonThrowsAStrangerAcrossTheStreet) {
    GameObject* body = EnterCity();
    ASSERT_NE(body, nullptr);
    auto* kick = body->GetComponentInChildren<SuperKick>();
    ASSERT_NE(kick, nullptr);
    GameObject* button = kick->SuperKickButton.Get();
    ASSERT_NE(button, nullptr) << "bound to the controls panel";
    EXPECT_EQ(button->Name(), "SuperKick");
    EXPECT_FALSE(button->ActiveSelf()) << "nothing to kick at the start";

    engine::Transform* t = body->GetTransform();
    Content::HumanoidBody::RegisterTemplates();
    GameObject* original = engine::Templates::Get(Content::HumanoidBody::kTemplateName).Get();
    const Vector3 at = t->Position() + t->Forward() * 2.0f;
    // The stranger stands two units ahead and faces the hero. The spot is kept as the origin the
    // flight is measured from.
    GameObject* go = engine::Instantiate(original, at, engine::Quaternion::LookRotation(-t->Forward()));
    go->SetName("Stranger");
    auto* stranger = go->GetComponent<Game::Character::Human>();
    bool shown = false;
    // Stops at the first frame that shows the button, so 60 is only the longest wait.
    for (int i = 0; i < 60 && !shown; ++i) {
        Frame();
        shown = button->ActiveSelf();
    }
    ASSERT_TRUE(shown) << "the kick button shows before a stranger";

    VirtualInput::SetButtonDown(SuperKick::SuperKickAxisName);
    Frame();
    VirtualInput::SetButtonUp(SuperKick::SuperKickAxisName);
    Frames(40);
    EXPECT_TRUE(stranger->Dead);
    EXPECT_EQ(stranger->KilledByAbillity, Game::Shop::WeaponNameList::SuperKick);
    GameObject* ragdoll = stranger->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    const engine::Rigidbody* bone = ragdoll->GetComponentInChildren<engine::Rigidbody>();
    ASSERT_NE(bone, nullptr);
    // Three seconds of flight and tumbling.
    float farthest = 0;
    for (int i = 0; i < 150; ++i) {
        Frame();
        // Height is dropped and the rest projected on the hero's forward direction, so a fall or a
        // sideways roll adds nothing. The maximum is kept, so rolling back does not lower the
        // result.
        Vector3 away = bone->Position() - at;
        away.y = 0;
        farthest = std::max(farthest, Vector3::Dot(away, t->Forward()));
    }
    std::printf("the kicked body flew %.1f m\n", farthest);
    EXPECT_GT(farthest, 10) << "across the street";
}

}  // namespace

// What worn items are drawn on: the player manager hands out the default model's dressable
// helper, its ragdoll's (wearing the body's own clothes) and the active model's.
#include <gtest/gtest.h>

#include "content/character/PlayerBody.h"
#include "engine/object/Objects.h"
#include "game/economy/GameItemSkin.h"
#include "game/economy/StuffHelper.h"
#include "game/player/PlayerManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace playertest {
namespace {

using Game::Shop::StuffHelper;

using PlayerStuffHelperTest = PlayerTest;

TEST_F(PlayerStuffHelperTest, TheRagdollWearsTheBodysOwnClothesAndTheActiveModelIsFollowed) {
    GameObject* body = Content::PlayerBody::Place(Vector3(0, 0.05f, 0), engine::Quaternion::Identity());
    auto* helper = body->GetComponentInChildren<StuffHelper>(true);
    ASSERT_NE(helper, nullptr) << "the hero's model is dressable";
    auto* ownLook = GameObject::Create("OwnLook")->AddComponent<Game::Items::GameItemClothes>();
    helper->DefaultClotheses = {ownLook};
    // The ragdoll of this body only, so the shared template stays as it is.
    player = body->GetComponent<Player>();
    GameObject* ragdollTemplate = engine::Instantiate(player->Ragdoll.Get());
    ragdollTemplate->SetActive(false);
    ASSERT_NE(ragdollTemplate->GetComponentInChildren<StuffHelper>(true), nullptr);
    player->Ragdoll = ragdollTemplate;
    Frames(3);

    EXPECT_EQ(manager->DefaultStuffHelper.Get(), helper);
    EXPECT_EQ(manager->CurrentStuffHelper.Get(), helper);
    StuffHelper* ragdoll = manager->DefaultRagdollStuffHelper.Get();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->GetGameObject(), manager->defaultRagdollInstance.Get());
    EXPECT_EQ(ragdoll->DefaultClotheses, helper->DefaultClotheses);

    ASSERT_TRUE(manager->SwitchPlayer(engine::Templates::Get(Content::PlayerBody::kSecondLookName).Get()));
    StuffHelper* other = manager->CurrentStuffHelper.Get();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, helper) << "the other model is dressed on its own helper";
    EXPECT_EQ(other->GetGameObject()->GetTransform()->Root(), manager->currPlayerInstance.Get()->GetTransform());
    EXPECT_EQ(manager->DefaultStuffHelper.Get(), helper);
    manager->ResetPlayer();
    EXPECT_EQ(manager->CurrentStuffHelper.Get(), helper);
}

}  // namespace
}  // namespace playertest

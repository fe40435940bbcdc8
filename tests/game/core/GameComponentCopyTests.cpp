// Instantiate copies the settings of the game's hand-set components and none of their
// running state: a copy made inside the original's hierarchy points at its own parts.
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "game/core/BaseSoundController.h"
#include "game/core/MainThreadExecuter.h"
#include "game/core/QualityButton.h"
#include "game/hud/InGameLogManager.h"
#include "game/npc/FactionsManager.h"
#include "game/platform/SDKManager.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::GameObject;
using namespace Game::GlobalComponent;

class GameComponentCopies : public coretest::CoreTest {};

TEST_F(GameComponentCopies, ACloneKeepsTheSettingsAndRemapsItsOwnParts) {
    // Kept inactive: the copies get no callbacks, so only the copy itself is seen.
    GameObject* root = GameObject::Create("Root");
    root->SetActive(false);
    GameObject* on = GameObject::Create("On");
    // The child has to be part of the hierarchy being cloned, since the references to it are
    // expected to move to the child's copy.
    on->GetTransform()->SetParent(root->GetTransform());

    auto* button = root->AddComponent<QualityButton>();
    button->ApplyNow = true;
    button->QualityLvl = QualityLvls::High;
    button->OnStateObject = on;
    auto* sound = root->AddComponent<BaseSoundController>();
    // Values such as 0.25 and 1.5 have exact float forms, so the checks below can use plain
    // equality without a tolerance.
    sound->VolumeEffect = 0.25f;
    sound->IsInGameSound = true;
    sound->IsMusicPlayer = true;
    auto* log = root->AddComponent<InGameLogManager>();
    // The three numbers differ from one another, so a copy that mixed up these fields would be
    // noticed.
    log->MaxMessageCount = 7;
    log->StartedShowTime = 1.5f;
    log->MessageLifeTime = 9.0f;
    log->InGameLogPanel = on;
    auto* factions = root->AddComponent<FactionsManager>();
    factions->safeInvtervalTime = 12.0f;
    auto* sdk = root->AddComponent<SDKManager>();
    sdk->ShowADS = true;
    sdk->SkipOpenCommentCount = 9;
    sdk->OpenCommentTime = 42;
    auto* executer = root->AddComponent<MainThreadExecuter>();
    executer->RunsPerFrame = 11;

    GameObject* copy = engine::Instantiate(root);
    // Stops the test here on a null result, because the lines below use the copy without checking
    // it.
    ASSERT_NE(copy, nullptr);
    // Looked up by name under the copy, which gives the cloned child and not the original "On".
    GameObject* copyOn = copy->GetTransform()->Find("On")->GetGameObject();

    auto* b = copy->GetComponent<QualityButton>();
    EXPECT_TRUE(b->ApplyNow);
    EXPECT_EQ(b->QualityLvl, QualityLvls::High);
    // Fails if the copied field still points at the original child, which would let the copy
    // switch an object belonging to another hierarchy.
    EXPECT_EQ(b->OnStateObject.Get(), copyOn);
    auto* s = copy->GetComponent<BaseSoundController>();
    EXPECT_EQ(s->VolumeEffect, 0.25f);
    EXPECT_TRUE(s->IsInGameSound);
    EXPECT_TRUE(s->IsMusicPlayer);
    auto* l = copy->GetComponent<InGameLogManager>();
    EXPECT_EQ(l->MaxMessageCount, 7);
    EXPECT_EQ(l->StartedShowTime, 1.5f);
    EXPECT_EQ(l->MessageLifeTime, 9.0f);
    EXPECT_EQ(l->InGameLogPanel.Get(), copyOn);
    EXPECT_EQ(copy->GetComponent<FactionsManager>()->safeInvtervalTime, 12.0f);
    auto* k = copy->GetComponent<SDKManager>();
    EXPECT_TRUE(k->ShowADS);
    EXPECT_EQ(k->SkipOpenCommentCount, 9);
    EXPECT_EQ(k->OpenCommentTime, 42);
    auto* x = copy->GetComponent<MainThreadExecuter>();
    EXPECT_EQ(x->RunsPerFrame, 11);
    // Each executer runs its own queue.
    EXPECT_NE(x->Queue(), executer->Queue());
}

}  // namespace

// The player manager: the default model set up at start, switching to another model and back,
// refusing a template that is not a player model, what enemies aim at, the sight lines, the
// first-person setting and the weapon release at quit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/combat/WeaponController.h"
#include "game/core/BaseProfile.h"
#include "game/economy/IQuitWeaponRelease.h"
#include "game/npc/RagdollStatus.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSettingButton.h"
#include "game/player/PlayerSetuperHelper.h"
#include "tests/game/player/PlayerFixture.h"

namespace playertest {
namespace {

using Game::Character::PlayerManager;

// Counts the calls in place of the real release, so the test can hand it over as the default
// holder without any weapons.
struct CountingHolder : Game::Weapons::WeaponController {
    int released = 0;
    void Deinitialization() override { ++released; }
};

class PlayerManagerTest : public PlayerTest {
protected:
    // Gives the template, not a body in the scene. SwitchPlayer makes its own copy, so one
    // template can serve two switches in a row.
    GameObject* SecondLook() {
        return engine::Templates::Get(Content::PlayerBody::kSecondLookName).Get();
    }
};

TEST_F(PlayerManagerTest, TheDefaultModelIsSetUpAtStart) {
    Spawn();
    EXPECT_EQ(manager->DefaulPlayer.Get(), player);
    EXPECT_EQ(manager->Player.Get(), player);
    EXPECT_EQ(manager->defaultPlayerInstance.Get(), player->GetGameObject());
    EXPECT_TRUE(manager->IsOriginalPlayer());
    EXPECT_TRUE(manager->PlayerIsDefault());
    EXPECT_NE(manager->DefaultWeaponController.Get(), nullptr);
    EXPECT_NE(manager->GetDefaultHelper(), nullptr);
    ASSERT_NE(manager->defaultRagdollInstance.Get(), nullptr);
    // The ragdoll is made ahead of time and kept switched off until he is knocked down.
    EXPECT_FALSE(manager->defaultRagdollInstance.Get()->ActiveSelf());
    // The saved setting reaches the player: true when never stored.
    EXPECT_TRUE(player->UseFPSAim);
    // The holder: the fists first, then a melee slot, both hanging from the right hand (the
    // guns follow).
    const auto& slots = manager->DefaultWeaponController->WeaponSet.Slots;
    // An assert and not an expectation, because the lines below index the first two slots.
    ASSERT_GE(slots.size(), 2u);
    EXPECT_EQ(slots[0].WeaponSlotType, Game::Weapons::WeaponSlotTypes::None);
    EXPECT_EQ(slots[1].WeaponSlotType, Game::Weapons::WeaponSlotTypes::Melee);
    for (const auto& slot : {slots[0], slots[1]}) {
        ASSERT_NE(slot.Placeholder.Get(), nullptr);
        EXPECT_EQ(slot.Placeholder->GetGameObject()->Name(), Content::PlayerBody::kWeaponsPlaceholder);
        EXPECT_EQ(slot.Placeholder->Parent()->GetGameObject()->Name(), "Bip001 R Hand");
    }
}

TEST_F(PlayerManagerTest, SwitchingToAModelAndBack) {
    // Away from the origin, so that a new model left at a default place would be noticed.
    Spawn(Vector3(2, 0.05f, 3));
    Player* original = player;
    // Remembered because the manager's current ragdoll changes with the model. The default one
    // must be kept, switched off, and be current again after the way back.
    GameObject* defaultRagdoll = manager->defaultRagdollInstance.Get();

    ASSERT_TRUE(manager->SwitchPlayer(SecondLook()));
    auto* first = dynamic_cast<Player*>(manager->Player.Get());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, original);
    EXPECT_FALSE(original->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(manager->IsOriginalPlayer());
    EXPECT_FALSE(manager->PlayerIsDefault());
    // The switch has to reach everyone who holds the player: the interactions manager and the
    // camera must follow the new model, or they would go on working with the inactive one.
    EXPECT_EQ(Game::Character::PlayerInteractionsManager::Instance()->Player.Get(), first);
    EXPECT_EQ(cameras->CameraTarget(), first->GetTransform());
    EXPECT_NEAR((first->GetTransform()->Position() - Vector3(2, 0.05f, 3)).Magnitude(), 0, 0.3f);
    EXPECT_NE(manager->playerRagdollInstance.Get(), defaultRagdoll);
    EXPECT_FALSE(defaultRagdoll->ActiveSelf());
    // The new model plays: it takes the slots.
    Slot(InputType::Crouch, true);
    Frames(2);
    EXPECT_EQ(first->state, MoveState::Crouch);
    ReleaseAll();

    // A second switch destroys the first model; the default stays kept and off.
    engine::Handle<GameObject> firstObject(first->GetGameObject());
    ASSERT_TRUE(manager->SwitchPlayer(SecondLook()));
    Frames(1);
    EXPECT_EQ(firstObject.Get(), nullptr);
    auto* second = dynamic_cast<Player*>(manager->Player.Get());
    ASSERT_NE(second, nullptr);
    // Only copies are destroyed. The default model is merely switched off, and ResetPlayer brings
    // this same object back.
    EXPECT_FALSE(original->GetGameObject()->ActiveSelf());

    // Back: the default stands where the last model stood, facing its way.
    second->GetTransform()->SetPosition(Vector3(10, 0.05f, -4));
    second->GetTransform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    manager->ResetPlayer();
    Frames(1);
    EXPECT_EQ(manager->Player.Get(), original);
    EXPECT_TRUE(manager->IsOriginalPlayer());
    EXPECT_TRUE(original->GetGameObject()->ActiveSelf());
    // A frame of settling onto the street.
    EXPECT_NEAR((original->GetTransform()->Position() - Vector3(10, 0.05f, -4)).Magnitude(), 0, 0.05f);
    // A yaw of 90 turns +z into +x, so a dot product of 1 with (1, 0, 0) means that the facing was
    // carried over.
    EXPECT_NEAR(Vector3::Dot(original->GetTransform()->Forward(), Vector3(1, 0, 0)), 1, 1e-3f);
    EXPECT_EQ(manager->playerRagdollInstance.Get(), defaultRagdoll);
    EXPECT_EQ(cameras->CameraTarget(), original->GetTransform());
}

TEST_F(PlayerManagerTest, ResettingTheDefaultModelChangesNothing) {
    Spawn();
    // A switch would restart the camera mode, so an unchanged count shows that ResetPlayer left
    // early when the default model was already playing.
    const int resets = play->resets;
    manager->ResetPlayer();
    EXPECT_EQ(play->resets, resets);
    EXPECT_EQ(manager->Player.Get(), player);
}

TEST_F(PlayerManagerTest, ATemplateThatIsNoPlayerModelIsRefusedBeforeAnythingChanges) {
    Spawn();
    Content::HumanoidBody::RegisterTemplates();
    GameObject* plain = engine::Templates::Get(Content::HumanoidBody::kTemplateName).Get();
    // Knocked down first, because a switch has to deal with the ragdoll too. The refusal must come
    // before that, or he would lose the ragdoll and get no new model.
    player->ReplaceOnRagdoll(true, false);
    GameObject* ragdoll = player->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    const size_t players = engine::FindObjectsOfType<Player>().size();
    // The cast gives both entries the same type, which the list needs. The null stands for a
    // template that was not found.
    for (GameObject* bad : {plain, static_cast<GameObject*>(nullptr)}) {
        engine::LogCapture log;
        EXPECT_FALSE(manager->SwitchPlayer(bad));
        // Each bad template gets its own capture, so this means one error per refusal.
        EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    }
    EXPECT_EQ(manager->Player.Get(), player);
    EXPECT_TRUE(manager->IsOriginalPlayer());
    // The body's ragdoll still stands for it, and no copy was made.
    EXPECT_EQ(player->CurrentRagdoll(), ragdoll);
    // A copy made first and checked afterwards would show up in this count.
    EXPECT_EQ(engine::FindObjectsOfType<Player>().size(), players);
}

TEST_F(PlayerManagerTest, EnemiesAimAtTheRagdollsDamageModelOnlyWhenItHasOne) {
    Spawn();
    EXPECT_EQ(manager->PlayerAsTarget(), player);
    player->ReplaceOnRagdoll(true, false);
    GameObject* ragdoll = player->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    auto* status = ragdoll->GetComponentInChildren<Game::NPC::RagdollStatus>(true);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(manager->PlayerAsTarget(), status);
    status->GetGameObject()->SetActive(true);
    // Removes the damage model alone and leaves the ragdoll standing. The aim then has to fall
    // back to the player and must not come out null.
    engine::DestroyImmediate(status);
    EXPECT_EQ(manager->PlayerAsTarget(), player);
}

TEST_F(PlayerManagerTest, SightLinesStopAtTheirRange) {
    Spawn();
    // The wall is on the default layer, and only the layers in this mask can block the line.
    manager->PlayerSignlineMask = Game::GameLayers::Mask({Game::GameLayers::Default});
    GameObject* wall = GameObject::Create("Wall");
    wall->GetTransform()->SetPosition(Vector3(0, 1, 30));
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10, 10, 0.2f));
    Frames(1);
    Player* far = dynamic_cast<Player*>(Content::PlayerBody::Place(Vector3(0, 0.05f, 60), engine::Quaternion::Identity())
                                             ->GetComponent<Player>());
    // Set after the second body is placed, so that the lines start from the first one whatever the
    // placing did.
    manager->Player = player;
    Frames(1);
    EXPECT_FALSE(manager->OnPlayerSignline(far)) << "the wall at 30 lies within the default 50";
    // True means that nothing stood in the way within the range, not that the target was reached:
    // at 60 it is far beyond 20.
    EXPECT_TRUE(manager->OnPlayerSignline(far, 20)) << "the wall lies beyond 20";
    EXPECT_FALSE(manager->OnPlayerSignline(far->GetTransform()));
    wall->GetTransform()->SetPosition(Vector3(0, 1, 55));
    // Gives the physics a frame to take in the wall's new place before the line is cast again.
    Frames(1);
    // The line ends at 50, before both the wall at 55 and the target at 60.
    EXPECT_TRUE(manager->OnPlayerSignline(far)) << "the wall at 55 lies beyond 50";
}

TEST_F(PlayerManagerTest, TheFirstPersonSettingReachesThePlayerAndTellsListeners) {
    int told = 0;
    manager->PlayerDataUpdateEvent += [&told] { ++told; };
    // With no player the value is still stored but no event is raised. The body spawned below
    // picks the stored value up.
    manager->Player.Reset();
    manager->SetUseFPSCamera(false);
    EXPECT_EQ(told, 0) << "nobody to tell without a player";
    EXPECT_FALSE(manager->UseFPSCamera());
    Spawn();
    EXPECT_FALSE(player->UseFPSAim);
    manager->SetUseFPSCamera(true);
    // One call in all: neither the change made without a player nor the spawn told the listener.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(player->UseFPSAim);
    EXPECT_TRUE(Game::GlobalComponent::BaseProfile::GetValue<bool>("UseFPSCamera"));
}

TEST_F(PlayerManagerTest, QuittingReleasesTheDefaultWeaponHolder) {
    Spawn();
    auto* holder = player->GetGameObject()->AddComponent<CountingHolder>();
    // Put in place of the holder set up at start, so that the release reaches the counter.
    manager->DefaultWeaponController = holder;
    auto* release = Game::GlobalComponent::IQuitWeaponRelease::Current();
    ASSERT_NE(release, nullptr);
    release->DeInitDefaultWeaponController();
    EXPECT_EQ(holder->released, 1);
    // Without a manager the release has nothing to do.
    engine::DestroyImmediate(manager->GetGameObject());
    // The release goes away with its manager, so a caller at quit has to expect null.
    EXPECT_EQ(Game::GlobalComponent::IQuitWeaponRelease::Current(), nullptr);
}

}  // namespace
}  // namespace playertest

namespace playertest {
namespace {

TEST_F(PlayerManagerTest, TheSettingToggleFollowsTheSavedValueAndWritesIt) {
    Spawn();
    GameObject* go = GameObject::Create("FPSToggle");
    // Inactive until both components are on it and the setting is stored, so the button reads the
    // saved false when it wakes.
    go->SetActive(false);
    auto* toggle = go->AddComponent<engine::Toggle>();
    auto* button = go->AddComponent<Game::Character::PlayerSettingButton>();
    manager->SetUseFPSCamera(false);
    go->SetActive(true);
    EXPECT_FALSE(toggle->IsOn());
    manager->SetUseFPSCamera(true);
    EXPECT_TRUE(toggle->IsOn()) << "told by the manager";
    // Now the other way round: a change of the toggle has to reach the saved setting and the
    // player himself.
    toggle->SetIsOn(false);
    EXPECT_FALSE(manager->UseFPSCamera());
    EXPECT_FALSE(player->UseFPSAim);
    (void)button;
}

TEST_F(PlayerManagerTest, TheResetPlaceMovesThePlayerUnlessThereIsNoneOrHeDrives) {
    Spawn();
    GameObject* place = GameObject::Create("ResetPlace");
    place->GetTransform()->SetPosition(Vector3(5, 0.05f, 5));
    auto* reset = place->AddComponent<Game::Character::ResetPlayer>();
    {
        engine::LogCapture log;
        reset->Reset();
        EXPECT_EQ(log.Count(engine::LogType::Error, "Player is null!"), 1);
    }
    // The first call had no player and only logged an error. From here on there is one to move.
    reset->p = player;
    auto* pim = Game::Character::PlayerInteractionsManager::Instance();
    pim->inVehicle = true;
    reset->Reset();
    // He stands near the origin, about 7 from the place, so a distance above 1 means that he was
    // not moved.
    EXPECT_GT((player->GetTransform()->Position() - Vector3(5, 0.05f, 5)).Magnitude(), 1) << "not while driving";
    pim->inVehicle = false;
    // Made kinematic to show that the reset also gives the body back to the physics, and does not
    // only move it.
    player->rigidbody.Get()->SetIsKinematic(true);
    reset->Reset();
    // The tolerance can be this tight because no frame has run since the reset, so he has not
    // begun to settle.
    EXPECT_NEAR((player->GetTransform()->Position() - Vector3(5, 0.05f, 5)).Magnitude(), 0, 1e-4f);
    EXPECT_FALSE(player->rigidbody.Get()->IsKinematic());
}

}  // namespace
}  // namespace playertest

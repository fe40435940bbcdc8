// The weapon panel: the HUD's weapon button opens it and pauses the game, a slot button puts
// its slot's weapon in hand and closes it, empty slots cannot be tapped, and nothing opens
// while driving.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/scenes/GameScenes.h"
#include "content/ui/GameScreenContent.h"
#include "content/ui/WeaponHudContent.h"
#include "engine/object/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/combat/WeaponManager.h"
#include "game/hud/ChooseWeaponPanel.h"
#include "game/hud/InGameLogManager.h"
#include "game/hud/UIWeaponHelper.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using engine::GameObject;
using Game::UI::ChooseWeaponPanel;
using Game::Weapons::UIWeaponHelper;
using Game::Weapons::WeaponController;

GameObject* Part(const std::string& path) {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    engine::Transform* t = canvas ? canvas->GetTransform()->Find(path) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t ? t->GetGameObject() : nullptr;
}

void Press(const std::string& path) {
    GameObject* go = Part(path);
    ASSERT_NE(go, nullptr);
    auto* button = go->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    button->Press();
}

// The game screen over the player's street, the player with its HUD pieces, and the shot
// effects' manager holding the panel.
class WeaponPanel : public playertest::PlayerTest {
protected:
    void Build(int extraEmptySlots = 0) {
        Game::UI::AddGameScreen(*engine::SceneManager::GetActiveScene());
        GameObject::Create("WeaponManager")->AddComponent<Game::Weapons::WeaponManager>();
        Spawn();
        holder = player->GetComponent<WeaponController>();
        for (int i = 0; i < extraEmptySlots; ++i) holder->WeaponSet.Slots.emplace_back();
        Game::UI::AddWeaponHud(Part("Game"), *holder);
        Frames(2);
        panel = Part("ChooseWeaponPanel");
    }
    UIWeaponHelper* SlotButton(int i) { return Part("ChooseWeaponPanel/Box/Slot" + std::to_string(i))->GetComponent<UIWeaponHelper>(); }

    WeaponController* holder = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(WeaponPanel, TheWeaponButtonOpensThePausedPanelAndASlotPutsItsWeaponInHand) {
    Build();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(Game::Weapons::WeaponManager::Instance()->chooseWeaponPanel.Get(), panel);
    EXPECT_EQ(panel->GetComponentsInChildren<UIWeaponHelper>(true).size(), holder->WeaponSet.Slots.size());

    Press("Game/Weapon/WeaponButton");
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // Each button shows its slot's weapon: fists, bat and every gun, each a picture of its own.
    std::set<const engine::Texture2D*> pictures;
    for (size_t i = 0; i < holder->WeaponSet.Slots.size(); ++i) {
        SCOPED_TRACE(i);
        UIWeaponHelper* button = SlotButton(int(i));
        const Game::Weapons::Weapon* weapon = holder->WeaponSet.Slots[i].WeaponInstance.Get();
        ASSERT_NE(weapon, nullptr);
        SCOPED_TRACE(weapon->Name);
        ASSERT_NE(weapon->image, nullptr);
        EXPECT_EQ(button->WeaponIcon.Get()->GetSprite(), weapon->image);
        EXPECT_NE(weapon->image, button->EmptySlotIcon);
        EXPECT_TRUE(button->Button.Get()->Interactable());
        EXPECT_FALSE(button->WaterMark.Get()->ActiveSelf());
        EXPECT_FALSE(button->TryTag.Get()->ActiveSelf());
        // A shape, neither blank nor filling the square.
        const engine::Texture2D* picture = weapon->image->GetTexture().get();
        ASSERT_NE(picture, nullptr);
        pictures.insert(picture);
        int shown = 0;
        for (const engine::Color& c : picture->GetPixels()) shown += c.a > 0.5f;
        const int all = picture->Width() * picture->Height();
        EXPECT_GT(shown, all / 20);
        EXPECT_LT(shown, all * 3 / 4);
    }
    EXPECT_EQ(pictures.size(), holder->WeaponSet.Slots.size());

    Press("ChooseWeaponPanel/Box/Slot1");
    EXPECT_EQ(holder->CurrentSlotIndex(), 1);
    EXPECT_EQ(holder->CurrentWeapon(), holder->WeaponSet.Slots[1].WeaponInstance.Get());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The HUD icon follows the weapon in hand.
    EXPECT_EQ(holder->WeaponImage.Get()->GetSprite(), holder->CurrentWeapon()->image);

    // Back out without choosing: the weapon stays, the game runs again.
    Press("Game/Weapon/WeaponButton");
    Press("ChooseWeaponPanel/Box/CloseButton");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(holder->CurrentSlotIndex(), 1);
}

TEST_F(WeaponPanel, AnEmptySlotShowsTheEmptyIconAndCannotBeTapped) {
    Build(1);
    Press("Game/Weapon/WeaponButton");
    // The added slot comes after the body's own.
    const int last = int(holder->WeaponSet.Slots.size()) - 1;
    UIWeaponHelper* empty = SlotButton(last);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->Button.Get()->Interactable());
    EXPECT_EQ(empty->WeaponIcon.Get()->GetSprite(), empty->EmptySlotIcon);
    EXPECT_NE(empty->EmptySlotIcon, nullptr);
    EXPECT_TRUE(empty->WaterMark.Get()->ActiveSelf());
    Press("ChooseWeaponPanel/Box/Slot" + std::to_string(last));
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(holder->CurrentSlotIndex(), 0);
}

TEST_F(WeaponPanel, WhileDrivingTheButtonOnlyTellsSo) {
    Build();
    Game::Character::PlayerInteractionsManager::Instance()->inVehicle = true;
    Press("Game/Weapon/WeaponButton");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(30);
    auto* feed = Game::GlobalComponent::InGameLogManager::Existing();
    ASSERT_NE(feed, nullptr);
    ASSERT_EQ(feed->ShownCount(), 1u);
    EXPECT_EQ(feed->ShownLine(0)->GetComponent<engine::Text>()->GetText(), ChooseWeaponPanel::InVehicleMessage);
}

// The real game scene: the weapon button on "UI/Canvas/Game" opens the panel with a button
// per slot of the player's holder; the bat's button puts the bat in the hero's hands.
class WeaponPanelInGame : public playthroughtest::PlayerSceneTest {};

TEST_F(WeaponPanelInGame, TheHeroTakesTheBatFromThePanel) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(3);
    auto* players = Game::Character::PlayerManager::Instance();
    ASSERT_NE(players, nullptr);
    WeaponController* holder = players->WeaponController.Get();
    ASSERT_NE(holder, nullptr);
    GameObject* panel = Part("ChooseWeaponPanel");
    ASSERT_NE(panel, nullptr);
    Press("Game/Weapon/WeaponButton");
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(panel->GetComponentsInChildren<UIWeaponHelper>().size(), holder->WeaponSet.Slots.size());
    Press("ChooseWeaponPanel/Box/Slot1");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_GT(engine::Time::TimeScale(), 0.0f);
    ASSERT_NE(holder->CurrentWeapon(), nullptr);
    EXPECT_EQ(holder->CurrentWeapon()->Name, "Bat");
    Frames(5);
    EXPECT_TRUE(holder->CurrentWeapon()->GetGameObject()->ActiveInHierarchy());
}

}  // namespace

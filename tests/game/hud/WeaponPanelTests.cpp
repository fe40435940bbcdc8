// The weapon panel: the HUD's weapon button opens it and pauses the game, a slot button puts
// its slot's weapon in hand and closes it, empty slots cannot be tapped, locked ones can,
// nothing opens while driving, and a weapon whose trial ran out leaves its slot.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/scenes/GameScenes.h"
#include "content/ui/GameScreenContent.h"
#include "content/ui/WeaponHudContent.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/combat/WeaponManager.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/Loadout.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopManager.h"
#include "game/hud/ChooseWeaponPanel.h"
#include "game/hud/InGameLogManager.h"
#include "game/hud/UIWeaponHelper.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/platform/SDKManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using engine::GameObject;
using Game::UI::ChooseWeaponPanel;
using Game::Weapons::UIWeaponHelper;
using Game::Weapons::WeaponController;

// Finds a part by its path below the canvas. The search starts from the canvas's transform because
// it must also reach inactive children: the closed panel is inactive when Build looks it up. A
// missing part records a test failure and gives null.
GameObject* Part(const std::string& path) {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    engine::Transform* t = canvas ? canvas->GetTransform()->Find(path) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t ? t->GetGameObject() : nullptr;
}

// Presses the button in code, without a pointer position or a frame, so the effects can be checked
// on the next line even while the game is paused.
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
    // Puts the scene together in a fixed order. The screen comes first because Part needs its
    // canvas, and the extra slots are added before the weapon HUD because the HUD makes one button
    // per slot of the holder it is given. The panel can be looked up only after that.
    void Build(int extraEmptySlots = 0) {
        Game::UI::AddGameScreen(*engine::SceneManager::GetActiveScene());
        GameObject::Create("WeaponManager")->AddComponent<Game::Weapons::WeaponManager>();
        Spawn();
        holder = player->GetComponent<WeaponController>();
        // A default slot holds no weapon, which is what makes it an empty one for the tests.
        for (int i = 0; i < extraEmptySlots; ++i) holder->WeaponSet.Slots.emplace_back();
        Game::UI::AddWeaponHud(Part("Game"), *holder);
        // Gives the new components frames to start before a test presses anything.
        Frames(2);
        panel = Part("ChooseWeaponPanel");
    }
    // The number in a button's name is the index of its slot in WeaponSet.Slots, so i means the
    // same in both.
    UIWeaponHelper* SlotButton(int i) { return Part("ChooseWeaponPanel/Box/Slot" + std::to_string(i))->GetComponent<UIWeaponHelper>(); }

    WeaponController* holder = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(WeaponPanel, TheWeaponButtonOpensThePausedPanelAndASlotPutsItsWeaponInHand) {
    Build();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    // The manager must know the panel while it is still closed, since the weapon button opens it
    // from that state.
    EXPECT_EQ(Game::Weapons::WeaponManager::Instance()->chooseWeaponPanel.Get(), panel);
    // The argument includes inactive objects; without it the closed panel's buttons would not be
    // counted.
    EXPECT_EQ(panel->GetComponentsInChildren<UIWeaponHelper>(true).size(), holder->WeaponSet.Slots.size());

    Press("Game/Weapon/WeaponButton");
    EXPECT_TRUE(panel->ActiveSelf());
    // A time scale of 0 is the pause; choosing a slot or closing the panel has to bring it back to
    // 1.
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
        // Guards against a weapon that merely borrows the empty slot's picture, which would pass
        // the check above.
        EXPECT_NE(weapon->image, button->EmptySlotIcon);
        EXPECT_TRUE(button->Button.Get()->Interactable());
        EXPECT_FALSE(button->WaterMark.Get()->ActiveSelf());
        EXPECT_FALSE(button->TryTag.Get()->ActiveSelf());
        // A shape, neither blank nor filling the square.
        const engine::Texture2D* picture = weapon->image->GetTexture().get();
        ASSERT_NE(picture, nullptr);
        // The set drops repeated pointers, so its size equals the number of slots only if no two
        // weapons share a texture.
        pictures.insert(picture);
        int shown = 0;
        // Counts the pixels that are more than half opaque. The bounds are one twentieth and three
        // quarters of the picture: for 64 by 64, which is 4096 pixels, the count must lie above
        // 204 and below 3072.
        for (const engine::Color& c : picture->GetPixels()) shown += c.a > 0.5f;
        const int all = picture->Width() * picture->Height();
        EXPECT_GT(shown, all / 20);
        EXPECT_LT(shown, all * 3 / 4);
    }
    EXPECT_EQ(pictures.size(), holder->WeaponSet.Slots.size());

    // Slot 1 is not the slot in hand at the start, so the index, the weapon and the icon all have
    // to change.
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
    // The press goes to a button that is not interactable. The panel staying open and slot 0
    // staying in hand show that it had no effect.
    Press("ChooseWeaponPanel/Box/Slot" + std::to_string(last));
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(holder->CurrentSlotIndex(), 0);
}

TEST_F(WeaponPanel, WhileDrivingTheButtonOnlyTellsSo) {
    Build();
    // Setting the flag is enough to count as driving; no vehicle is needed in the scene.
    Game::Character::PlayerInteractionsManager::Instance()->inVehicle = true;
    Press("Game/Weapon/WeaponButton");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The message passes through the log feed, which gets some frames to put its line on screen
    // before the lines are counted.
    Frames(30);
    auto* feed = Game::GlobalComponent::InGameLogManager::Existing();
    ASSERT_NE(feed, nullptr);
    ASSERT_EQ(feed->ShownCount(), 1u);
    EXPECT_EQ(feed->ShownLine(0)->GetComponent<engine::Text>()->GetText(), ChooseWeaponPanel::InVehicleMessage);
}

// The panel beside the shop: a catalogue with a gun lent on trial and a slot's unlock item,
// the shop's tables, its lock picture, and the platform clock set by the test. Two slots are
// added after the body's own, both taking any weapon and hanging it where the first gun hangs.
class WeaponPanelTrials : public WeaponPanel {
protected:
    static constexpr int32_t kTrialId = 501, kUnlockId = 601;
    // In seconds of the platform clock: the trial runs from 1000 to 1030, and the tests move to
    // 1000 + 30 + 1 = 1031 to be just past its end.
    static constexpr uint64_t kStart = 1000, kLength = 30;

    void SetUp() override {
        WeaponPanel::SetUp();
        Build(2);
        // The added slots are the last two, at first and first + 1. With six slots in all, they
        // would be 4 and 5.
        first = int(holder->WeaponSet.Slots.size()) - 2;
        for (int i : {first, first + 1}) {
            Game::Weapons::WeaponSlot& slot = holder->WeaponSet.Slots[size_t(i)];
            slot.WeaponSlotType = Game::Weapons::WeaponSlotTypes::Universal;
            slot.Placeholder = holder->WeaponSet.Slots[2].Placeholder;
        }
        GameObject* catalogue = GameObject::Create("Items");
        catalogue->AddComponent<Game::Items::ItemsManager>();
        trial = Child(catalogue, "Trial")->AddComponent<Game::Items::GameItemWeapon>();
        trial->ID = kTrialId;
        trial->ShopVariables.Name = "激光枪";
        // The lent gun uses the same prefab as the built-in gun in slot 2. An expiry that cleared
        // slots by prefab instead of by item would therefore empty slot 2 as well, which the tests
        // check.
        trial->Weapon = holder->WeaponSet.Slots[2].WeaponPrefab;
        unlock = Child(catalogue, "Unlock")->AddComponent<Game::Items::GameItem>();
        unlock->ID = kUnlockId;
        unlock->ShopVariables.Name = "武器槽";
        shop = GameObject::Create("ShopManager")->AddComponent<Game::Shop::ShopManager>();
        // The content of the picture does not matter; the tests compare the sprite pointer, so it
        // just has to be an object of its own.
        shop->ShopIcons.LockedSlotSprite = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(4, 4));
        dialog = Game::UI::UniversalYesNoPanel::Instance();
        ASSERT_NE(dialog, nullptr);
    }
    static GameObject* Child(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    // Trial time is read from this value and not from the frames, so a test can pass the end of a
    // trial without running the game that long.
    static void Clock(uint64_t seconds) { Game::GlobalComponent::SDKManager::Instance().TimeTick = seconds; }
    // The gun lent from kStart for kLength seconds and put into the slot.
    void LendInto(int slot) {
        Clock(kStart);
        // Both tables are filled before the gun is equipped, so it goes into the slot as a running
        // trial. The first marks the item as lent, the second keeps its start and length.
        Game::Shop::ShopManager::BoughtItemsTry[kTrialId] = 1;
        Game::Shop::ShopManager::BoughtItemsTryTime[kTrialId] = {kStart, kLength};
        // EquipWeapon reports success with a value of 0 or more.
        ASSERT_GE(holder->EquipWeapon(trial, slot), 0);
        ASSERT_EQ(holder->WeaponSet.Slots[size_t(slot)].GameItemCfg.Get(), trial);
    }
    void Open() {
        Press("Game/Weapon/WeaponButton");
        ASSERT_TRUE(panel->ActiveSelf());
    }
    void Close() { Press("ChooseWeaponPanel/Box/CloseButton"); }
    // An empty result stands for a hidden dialog, so comparing with "" checks that no offer is
    // showing.
    std::string Offer() const { return dialog->IsShown() ? std::string(dialog->MessageText->GetText()) : ""; }
    // Looks at the slot's prefab, which is what an expired trial clears from the slot.
    bool Holds(int slot) const { return holder->WeaponSet.Slots[size_t(slot)].WeaponPrefab.Get() != nullptr; }

    int first = 0;
    Game::Items::GameItemWeapon* trial = nullptr;
    Game::Items::GameItem* unlock = nullptr;
    Game::Shop::ShopManager* shop = nullptr;
    Game::UI::UniversalYesNoPanel* dialog = nullptr;
};

TEST_F(WeaponPanelTrials, ALockedEmptySlotShowsTheLockAndCanBeTappedUntilItsItemIsBought) {
    // A slot counts as locked while it names an unlock item that the player does not own. Its
    // neighbour gets no such item and serves as the plain empty slot for comparison.
    holder->WeaponSet.Slots[size_t(first)].BuyToUnlock = unlock;
    Open();
    // These pointers are used again after the panel is closed and reopened, so opening must
    // refresh the existing buttons and not build new ones.
    UIWeaponHelper* locked = SlotButton(first);
    UIWeaponHelper* plain = SlotButton(first + 1);
    EXPECT_TRUE(locked->SlotIsLocked());
    EXPECT_FALSE(plain->SlotIsLocked());
    EXPECT_TRUE(locked->Button.Get()->Interactable());
    EXPECT_EQ(locked->WeaponIcon.Get()->GetSprite(), shop->ShopIcons.LockedSlotSprite);
    EXPECT_TRUE(locked->WaterMark.Get()->ActiveSelf());
    EXPECT_FALSE(plain->Button.Get()->Interactable());
    EXPECT_EQ(plain->WeaponIcon.Get()->GetSprite(), plain->EmptySlotIcon);
    // Tapping it chooses nothing: the slot is bought first.
    Press("ChooseWeaponPanel/Box/Slot" + std::to_string(first));
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(holder->CurrentSlotIndex(), 0);
    Close();

    // Owning the item removes the lock but puts no weapon in the slot. The button therefore turns
    // from a tappable lock into an ordinary empty slot, which cannot be tapped, and this shows at
    // the next opening.
    shop->Give(Game::GlobalComponent::ItemGainType::Shop, unlock, true);
    Open();
    EXPECT_FALSE(locked->SlotIsLocked());
    EXPECT_FALSE(locked->Button.Get()->Interactable());
    EXPECT_EQ(locked->WeaponIcon.Get()->GetSprite(), locked->EmptySlotIcon);
}

// Follows one trial through three openings: still running, just expired, and already cleared. The
// weapon must leave and the offer appear at the second, and the third must stay quiet.
TEST_F(WeaponPanelTrials, AWeaponWhoseTrialRanOutLeavesItsSlotWithOneOffer) {
    LendInto(first);
    Open();
    UIWeaponHelper* button = SlotButton(first);
    EXPECT_TRUE(button->TryTag.Get()->ActiveSelf());
    EXPECT_EQ(button->WeaponIcon.Get()->GetSprite(), trial->Weapon->image);
    // Owned weapons carry no mark.
    EXPECT_FALSE(SlotButton(2)->TryTag.Get()->ActiveSelf());
    EXPECT_EQ(Offer(), "");
    Close();
    // Not saved as owned equipment.
    EXPECT_EQ(Game::Shop::PlayerStoreProfile::CurrentLoadout.Weapons[Game::Shop::Loadout::KeyFromWeaponSlot(first)], 0);

    // The clock moves while the panel is closed; the opening that follows notices the expiry,
    // empties the slot and shows the offer.
    Clock(kStart + kLength + 1);
    Open();
    EXPECT_FALSE(Holds(first));
    EXPECT_FALSE(button->TryTag.Get()->ActiveSelf());
    EXPECT_EQ(button->WeaponIcon.Get()->GetSprite(), button->EmptySlotIcon);
    EXPECT_TRUE(button->WaterMark.Get()->ActiveSelf());
    EXPECT_FALSE(button->Button.Get()->Interactable());
    EXPECT_EQ(Offer(), "激光枪试用时间已到!");
    // The item has to leave both tables, or the next opening would find the same expired trial
    // again.
    EXPECT_FALSE(Game::Shop::ShopManager::BoughtItemsTry.contains(kTrialId));
    EXPECT_FALSE(Game::Shop::ShopManager::BoughtItemsTryTime.contains(kTrialId));
    // The built-in gun of the same kind stays.
    EXPECT_TRUE(Holds(2));
    // The first offer is dismissed here, so an offer found after the next opening could only be a
    // new one.
    dialog->HidePanel();
    Close();
    Open();
    EXPECT_EQ(Offer(), "");
}

// While the weapon set is locked, opening the panel neither removes the expired gun nor makes the
// offer. The expiry is put off, not lost: the first opening after the unlock does both.
TEST_F(WeaponPanelTrials, ALockedSetKeepsTheExpiredWeaponUntilItIsUnlocked) {
    LendInto(first);
    Clock(kStart + kLength + 1);
    holder->LockWeponSet();
    Open();
    EXPECT_TRUE(Holds(first));
    EXPECT_EQ(Offer(), "");
    Close();
    holder->UnlockWeponSet();
    Open();
    EXPECT_FALSE(Holds(first));
    EXPECT_EQ(Offer(), "激光枪试用时间已到!");
}

TEST_F(WeaponPanelTrials, AnExpiredTrialShownInTheShopLeavesEverySlotThatHoldsIt) {
    LendInto(first);
    // The same lent gun now sits in two slots at once, so stopping at the first match would leave
    // one behind.
    ASSERT_GE(holder->EquipWeapon(trial, first + 1), 0);
    GameObject* row = GameObject::Create("Entry");
    // The row is kept inactive until its item is set and the clock has passed the end of the
    // trial. Activating it is then the step that finds the expiry, with the weapon panel closed
    // throughout.
    row->SetActive(false);
    row->AddComponent<Game::Shop::ShopItem>()->GameItem = trial;
    Clock(kStart + kLength + 1);
    row->SetActive(true);
    EXPECT_FALSE(Holds(first));
    EXPECT_FALSE(Holds(first + 1));
    EXPECT_TRUE(Holds(2));
    EXPECT_EQ(Offer(), "激光枪试用时间已到!");
    EXPECT_FALSE(Game::Shop::ShopManager::BoughtItemsTry.contains(kTrialId));
}

TEST_F(WeaponPanelTrials, AButtonWithoutTrialMarkSaysSoAtEveryRefresh) {
    LendInto(first);
    UIWeaponHelper* button = SlotButton(first);
    engine::Destroy(button->TryTag.Get());
    // Completes the destroy, so the button really has no mark when the panel opens.
    Frames(1);
    // The capture starts after the mark is gone and covers just the two openings and the closing
    // between them.
    engine::LogCapture log;
    Open();
    Close();
    Open();
    // One warning for each opening and none for the closing, which makes 2.
    EXPECT_EQ(log.Count(engine::LogType::Warning, UIWeaponHelper::MissingTryTagWarning), 2);
    // The clock still stands at the start of the trial, so a missing mark must not cost the player
    // the gun.
    EXPECT_TRUE(Holds(first));
}

// The real game scene: the weapon button on "UI/Canvas/Game" opens the panel with a button
// per slot of the player's holder; the bat's button puts the bat in the hero's hands.
class WeaponPanelInGame : public playthroughtest::PlayerSceneTest {};

TEST_F(WeaponPanelInGame, TheHeroTakesTheBatFromThePanel) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(3);
    auto* players = Game::Character::PlayerManager::Instance();
    ASSERT_NE(players, nullptr);
    // The holder comes from the scene's own player, so the panel is checked against the slots that
    // the game content gives the hero.
    WeaponController* holder = players->WeaponController.Get();
    ASSERT_NE(holder, nullptr);
    GameObject* panel = Part("ChooseWeaponPanel");
    ASSERT_NE(panel, nullptr);
    Press("Game/Weapon/WeaponButton");
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // Inactive objects are left out of this count, so every slot's button must be active while the
    // panel is open.
    EXPECT_EQ(panel->GetComponentsInChildren<UIWeaponHelper>().size(), holder->WeaponSet.Slots.size());
    Press("ChooseWeaponPanel/Box/Slot1");
    EXPECT_FALSE(panel->ActiveSelf());
    // Checks only that time runs again, without tying the real scene to an exact scale.
    EXPECT_GT(engine::Time::TimeScale(), 0.0f);
    ASSERT_NE(holder->CurrentWeapon(), nullptr);
    EXPECT_EQ(holder->CurrentWeapon()->Name, "Bat");
    // Being the current weapon is not enough: after a few frames of the running game, the bat's
    // object must also be active in the scene.
    Frames(5);
    EXPECT_TRUE(holder->CurrentWeapon()->GetGameObject()->ActiveInHierarchy());
}

}  // namespace

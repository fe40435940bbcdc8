// The power slots behind the loadout, the garage's own vehicle, and the HUD's power-up rows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "game/core/BaseProfile.h"
#include "game/core/PoolManager.h"
#include "game/economy/GameItemPowerUp.h"
#include "game/economy/GameItemVehicle.h"
#include "game/hud/PowerUpTimeStatusItem.h"
#include "game/hud/PowerUpTimeStatusPanel.h"
#include "game/hud/UIDescriptor.h"
#include "game/player/PlayerAbilityManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/GarageManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/game/economy/StuffFixture.h"

using namespace stufftest;
using Game::Character::Superpowers::PlayerAbilityManager;
using Game::GlobalComponent::BaseProfile;
using Game::UI::PowerUpTimeStatusItem;
using Game::UI::PowerUpTimeStatusPanel;
using Game::Vehicle::GarageManager;

namespace {

using AbilitySlotsTest = StuffTest;

// Traces one eviction through the slots: fly takes active slot 1, climb takes passive slot 4, then
// rope claims slot 1. The later steps reuse the state this leaves behind (rope in slot 1, fly in
// no slot, climb in passive slot 4), so their order matters.
TEST_F(AbilitySlotsTest, APowerPutIntoATakenSlotSwitchesTheOldOneOffFirst) {
    // The second argument decides which array a power lands in: true for the three active slots,
    // false for the five passive ones. That is why slot 4 is valid for climb although the active
    // array ends at index 2.
    auto* fly = Power(1, true);
    auto* rope = Power(2, true);
    auto* climb = Power(3, false);
    OpenShop();
    PlayerAbilityManager::AddAbility(fly, 1);
    PlayerAbilityManager::AddAbility(climb, 4);
    PlayerAbilityManager::AddAbility(rope, 1);
    // A sign and the power's ID are logged per switch, so comparing the whole vector pins the
    // order as well as the count: "-1" has to come before "+2".
    EXPECT_EQ(switched, (std::vector<std::string>{"+1", "+3", "-1", "+2"}));
    EXPECT_EQ(PlayerAbilityManager::GetSlotIndex(rope), 1);
    EXPECT_EQ(PlayerAbilityManager::GetSlotIndex(climb), 4) << "passive powers keep their own slots";
    EXPECT_FALSE(PlayerAbilityManager::IsAbilityAdded(fly));
    const Loadout stored = BaseProfile::GetValue<Loadout>("Loadout");
    // The loadout stores IDs by slot index with 0 for an empty slot: rope (2) sits at index 1
    // here, climb (3) at index 4 of the passive array.
    EXPECT_EQ(stored.ActiveSuperpowers, (std::array<int32_t, 3>{0, 2, 0}));
    EXPECT_EQ(stored.PasiveSuperpowers, (std::array<int32_t, 5>{0, 0, 0, 0, 3}));

    // Removing a power that is not in a slot changes nothing but still saves.
    BaseProfile::ClearValue("Loadout");
    switched.clear();
    // Rope has already pushed fly out, so nothing is switched. The key was cleared just before, so
    // {0, 2, 0} can be back in the profile only if the call writes the loadout even when no slot
    // changes.
    PlayerAbilityManager::RemoveAbility(fly);
    EXPECT_TRUE(switched.empty());
    EXPECT_EQ(BaseProfile::GetValue<Loadout>("Loadout").ActiveSuperpowers, (std::array<int32_t, 3>{0, 2, 0}));

    // A restart loads the slots and switches them on; an ID that is no power leaves its slot empty.
    PlayerStoreProfile::CurrentLoadout.ActiveSuperpowers = {2, 0, 77};
    // Emptying both slot arrays imitates the restart. CurrentLoadout still has 3 at passive index
    // 4, so the later "+3" must come from reading the loadout, not from climb still sitting in its
    // slot.
    PlayerAbilityManager::ActiveAbilities = {};
    PlayerAbilityManager::PasiveAbilities = {};
    switched.clear();
    {
        engine::LogCapture log;
        PlayerAbilityManager::LoadAbilities();
        EXPECT_EQ(log.Count(engine::LogType::Warning, "77"), 1);
    }
    // Active slots are switched on before passive ones: "+2" comes from active index 0, nothing
    // from the empty index 1 or from the rejected 77 at index 2, then "+3" from the passive array.
    PlayerAbilityManager::EnableEbilities();
    EXPECT_EQ(switched, (std::vector<std::string>{"+2", "+3"}));
    EXPECT_EQ(PlayerAbilityManager::ActiveAbilities[2].Get(), nullptr);
}

TEST_F(AbilitySlotsTest, PowersWaitForTheShopsStartWhileTheDefaultModelIsNotSetUp) {
    Power(1, true);
    // The manager is added without being given a default controller, which is the state the test
    // needs when the shop opens on the next lines.
    engine::GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
    PlayerStoreProfile::CurrentLoadout.ActiveSuperpowers = {1, 0, 0};
    // The loadout has to be in the profile before the shop opens, so that a load from storage
    // finds power 1 in slot 0.
    PlayerStoreProfile::SaveLoadout();
    OpenShop();
    EXPECT_TRUE(switched.empty());
    // Opening the shop alone switched nothing. The first frame switches power 1 on, and the second
    // one checks that the delayed step does not repeat.
    Frame();
    EXPECT_EQ(switched, (std::vector<std::string>{"+1"}));
    Frame();
    EXPECT_EQ(switched.size(), 1u) << "once";
}

TEST_F(AbilitySlotsTest, ACostumePieceStaysWhileAnotherPowerNeedsIt) {
    auto* fly = Power(1, true);
    auto* kick = Power(2, true);
    auto* cape = Skin(3, {SkinSlot::ExternalBody});
    // The cape names fly alone, while kick's need for it is recorded just in kick->RelatedSkins.
    // Keeping the cape on for kick therefore cannot be decided from the cape's own list.
    cape->RelatedAbilitys = {fly};
    fly->RelatedSkins = {cape};
    kick->RelatedSkins = {cape};
    OpenShop();
    stuff->EquipAbility(fly, 0);
    EXPECT_EQ(Worn("ExternalBodyID"), 3) << "a power puts on its costume";
    stuff->EquipAbility(kick, 1);
    // The second argument is the power being taken off, which does not count as needing the piece.
    // With both powers in slots the other one still holds the cape, so both questions answer
    // false; once fly is gone, the same question for kick answers true.
    EXPECT_FALSE(PlayerAbilityManager::SkinCanBeRemoved(cape, fly));
    EXPECT_FALSE(PlayerAbilityManager::SkinCanBeRemoved(cape, kick));
    stuff->UnequipAbility(fly, true);
    EXPECT_EQ(Worn("ExternalBodyID"), 3) << "the kick still needs it";
    EXPECT_TRUE(PlayerAbilityManager::SkinCanBeRemoved(cape, kick));
    stuff->UnequipAbility(kick, true);
    EXPECT_EQ(Worn("ExternalBodyID"), 0);
    EXPECT_FALSE(PlayerAbilityManager::IsAbilityAdded(kick));
}

TEST_F(AbilitySlotsTest, AnOlderVersionsWeaponFlagReadsFalseUnlessStoredTrue) {
    BaseProfile::StoreValue<bool>(true, "Katana");
    BaseProfile::StoreValue<bool>(false, "Bat");
    struct Case {
        const char* name;
        bool owned;
    };
    // "Never" has no stored key, so its row checks that a missing value reads the same as the
    // stored false of "Bat".
    for (const Case c : {Case{"Katana", true}, Case{"Bat", false}, Case{"Never", false}})
        EXPECT_EQ(PlayerStoreProfile::GetOldWeapon(c.name), c.owned) << c.name;
}

// Tests create their cars first and then call Start, so the items exist when the shop opens. The
// garage pointer stays null until Start has run.
class GarageTest : public StuffTest {
protected:
    GarageManager* garage = nullptr;
    GameItemVehicle* Car(int32_t id, const std::string& name) {
        auto* car = Item<GameItemVehicle>(id, 100);
        auto* prefab = engine::GameObject::Create(name);
        // Kept inactive so that it serves as the item's template and not as a live vehicle in the
        // scene.
        prefab->SetActive(false);
        car->VehiclePrefab = prefab;
        return car;
    }
    // The garage is added before the shop opens, and the frame lets start-up work run before a
    // test looks at the result.
    void Start() {
        auto* go = engine::GameObject::Create("Garage");
        garage = go->AddComponent<GarageManager>();
        OpenShop();
        Frame();
    }
};

TEST_F(GarageTest, TheGarageHoldsTheSavedVehicleAndNeverSavesATrial) {
    auto* van = Car(1, "Van");
    auto* jeep = Car(2, "Jeep");
    auto* trial = Car(3, "Racer");
    auto* hat = Accessory(4, {SkinSlot::Hat});
    Start();
    // The default can be set only after Start has created the garage, so ResetVehicle is called
    // again to make the garage choose with the default in place.
    garage->defaultVehicle = van;
    garage->ResetVehicle();
    EXPECT_EQ(garage->MainVehicleTemplate(), van->VehiclePrefab.Get()) << "nothing saved: the default";
    EXPECT_TRUE(StuffManager::AlredyEquiped(van));

    struct Case {
        const char* label;
        GameItemVehicle* vehicle;
        bool onTrial;
        int32_t saved;
    };
    // The rows run in order on one garage and build on each other: the second counts as "held
    // again" because the first left the jeep there, and the third leaves the trial vehicle held
    // for the steps after the loop.
    const Case cases[] = {
        {"a bought vehicle is saved", jeep, false, 2},
        {"the held one again saves nothing", jeep, false, 0},
        {"a trial is held but not saved", trial, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing the key before each step makes a write visible. A saved value of 0 in the table
        // means that SetVehicle left the key absent.
        BaseProfile::ClearValue("MainVehicle");
        // This entry, keyed by item ID, is what makes the third row a trial, so it has to exist
        // before SetVehicle runs.
        if (c.onTrial) ShopManager::BoughtItemsTry[c.vehicle->ID] = 1;
        garage->SetVehicle(c.vehicle);
        EXPECT_EQ(garage->MainVehicleTemplate(), c.vehicle->VehiclePrefab.Get());
        EXPECT_EQ(BaseProfile::HasKey("MainVehicle") ? BaseProfile::GetValue<int32_t>("MainVehicle") : 0, c.saved);
    }
    // The trial ends: the saved vehicle comes back.
    BaseProfile::StoreValue<int32_t>(2, "MainVehicle");
    // The trial was entered in BoughtItemsTry by hand, so its time entry is filled in by hand too
    // before the trial is returned.
    ShopManager::BoughtItemsTryTime[trial->ID] = {0, 10};
    ShopManager::ReturnTrialItem(trial);
    // The garage goes back to the saved ID 2, the jeep, and not to the default van.
    EXPECT_EQ(garage->MainVehicleTemplate(), jeep->VehiclePrefab.Get());
    EXPECT_FALSE(ShopManager::BoughtItemsTry.contains(trial->ID));
    // A saved ID that names no vehicle keeps what is held.
    BaseProfile::StoreValue<int32_t>(hat->ID, "MainVehicle");
    {
        engine::LogCapture log;
        // ID 4 is in the catalogue but belongs to an accessory, so this covers an item of the
        // wrong kind rather than an unknown ID. The held jeep wins over the default van here.
        garage->ResetVehicle();
        EXPECT_EQ(log.Count(engine::LogType::Warning, "no vehicle of the catalogue"), 1);
    }
    EXPECT_EQ(garage->MainVehicleTemplate(), jeep->VehiclePrefab.Get());
    EXPECT_FALSE(StuffManager::AlredyEquiped(van));
}

TEST_F(GarageTest, AVehicleItemTakesItsHealthFromTheVehicle) {
    auto* tank = Car(1, "Tank");
    auto* statusObject = engine::GameObject::Create("Status");
    // The status hangs on a child of an inactive prefab, so the item's search has to go below the
    // root and include inactive objects.
    statusObject->GetTransform()->SetParent(tank->VehiclePrefab->GetTransform(), false);
    statusObject->AddComponent<Game::Vehicle::VehicleStatus>()->Health.Max = 900;
    // The authored health of 1 is a placeholder that set-up must replace with 900, while the speed
    // of 80 has to survive. Both are set before Start, because the shop's opening prepares the
    // items.
    tank->StatAttributes = {{StatsList::CarHealth, 1}, {StatsList::DrivingMaxSpeed, 80}};
    auto* bike = Car(2, "Bike");
    Start();
    // The maximum is static and shared by the vehicle items. The bike has no status and so leaves
    // it at the tank's 900.
    EXPECT_FLOAT_EQ(GameItemVehicle::maxHealth, 900);
    EXPECT_FLOAT_EQ(tank->StatAttributes[0].GetStatValue(), 900);
    EXPECT_FLOAT_EQ(tank->StatAttributes[1].GetStatValue(), 80) << "the rest keeps its authored values";
    EXPECT_TRUE(bike->StatAttributes.empty());
}

class PowerUpPanelTest : public StuffTest {
protected:
    PowerUpTimeStatusPanel* panel = nullptr;
    engine::AspectRatioFitter* fitter = nullptr;

    // Wires the panel while its object is inactive and activates it as the last step, so the
    // component wakes with its prefab, container and limits in place. The pool manager comes first
    // because the rows are taken from the pool.
    void MakePanel(int32_t maxShown, int32_t minRemaining) {
        engine::GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        auto* row = engine::GameObject::Create("Row");
        row->SetActive(false);
        auto* item = row->AddComponent<PowerUpTimeStatusItem>();
        item->TimerText = row->AddComponent<engine::Text>();
        auto* fill = engine::GameObject::Create("Fill");
        fill->GetTransform()->SetParent(row->GetTransform(), false);
        item->Filler = fill->AddComponent<engine::Image>();
        auto* go = engine::GameObject::Create("PowerUps");
        go->SetActive(false);
        go->AddComponent<engine::Image>();
        panel = go->AddComponent<PowerUpTimeStatusPanel>();
        fitter = go->AddComponent<engine::AspectRatioFitter>();
        panel->RatioFitter = fitter;
        panel->ContentContainer = go->GetTransform();
        panel->StatusItemPrefab = item;
        panel->MaxShowedItemsCount = maxShown;
        panel->MinRemainingDurationToShow = minRemaining;
        go->SetActive(true);
    }
    GameItemPowerUp* Running(int32_t id, int32_t remaining) {
        auto* p = Item<GameItemPowerUp>(id, 10);
        p->RemainingDuration = remaining;
        p->Activate();
        return p;
    }
};

TEST_F(PowerUpPanelTest, RowsFollowTheRunningPowerUpsWithinTheLimits) {
    MakePanel(2, 100);
    EXPECT_FALSE(panel->GetComponent<engine::Image>()->Enabled()) << "no rows, no panel";
    auto* shield = Running(1, 60);
    auto* magnet = Running(2, 500);
    auto* speed = Running(3, 30);
    // Jump has the least time left yet gets no row: the two places go to the first power-ups in
    // activation order that pass the limit of 100, here shield (60) and speed (30), with magnet
    // (500) skipped.
    auto* jump = Running(4, 20);
    panel->CheckActualPowerUps();
    EXPECT_NE(panel->RowOf(shield), nullptr);
    EXPECT_EQ(panel->RowOf(magnet), nullptr) << "too long left to be shown yet";
    EXPECT_NE(panel->RowOf(speed), nullptr);
    EXPECT_EQ(panel->RowOf(jump), nullptr) << "two rows at most";
    EXPECT_TRUE(panel->GetComponent<engine::Image>()->Enabled());
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 2.5f);

    PowerUpTimeStatusItem* row = panel->RowOf(shield);
    shield->Deactivate();
    // Turns the period into 0.02 s physics steps. The cast drops a fraction, so the extra step
    // makes sure the panel's own periodic check has run.
    FixedSteps(int(PowerUpTimeStatusPanel::CheckActualPowerUpPeriod / 0.02f) + 1);
    EXPECT_EQ(panel->RowOf(shield), nullptr);
    EXPECT_EQ(panel->RowOf(jump), row) << "the freed row went back to the pool and out again for the next one";
    speed->Deactivate();
    jump->Deactivate();
    magnet->Deactivate();
    panel->CheckActualPowerUps();
    EXPECT_EQ(panel->RowCount(), 0u);
    EXPECT_FALSE(row->GetGameObject()->ActiveSelf()) << "back in the pool";
    EXPECT_FALSE(fitter->Enabled());
}

TEST_F(PowerUpPanelTest, ARowCountsDownAndCatchesUpWithItsPowerUp) {
    // Zero lifts both limits: with a maximum of 0 and a threshold of 0, a power-up with 125 s left
    // still gets its row.
    MakePanel(0, 0);
    auto* shield = Running(1, 125);
    // Against the duration of 250 set next, 125 s left gives a fill of 125 / 250 = 0.5. As text,
    // 125 s is two whole minutes, "2m".
    shield->Duration = 250;
    panel->CheckActualPowerUps();
    PowerUpTimeStatusItem* row = panel->RowOf(shield);
    ASSERT_NE(row, nullptr);
    auto text = [row] { return std::string(row->TimerText->GetText()); };
    EXPECT_EQ(text(), "2m");
    EXPECT_FLOAT_EQ(row->Filler->FillAmount(), 0.5f);
    struct Case {
        float remaining;
        const char* shown;
    };
    // From 60 s up the text shows minutes. Below that it shows whole seconds, cut and not rounded,
    // padded to two digits: 59.9 gives "59" and 9.5 gives "09". A negative time reads "00".
    for (const Case c : {Case{60.0f, "1m"}, Case{59.9f, "59"}, Case{9.5f, "09"}, Case{0.2f, "00"}, Case{-1, "00"}})
        EXPECT_EQ(PowerUpTimeStatusItem::TimeText(c.remaining), c.shown) << c.remaining;
    // The shop stopped the power-up while the row ran on: the row takes its count again.
    shield->Pause();
    // The paused power-up stays at 125 while the row counts on alone: 19 x 0.2 = 3.8 s leaves
    // 121.2.
    Frames(19, 0.2);
    EXPECT_NEAR(row->remainingTime, 125 - 3.8f, 0.01f) << "within 4 s the row keeps its own count";
    EXPECT_EQ(text(), "2m");
    // Two more frames bring the total to 4.2 s, past the 4 s mark, so the row drops its own count
    // and returns to 125.
    Frames(2, 0.2);
    EXPECT_FLOAT_EQ(row->remainingTime, 125);

    // A tap describes it for a while, with the time left.
    auto* tip = engine::GameObject::Create("Tooltip");
    auto* descriptor = tip->AddComponent<Game::UI::UIDescriptor>();
    descriptor->DescriptionText = tip->AddComponent<engine::Text>();
    shield->ShopVariables.Description = "护盾";
    engine::PointerEventData tap;
    row->OnPointerClick(tap);
    // The time is minutes and seconds, 125 = 2 x 60 + 5. It relies on the row having just been set
    // back to 125.
    EXPECT_EQ(std::string(descriptor->DescriptionText->GetText()), "护盾 (02:05)");
    row->ShowDescriptionOnClick = false;
    // The description changes so that a second tap would show if it still wrote to the tooltip.
    shield->ShopVariables.Description = "other";
    row->OnPointerClick(tap);
    EXPECT_EQ(std::string(descriptor->DescriptionText->GetText()), "护盾 (02:05)");
}

}  // namespace

// Pickups: what the drops place, the cap on dropped pickups and the taken marks a respawn point
// reads, who may take a pickup and what taking each kind does, on the player's own body.
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/pickups/PickupContent.h"
#include "content/weapons/RangedWeapons.h"
#include "engine/platform/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/Loadout.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StuffManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/player/CharacterSensor.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/CollectionPickUpsManager.h"
#include "game/world/PickUpManager.h"
#include "game/core/GameLayers.h"
#include "tests/game/core/CoreTestFixture.h"
#include "tests/game/player/PlayerFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace Game::PickUps;
using engine::GameObject;
using engine::Vector3;
using Game::GlobalComponent::CollectionPickUpsManager;
using Game::GlobalComponent::Faction;
using Game::GlobalComponent::InGameLogManager;
using Game::GlobalComponent::PlayerInfoManager;
using Game::GlobalComponent::PoolManager;
using Game::Weapons::AmmoTypes;

namespace {

// The fixture adds a wallet, a message feed and the game's own pickup content to the player
// fixture's world. It places no player body itself, so tests that need one call Spawn() first.
class PickupTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
        GameObject* sample = GameObject::Create("LineSample");
        auto* text = sample->AddComponent<engine::Text>();
        // The sample line is only a template for the feed, so it is switched off and does not
        // count as a line of its own.
        sample->SetActive(false);
        feed = GameObject::Create("InGameLog")->AddComponent<InGameLogManager>();
        feed->TextSample = text;
        feed->StartTextPosition = engine::RectTransform::Of(GameObject::Create("FeedStart"));
        feed->MaxMessageCount = 20;
        feed->StartedShowTime = 0;
        pickups = Content::PickupContent::Build();
    }
    PoolManager& Pool() { return PoolManager::Instance(); }
    // The pickups of a kind lying out now.
    template <typename T>
    std::vector<T*> Out() {
        std::vector<T*> found;
        // A cleared handle gives null, which the cast passes on as null, so it is skipped. The
        // order of the drop list is kept, so back() is the newest pickup of the kind, and several
        // tests rely on that.
        for (const auto& h : pickups->DropedPickups())
            if (auto* t = dynamic_cast<T*>(h.Get())) found.push_back(t);
        return found;
    }
    // The content's (first) template of a kind.
    template <typename T>
    T* Template() {
        for (const auto& h : pickups->Pickups)
            if (auto* t = dynamic_cast<T*>(h.Get())) return t;
        return nullptr;
    }
    // A copy lying in the pool is inactive, so the object's own active flag tells a placed pickup
    // from a returned one. Null counts as not live.
    bool Live(const PickUp* p) const { return p && p->GetGameObject()->ActiveSelf(); }
    // Every feed line, shown ones first.
    std::vector<std::string> Lines() {
        // The two frames give messages logged just before the call time to reach the shown lines.
        // Nothing is cleared here, so a test that calls this repeatedly sees its earlier lines
        // again.
        Frames(2);
        std::vector<std::string> lines;
        for (size_t i = 0; i < feed->ShownCount(); ++i)
            lines.push_back(feed->ShownLine(i)->GetComponent<engine::Text>()->GetText());
        return lines;
    }
    // Tests hand this collider straight to OnTriggerEnter, so no physics step is needed. It
    // dereferences without a check, so the player must already be spawned.
    engine::Collider& PlayerSensor() {
        return *player->GetComponentInChildren<Game::Character::CharacterSensor>()->GetGameObject()
                    ->GetComponent<engine::Collider>();
    }
    PickUpManager* pickups = nullptr;
    InGameLogManager* feed = nullptr;
};

TEST_F(PickupTest, AnNpcDropPlacesItsGemAndScattersItsMoney) {
    const Vector3 at(10, 0.5f, -4);
    // The four numbers are the least and greatest value of a coin, the count of coins and the gem
    // value. This drop therefore makes four coins worth 10 to 20 each and one gem pickup worth 3,
    // not three gems.
    pickups->GenerateCustomOnPoint(at, NPCDrop{10, 20, 4, 3});
    const auto gems = Out<GemPickUp>();
    ASSERT_EQ(gems.size(), 1u);
    EXPECT_EQ(gems[0]->gemVal, 3);
    EXPECT_EQ(gems[0]->GetTransform()->Position(), at);
    const auto coins = Out<MoneyPickup>();
    ASSERT_EQ(coins.size(), 4u);
    for (const MoneyPickup* m : coins) {
        EXPECT_GE(m->moneyVal, 10);
        EXPECT_LE(m->moneyVal, 20);
        const Vector3 p = m->GetTransform()->Position();
        // The scatter is bounded on each axis separately, so a coin may lie up to 2 away in x and
        // in z at once, while its height stays that of the drop point.
        EXPECT_LE(std::abs(p.x - at.x), 2.0f);
        EXPECT_LE(std::abs(p.z - at.z), 2.0f);
        EXPECT_FLOAT_EQ(p.y, at.y);
    }
    // Each of these drops has no gem and a zero in one place: the least value, the greatest value
    // or the count. One zero is enough to suppress the money, so the four coins from above remain
    // the only ones.
    for (const NPCDrop& none : {NPCDrop{0, 20, 4, 0}, NPCDrop{10, 0, 4, 0}, NPCDrop{10, 20, 0, 0}}) {
        pickups->GenerateCustomOnPoint(at, none);
        EXPECT_EQ(Out<MoneyPickup>().size(), 4u);
    }
}

TEST_F(PickupTest, MoneyPaysItsValueOrARandomAmountAndGemsTheirs) {
    Spawn();
    pickups->GenerateMoneyOnPoint(Vector3(30, 0, 0), 50);
    Out<MoneyPickup>()[0]->TakePickUp();
    EXPECT_EQ(PlayerInfoManager::Money(), 50);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        // This pickup is given no value, so Amount() draws one. The set is sorted, so its first
        // and last elements are the extremes, and both ends of the 41 values from 80 to 120 must
        // really turn up, hence the 200 draws.
        MoneyPickup m;
        seen.insert(m.Amount());
    }
    EXPECT_EQ(*seen.begin(), 80);
    EXPECT_EQ(*seen.rbegin(), 120);
    pickups->GenerateGemOnPoint(Vector3(30, 0, 0), 7);
    Out<GemPickUp>()[0]->TakePickUp();
    EXPECT_EQ(PlayerInfoManager::Gems(), 7);
    // The random draws above only ask for an amount and take nothing, so the feed holds just the
    // two real pickups, in the order they were taken.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"50 金钱", "获得7钻石"}));
    EXPECT_TRUE(pickups->DropedPickups().empty());
}

TEST_F(PickupTest, AKindWithoutATemplateFailsWithItsMessageAndPlacesNothing) {
    // A second manager with no templates stands beside the content's one, so each call below has
    // to fail on its own missing template.
    auto* bare = GameObject::Create("Bare")->AddComponent<PickUpManager>();
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases{
        {[&] { bare->GenerateMoneyOnPoint(Vector3(), 0); }, "Pickup Money not assigned!"},
        {[&] { bare->GenerateGemOnPoint(Vector3(), 1); }, "Pickup custom not assigned!"},
        {[&] { bare->GenerateBulletsOnPoint(Vector3(), AmmoTypes::榴弹); }, "Pickup bullets for weapon 榴弹 not assigned!"},
        {[&] { bare->GenerateEnergyOnPoint(Vector3()); }, "Energy prefab not assigned!"},
        {[&] { bare->GenerateHealthPackOnPoint(Vector3(), HealthPackType::Random); },
         "Pickup for Helathpack type of Random not assigned!"},
        {[&] { bare->GenerateHealthPackOnPoint(Vector3(), HealthPackType::Large); },
         "Pickup for Helathpack type of Large not assigned!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The exception is caught by hand because its text is compared too. A call that returns
        // normally reaches ADD_FAILURE, and an exception of another type leaves the loop and fails
        // the test.
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const PickupNotAssignedException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_TRUE(bare->DropedPickups().empty());
    // The content has a template for every kind.
    for (int k = 0; k < 10; ++k) pickups->GenerateBulletsOnPoint(Vector3(), AmmoTypes(k));
    // Ten drops stay below the cap of 20, so all of them are still out. The set reaches ten only
    // if each request produced a pickup of a different ammunition kind.
    std::set<AmmoTypes> kinds;
    for (auto* b : Out<BulletsPickup>()) kinds.insert(b->BulletType);
    EXPECT_EQ(kinds.size(), 10u);
}

TEST_F(PickupTest, ARandomHealthPackIsAnyOfTheThreeKinds) {
    std::set<HealthPackType> kinds;
    for (int i = 0; i < 60; ++i) {
        pickups->GenerateHealthPackOnPoint(Vector3(), HealthPackType::Random);
        // Sixty drops run past the cap of 20, so the kind is noted right after each drop, while
        // the newest pickup is sure to be at the back. With three equally likely kinds, 60 draws
        // practically never miss one.
        kinds.insert(Out<HealthPickup>().back()->HealthPackType);
    }
    EXPECT_EQ(kinds, (std::set<HealthPackType>{HealthPackType::Small, HealthPackType::Medium, HealthPackType::Large}));
}

TEST_F(PickupTest, TheTwentyFirstDropPullsTheOldestAndMarksItTaken) {
    std::vector<PickUp*> placed;
    for (int i = 0; i < 20; ++i) {
        pickups->GenerateEnergyOnPoint(Vector3(float(i), 0, 0));
        // The pointers are kept in order of placing, so placed[0] is the oldest drop and the one
        // the cap has to give up first.
        placed.push_back(pickups->DropedPickups().back().Get());
    }
    pickups->GenerateEnergyOnPoint(Vector3(50, 0, 0));
    EXPECT_EQ(pickups->DropedPickups().size(), 20u);
    EXPECT_TRUE(pickups->PickupWasTaked(placed[0]));
    // The list loses placed[0] at the front and gains the new drop at the back, so it stays at 20
    // and placed[1] becomes the oldest.
    EXPECT_EQ(pickups->DropedPickups().front().Get(), placed[1]);
    for (int i = 1; i < 20; ++i) EXPECT_TRUE(Live(placed[size_t(i)]));
}

TEST_F(PickupTest, APickupBackInThePoolLeavesTheDropListAndPlacedAgainIsNotTaken) {
    // Each way back: taken, cleared by the sector check, returned by someone else.
    pickups->GenerateMoneyOnPoint(Vector3(0, 0, 0), 5);
    pickups->GenerateMoneyOnPoint(Vector3(1, 0, 0), 5);
    pickups->GenerateMoneyOnPoint(Vector3(2, 0, 0), 5);
    // The pointers are copied out first because the drop list shrinks with each of the three
    // returns below.
    auto out = Out<MoneyPickup>();
    out[0]->TakePickUp();
    out[1]->ReturnPickup();
    Pool().ReturnToPool(out[2]);
    EXPECT_TRUE(pickups->DropedPickups().empty());
    // Only taking sets the mark. ReturnPickup leaves it clear, so a pickup that was merely cleared
    // away does not look collected to a respawn point.
    EXPECT_TRUE(pickups->PickupWasTaked(out[0]));
    EXPECT_FALSE(pickups->PickupWasTaked(out[1]));
    // A respawn point takes the taken copy back out of the pool itself.
    GameObject* prefab = Template<MoneyPickup>()->GetGameObject();
    // The pool holds several returned copies and may hand out another one first, so it is asked up
    // to three times, stopping as soon as the taken copy is live again.
    for (int i = 0; i < 3 && !Live(out[0]); ++i) Pool().GetFromPool(prefab);
    ASSERT_TRUE(Live(out[0]));
    // Leaving the pool clears the old mark. Without that, a respawned pickup would count as taken
    // before anyone touched it.
    EXPECT_FALSE(pickups->PickupWasTaked(out[0]));
    // Twenty new drops: the cap pulls only its own drops, never that live pickup.
    for (int i = 0; i < 25; ++i) pickups->GenerateEnergyOnPoint(Vector3(float(i), 0, 5));
    EXPECT_TRUE(Live(out[0]));
    EXPECT_FALSE(pickups->PickupWasTaked(out[0]));
}

TEST_F(PickupTest, APickupOutsideTheActiveSectorsGoesBackUntaken) {
    Spawn();
    GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
    Frames(2);
    pickups->GenerateMoneyOnPoint(Vector3(20, 0, 0), 5);
    // This one lies far out on both axes, while the other is 20 units from the origin, so only
    // this one should fall outside the active sectors.
    pickups->GenerateMoneyOnPoint(Vector3(450, 0, 450), 5);
    auto out = Out<MoneyPickup>();
    Frames(150);  // past two clean-up ticks
    EXPECT_TRUE(Live(out[0]));
    EXPECT_FALSE(Live(out[1]));
    EXPECT_FALSE(pickups->PickupWasTaked(out[1]));
    ASSERT_EQ(pickups->DropedPickups().size(), 1u);
    EXPECT_EQ(pickups->DropedPickups()[0].Get(), out[0]);
}

TEST_F(PickupTest, OnlyThePlayerOrAVehicleThePlayerDrivesTakesIt) {
    Spawn();
    auto body = [](const char* name, Faction f, bool vehicle) {
        GameObject* root = GameObject::Create(name);
        // Without a vehicle the faction argument is unused, so the NPC below carries no
        // VehicleStatus even though its row names the player's faction.
        if (vehicle) root->AddComponent<Game::Vehicle::VehicleStatus>()->Faction = f;
        GameObject* part = GameObject::Create("Part");
        // The collider sits on a child and the status on the root, so the pickup must look up the
        // hierarchy from the collider it was touched by.
        part->GetTransform()->SetParent(root->GetTransform(), false);
        return part->AddComponent<engine::BoxCollider>();
    };
    struct Case {
        const char* what;
        engine::Collider* collider;
        bool takes;
    };
    const std::vector<Case> cases{
        {"the player's sensor", &PlayerSensor(), true},
        {"the player's own vehicle", body("Car", Faction::Player, true), true},
        {"a police car", body("Police", Faction::Police, true), false},
        {"an NPC", body("Npc", Faction::Player, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pickups->GenerateMoneyOnPoint(Vector3(40, 0, 0), 10);
        MoneyPickup* m = Out<MoneyPickup>().back();
        // The balance carries over from case to case, so each case checks the difference and not
        // the total.
        const int32_t before = PlayerInfoManager::Money();
        m->OnTriggerEnter(*c.collider);
        EXPECT_EQ(PlayerInfoManager::Money() - before, c.takes ? 10 : 0);
        EXPECT_EQ(Live(m), !c.takes);
        // A refused pickup is put back so that it does not lie about during the next case.
        if (Live(m)) m->ReturnPickup();
    }
}

TEST_F(PickupTest, AHealthPackHealsOnlyBelowFullHealth) {
    Spawn();
    pickups->GenerateHealthPackOnPoint(Vector3(40, 0, 0), HealthPackType::Medium);
    HealthPickup* kit = Out<HealthPickup>()[0];
    player->Health.Setup(200, 200);
    // At full health the touch must change nothing: the kit stays in place, gets no taken mark and
    // writes no feed line, so the player can come back for it when hurt.
    kit->OnTriggerEnter(PlayerSensor());
    EXPECT_TRUE(Live(kit));
    EXPECT_FALSE(pickups->PickupWasTaked(kit));
    EXPECT_TRUE(Lines().empty());
    player->Health.Set(50);
    kit->OnTriggerEnter(PlayerSensor());
    // From 50 to 130 is a gain of 80, which is 40 percent of the 200 maximum; the feed line shows
    // the 40.
    EXPECT_FLOAT_EQ(player->Health.Current, 130);
    EXPECT_FALSE(Live(kit));
    EXPECT_TRUE(pickups->PickupWasTaked(kit));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+40HP"}));
}

TEST_F(PickupTest, EnergyAmmunitionAndAQuestItemDoTheirWork) {
    Spawn();
    Stamina().Set(10);
    pickups->GenerateEnergyOnPoint(Vector3(40, 0, 0));
    Out<EnergyPickup>()[0]->TakePickUp();
    // The stamina starts at 10 and gains 35, the same number the feed line reports.
    EXPECT_FLOAT_EQ(Stamina().Current, 45);
    pickups->GenerateBulletsOnPoint(Vector3(40, 0, 0), AmmoTypes::霰弹枪子弹);
    Out<BulletsPickup>()[0]->TakePickUp();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"获得35能量", "霰弹枪子弹 弹药"}));
}

TEST_F(PickupTest, ACollectionPieceCountsOnceAndAnUnknownOneIsLogged) {
    Spawn();
    auto* collections = GameObject::Create("Collections")->AddComponent<CollectionPickUpsManager>();
    CollectionPickup* prefab = Template<CollectionPickup>();
    ASSERT_NE(prefab, nullptr);
    // Both copies come straight from the pool instead of through a drop, and only the first is
    // registered with the collection manager, as number 2.
    auto* piece = Pool().GetFromPool(prefab, Vector3(5, 0, 5), engine::Quaternion::Identity());
    auto* stray = Pool().GetFromPool(prefab, Vector3(6, 0, 5), engine::Quaternion::Identity());
    collections->OnPickupCreate(2, piece->GetGameObject());
    piece->TakePickUp();
    // The flags are indexed by the registered number, so taking piece 2 gives three entries with
    // only the last one set.
    EXPECT_EQ(collections->collectinBools, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(PlayerInfoManager::Money(), CollectionPickup::Reward);
    ASSERT_NE(stray, piece);
    // The stray was never registered, so the manager reports false and the flags stay as they
    // were.
    EXPECT_FALSE(collections->ElementWasTaken(stray->GetGameObject()));
    EXPECT_EQ(collections->collectinBools, (std::vector<bool>{false, false, true}));
    // A weapon placed by a collection point counts in the flags only.
    auto* weapon = Pool().GetFromPool(Template<WeaponPickup>(), Vector3(7, 0, 5), engine::Quaternion::Identity());
    collections->OnPickupCreate(0, weapon->GetGameObject());
    weapon->TakePickUp();
    EXPECT_EQ(collections->collectinBools, (std::vector<bool>{true, false, true}));
    // The balance is still a single reward: the weapon set flag 0 but paid no money.
    EXPECT_EQ(PlayerInfoManager::Money(), CollectionPickup::Reward);
    EXPECT_FALSE(Live(weapon));
}

// A weapon lying in the street: the first one is given through the shop and put into the free
// slot of its kind; once owned it brings its rounds and stays out of a second slot; an ID the
// catalogue lacks gives nothing and says so.
TEST_F(PickupTest, AWeaponIsGivenIntoItsFreeSlotOrBringsRoundsOnceOwned) {
    Spawn();
    Content::RangedWeapons::AddAmmoManager();
    auto* holder = player->GetComponent<Game::Weapons::WeaponController>();
    const int32_t k = holder->WeaponSet.FirstSlotOfType(Game::Weapons::WeaponSlotTypes::Additional);
    ASSERT_GE(k, 0);
    // The prefab is read before the slot is emptied, because it is needed below for the catalogue
    // entry and to recognise the gun when it comes back.
    Game::Weapons::Weapon* pistol = holder->WeaponSet.Slots[size_t(k)].WeaponPrefab.Get();
    ASSERT_NE(pistol, nullptr);
    holder->UnEquipWeapon(k);
    GameObject* catalogue = GameObject::Create("Items");
    catalogue->AddComponent<Game::Items::ItemsManager>();
    GameObject* entry = GameObject::Create("PistolItem");
    entry->GetTransform()->SetParent(catalogue->GetTransform(), false);
    auto* item = entry->AddComponent<Game::Items::GameItemWeapon>();
    item->ID = 801;
    item->Weapon = pistol;
    item->AmmoCount = 40;
    item->ShopVariables.Name = "手枪";
    GameObject::Create("StuffManager")->AddComponent<Game::Shop::StuffManager>();
    GameObject::Create("ShopManager")->AddComponent<Game::Shop::ShopManager>();
    Game::Weapons::JointAmmoContainer* rounds = Game::Weapons::AmmoManager::Instance()->GetContainer(pistol->AmmoType);
    ASSERT_NE(rounds, nullptr);
    const std::string key = Game::Shop::Loadout::KeyFromWeaponSlot(k);
    // This is a reference, so the check in the loop sees what the shop writes into the current
    // loadout during each case.
    auto& loadout = Game::Shop::PlayerStoreProfile::CurrentLoadout.Weapons;

    struct Case {
        const char* what;
        int32_t id;
        // None: the new gun loads its magazine from the reserve.
        std::optional<int32_t> addedRounds;
        std::vector<std::string> lines;
        int32_t errors;
    };
    // The cases share one world and depend on their order: the second brings rounds only because
    // the first gave the gun, and the expected lines include those of earlier cases.
    const std::vector<Case> cases{
        {"the first pistol", 801, std::nullopt, {"手枪"}, 0},
        {"a second one", 801, 40, {"手枪", "手枪"}, 0},
        {"an unknown ID", 999, 0, {"手枪", "手枪"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* pickup = Pool().GetFromPool(Template<WeaponPickup>(), Vector3(7, 0, 5), engine::Quaternion::Identity());
        pickup->GameItemWeaponId = c.id;
        const int32_t before = rounds->AmmoCount();
        const int32_t money = PlayerInfoManager::Money();
        // A new capture for each case keeps the error count to what this one pickup logged.
        engine::LogCapture log;
        pickup->OnTriggerEnter(PlayerSensor());
        // The pickup is used up in every case, even when its ID is unknown and it gives nothing.
        EXPECT_FALSE(Live(pickup));
        EXPECT_EQ(log.Count(engine::LogType::Error, "the catalogue has no weapon with ID 999"), c.errors);
        if (c.addedRounds) {
            EXPECT_EQ(rounds->AmmoCount() - before, *c.addedRounds);
        }
        EXPECT_EQ(PlayerInfoManager::Money(), money);
        // Ownership must stay at exactly 1 after all three cases; a second pistol brings its 40
        // rounds and does not raise it.
        EXPECT_EQ(Game::Shop::ShopManager::GetBIValue(801, false), 1);
        EXPECT_EQ(holder->WeaponSet.Slots[size_t(k)].WeaponPrefab.Get(), pistol);
        EXPECT_EQ(loadout[key], 801);
        int32_t pistols = 0;
        // Each comparison adds 0 or 1, so the sum is the number of slots holding the pistol, and a
        // copy in a second slot would make it 2.
        for (const auto& slot : holder->WeaponSet.Slots) pistols += slot.WeaponPrefab.Get() == pistol;
        EXPECT_EQ(pistols, 1);
        EXPECT_EQ(Lines(), c.lines);
    }
}

// Lying pickups on their own, with nothing else in the world that allocates.
class LyingPickupsTest : public coretest::CoreTest {};

TEST_F(LyingPickupsTest, SpinAndCheckTheirSectorWithoutAllocating) {
    UseDefaultModules();
    Game::GameLayers::Apply();
    // A bare object with the player's tag is enough here and keeps a full character's own work out
    // of the allocation count.
    GameObject::Create("Player")->SetTag(std::string(Game::GameTags::Player));
    auto& pool = *GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
    PickUpManager* pickups = Content::PickupContent::Build();
    // Twenty drops fill the cap exactly, so none is pulled and all twenty are there to be updated.
    for (int i = 0; i < 20; ++i) pickups->GenerateMoneyOnPoint(Vector3(float(i), 0, 30), 5);
    // The pool tops itself up with spare copies first.
    for (int i = 0; i < 3000 && !pool.FillRequests().empty(); ++i) Frame();
    ASSERT_TRUE(pool.FillRequests().empty());
    Frames(2);
    auto* first = pickups->DropedPickups().front().Get();
    const float before = first->RotateCenter->GetTransform()->EulerAngles().y;
    // Counting starts here, so everything that sets up the scene has to stay above this line.
    testsupport::AllocationCounter counter;
    Frames(150);  // past the next sector checks
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(pickups->DropedPickups().size(), 20u);
    // The changed angle shows that the pickups really were updated, so the zero count above does
    // not come from idle objects.
    EXPECT_NE(first->RotateCenter->GetTransform()->EulerAngles().y, before);
}

}  // namespace

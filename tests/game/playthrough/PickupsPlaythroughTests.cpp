// The hero in the city runs over money, a first-aid kit and a pistol lying on the sidewalk
// ahead: the money counter and his health rise, the pistol goes into his empty pistol slot
// and is his for good, and the lines of all three come up in the feed.
#include <string>

#include <gtest/gtest.h>

#include "content/economy/CatalogueContent.h"
#include "content/scenes/GameScenes.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/BaseProfile.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/Loadout.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ShopManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/world/PickUpManager.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using engine::Vector3;
using Game::GlobalComponent::PlayerInfoManager;
using Game::PickUps::PickUpManager;
using Game::Weapons::WeaponSlotTypes;

using PickupsPlaythrough = playthroughtest::KeyboardSceneTest;

// Drops three pickups in a line ahead of the hero, holds W until none is left or the frames run
// out, then compares his state with what was read before the run. The setup fixes the starting
// point each final check depends on: an empty weapon slot, an item not yet bought, halved health
// and a noted money total. Setup steps use ASSERT, which ends the test at once, while the results
// use EXPECT, so one failed run reports every wrong result.
TEST_F(PickupsPlaythrough, TheHeroRunsOverMoneyAFirstAidKitAndAPistol) {
    engine::GameObject* body = EnterCity();
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Game::Character::Player>();
    PickUpManager* pickups = PickUpManager::Existing();
    ASSERT_TRUE(player && pickups);
    // Position and heading are read once, so the pickups lie on one straight line at 3, 6 and 9
    // units, and the run must follow that line to reach them.
    const Vector3 at = body->GetTransform()->Position();
    const Vector3 ahead = body->GetTransform()->Forward();
    pickups->GenerateMoneyOnPoint(at + ahead * 3, 75);
    pickups->GenerateHealthPackOnPoint(at + ahead * 6, Game::PickUps::HealthPackType::Small);
    // His pistol slot empty, and a pistol lying further on.
    Game::Weapons::WeaponController* holder = Game::Character::PlayerManager::Instance()->DefaultWeaponController.Get();
    ASSERT_NE(holder, nullptr);
    // The result is checked for being negative before it is cast to size_t, where -1 would become
    // a huge index.
    const int32_t slot = holder->WeaponSet.FirstSlotOfType(WeaponSlotTypes::Additional);
    ASSERT_GE(slot, 0);
    // Taken before the slot is emptied, as the reference for both the catalogue item and the
    // refilled slot.
    Game::Weapons::Weapon* pistol = holder->WeaponSet.Slots[size_t(slot)].WeaponPrefab.Get();
    ASSERT_NE(pistol, nullptr);
    holder->UnEquipWeapon(slot);
    ASSERT_TRUE(holder->WeaponSlotIsEmpty(slot));
    // The catalogue's pistol, which the street's weapon pickup carries.
    auto* item = dynamic_cast<Game::Items::GameItemWeapon*>(
        Game::Items::ItemsManager::Instance()->GetItem(Content::CatalogueContent::kPistolID));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Weapon.Get(), pistol);
    ASSERT_FALSE(Game::Shop::ShopManager::BoughtAlredy(item));
    Game::PickUps::PickUp* weaponTemplate = nullptr;
    // There is no break, so the last weapon pickup in the list becomes the template.
    for (const auto& p : pickups->Pickups)
        if (dynamic_cast<Game::PickUps::WeaponPickup*>(p.Get())) weaponTemplate = p.Get();
    ASSERT_NE(weaponTemplate, nullptr);
    auto* lying = dynamic_cast<Game::PickUps::WeaponPickup*>(pickups->PlacePickupPrefab(weaponTemplate, at + ahead * 9));
    ASSERT_NE(lying, nullptr);
    EXPECT_EQ(lying->GameItemWeaponId, item->ID);
    // With nothing lying there the run would end after zero frames and the later emptiness check
    // would pass without proof.
    ASSERT_EQ(pickups->DropedPickups().size(), 3u);
    // Half health leaves room for the kit to show a rise.
    player->Health.Set(player->Health.Max / 2);
    const float hurt = player->Health.Current;
    const int32_t money = PlayerInfoManager::Money();

    engine::Input::InjectKey(engine::KeyCode::W, true);
    // Stops at the last pickup taken, or after 450 frames if one is missed.
    for (int i = 0; i < 450 && !pickups->DropedPickups().empty(); ++i) Frame();
    engine::Input::InjectKey(engine::KeyCode::W, false);
    Frames(5);

    EXPECT_TRUE(pickups->DropedPickups().empty());
    EXPECT_EQ(PlayerInfoManager::Money(), money + 75);
    EXPECT_GT(player->Health.Current, hurt);
    auto* feed = Game::GlobalComponent::InGameLogManager::Existing();
    ASSERT_NE(feed, nullptr);
    std::string lines;
    // The bar closes each line, so a search ending in it matches only at a line's end.
    for (size_t i = 0; i < feed->ShownCount(); ++i)
        lines += feed->ShownLine(i)->GetComponent<engine::Text>()->GetText() + "|";
    EXPECT_NE(lines.find("75 金钱|"), std::string::npos) << lines;
    EXPECT_NE(lines.find("+20HP|"), std::string::npos) << lines;
    EXPECT_NE(lines.find("手枪|"), std::string::npos) << lines;
    EXPECT_EQ(holder->WeaponSet.Slots[size_t(slot)].WeaponPrefab.Get(), pistol);
    EXPECT_NE(holder->WeaponSet.Slots[size_t(slot)].WeaponInstance.Get(), nullptr);
    EXPECT_TRUE(Game::Shop::ShopManager::BoughtAlredy(item));
    EXPECT_EQ(Game::Shop::PlayerStoreProfile::CurrentLoadout.Weapons[Game::Shop::Loadout::KeyFromWeaponSlot(slot)],
              item->ID);
}

}  // namespace

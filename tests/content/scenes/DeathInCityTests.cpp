// The hero's death in the game scene: out of breath in the bay he drowns, turns down the
// revive offer, and after the black screen stands at the port nearest to where he went
// down, free of charge, with the game screen back.
#include <gtest/gtest.h>

#include "content/city/CityMetrics.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "tests/content/scenes/BodyInCityFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Character::PlayerDieManager;

class DeathInCity : public citytest::BodyInCityTest {
protected:
    bool KeepPlayer() const override { return true; }
};

TEST_F(DeathInCity, DrownedInTheBayHeComesBackAtTheNearestPort) {
    auto* player = dynamic_cast<Game::Character::Player*>(human_);
    ASSERT_NE(player, nullptr);
    PlayerDieManager* die = PlayerDieManager::Instance();
    ASSERT_NE(die, nullptr);
    ASSERT_GE(die->Ports.size(), 2u);
    ASSERT_NE(die->HospitalRessurectPoint.Get(), nullptr);
    ASSERT_NE(die->PoliceRessurectPoint.Get(), nullptr);

    GameObject* hud = GameObject::Find("UI/Canvas/Game");
    ASSERT_NE(hud, nullptr);
    // In open water beside the second pier, tired and hurt.
    const Content::CityPoint* port = City().FindPoint("Port_2");
    ASSERT_NE(port, nullptr);
    const Vector3 bay(port->position.x + 14, Content::CityMetrics::kWaterSurfaceY - 0.5f, City().waterEdgeZ - 12);
    player->GetTransform()->SetPosition(bay);
    Frames(kSecond / 2);
    ASSERT_TRUE(player->IsInWater);
    Game::GlobalComponent::PlayerInfoManager::SetMoney(300);
    player->Health.Set(3);
    ASSERT_TRUE(Until(
        [&] {
            player->stats.Get()->stamina.Set(0);
            return player->Dead;
        },
        5 * kSecond));
    EXPECT_EQ(player->LastDamageType, Game::Character::DamageType::Water);

    Game::UI::UniversalYesNoPanel* dialog = Game::UI::UniversalYesNoPanel::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsShown()) << "the revive offer";
    dialog->NoClick();
    ASSERT_TRUE(die->deadEventTriggered);
    EXPECT_FALSE(hud->ActiveSelf()) << "the dead panel replaces the game screen";

    ASSERT_TRUE(Until([&] { return !player->Dead; }, 2 * kSecond));
    ASSERT_TRUE(Until([&] { return die->Links.DeadMessageText->GetText() == die->DeadMessage; }, 3 * kSecond));
    ASSERT_TRUE(Until([&] { return !die->deadEventTriggered && hud->ActiveSelf(); }, 5 * kSecond));
    Frames(kSecond);
    EXPECT_TRUE(player->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(player->IsInWater);
    const Vector3 at = player->GetTransform()->Position();
    EXPECT_LT((at - port->position).Magnitude(), 1.0f) << at.x << " " << at.y << " " << at.z;
    EXPECT_EQ(Game::GlobalComponent::PlayerInfoManager::Money(), 300) << "a port is free";
}

}  // namespace

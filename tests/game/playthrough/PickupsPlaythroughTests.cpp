// The hero in the city runs over money and a first-aid kit lying on the sidewalk ahead: the
// money counter and his health rise, the kit's and the money's lines come up in the feed.
#include <string>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/BaseProfile.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/player/Player.h"
#include "game/world/PickUpManager.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using engine::Vector3;
using Game::GlobalComponent::PlayerInfoManager;
using Game::PickUps::PickUpManager;

using PickupsPlaythrough = playthroughtest::KeyboardSceneTest;

TEST_F(PickupsPlaythrough, TheHeroRunsOverMoneyAndAFirstAidKit) {
    Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(300);
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Game::Character::Player>();
    PickUpManager* pickups = PickUpManager::Existing();
    ASSERT_TRUE(player && pickups);
    const Vector3 at = body->GetTransform()->Position();
    const Vector3 ahead = body->GetTransform()->Forward();
    pickups->GenerateMoneyOnPoint(at + ahead * 3, 75);
    pickups->GenerateHealthPackOnPoint(at + ahead * 6, Game::PickUps::HealthPackType::Small);
    ASSERT_EQ(pickups->DropedPickups().size(), 2u);
    player->Health.Set(player->Health.Max / 2);
    const float hurt = player->Health.Current;
    const int32_t money = PlayerInfoManager::Money();

    engine::Input::InjectKey(engine::KeyCode::W, true);
    for (int i = 0; i < 300 && !pickups->DropedPickups().empty(); ++i) Frame();
    engine::Input::InjectKey(engine::KeyCode::W, false);
    Frames(5);

    EXPECT_TRUE(pickups->DropedPickups().empty());
    EXPECT_EQ(PlayerInfoManager::Money(), money + 75);
    EXPECT_GT(player->Health.Current, hurt);
    auto* feed = Game::GlobalComponent::InGameLogManager::Existing();
    ASSERT_NE(feed, nullptr);
    std::string lines;
    for (size_t i = 0; i < feed->ShownCount(); ++i)
        lines += feed->ShownLine(i)->GetComponent<engine::Text>()->GetText() + "|";
    EXPECT_NE(lines.find("75 金钱|"), std::string::npos) << lines;
    EXPECT_NE(lines.find("+20HP|"), std::string::npos) << lines;
}

}  // namespace

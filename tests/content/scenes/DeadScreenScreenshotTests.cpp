// The hero's death in the game scene drawn offscreen: after the revive offer is turned down
// the screen goes black and the message is typed in red in its middle, one character after
// another. Skips when no OpenGL context can be made; the pictures are left
// in the shared city-test folder.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "tests/content/city/GameSceneShotFixture.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using testsupport::Measure;
using testsupport::Picture;
using testsupport::Region;

bool Red(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }

class DeadScreenShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterGameScene();
    }
    template <typename P>
    bool Until(P p, int frames) {
        for (int i = 0; i < frames && !p(); ++i) Frames(1);
        return p();
    }
};

TEST_F(DeadScreenShot, BlackScreenWithTheTypedMessage) {
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Game::Character::Player>();
    ASSERT_NE(player, nullptr);
    Game::Character::PlayerDieManager* die = Game::Character::PlayerDieManager::Instance();
    ASSERT_NE(die, nullptr);
    Frames(10);
    player->Die();
    Frames(1);
    Game::UI::UniversalYesNoPanel* dialog = Game::UI::UniversalYesNoPanel::Instance();
    ASSERT_TRUE(dialog && dialog->IsShown());
    dialog->NoClick();
    const engine::Text* message = die->Links.DeadMessageText.Get();
    ASSERT_NE(message, nullptr);

    // The first character on the black.
    ASSERT_TRUE(Until([&] { return !message->GetText().empty(); }, 120));
    const Picture begun = Shoot("dead-screen-begun.png", kW, kH);
    // The whole message.
    ASSERT_TRUE(Until([&] { return message->GetText() == die->DeadMessage; }, 120));
    const Picture typed = Shoot("dead-screen.png", kW, kH);
    if (typed.w == 0 || begun.w == 0) return;

    // The city is gone: black from edge to edge around the message.
    for (const auto& [x0, y0, x1, y1] : {std::array{0, 0, kW, 150}, std::array{0, 390, kW, kH},
                                         std::array{0, 150, 150, 390}, std::array{810, 150, kW, 390}}) {
        const Region dark = Measure(typed, x0, y0, x1, y1, testsupport::AnyPixel);
        EXPECT_LT(dark.luma, 4) << x0 << "," << y0;
        EXPECT_LT(dark.lumaSpread, 3) << x0 << "," << y0;
    }
    // Three large red characters side by side in the middle (72 px type at this size).
    const Region text = Measure(typed, 240, 200, 720, 340, Red);
    EXPECT_GT(text.hits, 1500);
    int columns = 0;
    for (int k = 0; k < 3; ++k) {
        const int x0 = 390 + k * 55;
        if (Measure(typed, x0, 230, x0 + 55, 310, Red).hits > 150) ++columns;
    }
    EXPECT_EQ(columns, 3);
    // Begun: one character, centred alone; where the outer two will stand it is still black.
    EXPECT_GT(Measure(begun, 450, 230, 510, 310, Red).hits, 150);
    EXPECT_LT(Measure(begun, 380, 230, 440, 310, Red).hits, 10);
    EXPECT_LT(Measure(begun, 520, 230, 580, 310, Red).hits, 10);
}

}  // namespace

// The weapon pieces of the game screen: handed to the holder, hidden until a firearm is held.
#include <gtest/gtest.h>

#include "content/ui/UIWidgets.h"
#include "content/ui/WeaponHudContent.h"
#include "engine/object/Objects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/WeaponController.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

// Runs AddWeaponHud on a bare canvas with a fresh WeaponController and checks which references the
// controller received and that the pieces begin out of sight.
class WeaponHudContent : public coretest::CoreTest {};

TEST_F(WeaponHudContent, ThePiecesAreHandedToTheHolderAndStartHidden) {
    engine::GameObject* canvas = Game::Content::UIWidgets::MakeCanvas("Canvas", 10);
    auto* holder = engine::GameObject::Create("Hero")->AddComponent<Game::Weapons::WeaponController>();
    Game::UI::AddWeaponHud(canvas, *holder);
    ASSERT_NE(holder->AmmoText.Get(), nullptr);
    ASSERT_NE(holder->WeaponImage.Get(), nullptr);
    ASSERT_NE(holder->BuyAmmoBtn.Get(), nullptr);
    EXPECT_EQ(holder->AmmoText.Get()->GetGameObject()->Name(), "AmmoText");
    EXPECT_EQ(holder->BuyAmmoBtn.Get()->Name(), "BuyAmmoBtn");
    // The two are hidden by different switches: the text by its disabled component, the buy button
    // by its inactive object. Code that shows them has to use the matching switch.
    EXPECT_FALSE(holder->AmmoText.Get()->Enabled());
    EXPECT_FALSE(holder->BuyAmmoBtn.Get()->ActiveSelf());
}

}  // namespace

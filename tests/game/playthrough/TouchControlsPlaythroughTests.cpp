// The hero in the city by the on-screen controls, the desktop mouse standing in for touch 0:
// a drag on the move stick walks him, and a touch on the look area holds aim and fire until
// the finger lifts, with the attack request reaching his weapon holder.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/combat/WeaponController.h"
#include "game/input/ControlPanels.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using engine::Input;
using engine::Vector3;
using engine::VirtualInput;

// A gun that is always ready and counts the shots asked of it.
class CountingGun : public Game::Weapons::WeaponController {
public:
    int attacks = 0;
    bool HasCurrentWeapon() const override { return true; }
    Game::Weapons::WeaponArchetype CurrentArchetype() const override { return Game::Weapons::WeaponArchetype::Ranged; }
    Game::Weapons::RangedAttackState CurrentRangedAttackState() const override {
        return Game::Weapons::RangedAttackState::Shoot;
    }
    bool CurrentWeaponIsFists() const override { return false; }
    void Attack() override { ++attacks; }
    void Attack(const Vector3&) override { ++attacks; }
};

class TouchControlsPlaythrough : public playthroughtest::PlayerSceneTest {};

TEST_F(TouchControlsPlaythrough, TheMouseDragsTheStickAndTouchesTheLookAreaToFire) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(30);
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Game::Character::Player>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(Game::Character::Input::ControlsPanelManager::Instance(), nullptr);
    auto* gun = body->AddComponent<CountingGun>();
    player->weaponController = gun;
    if (auto* c = player->animController.Get()) c->weaponController = gun;

    const float k = float(engine::Screen::Width()) / 1280.0f;
    const Vector3 stick(230 * k, 230 * k, 0);
    const Vector3 from = body->GetTransform()->Position();
    Input::SetMouseAsTouch(true);
    Input::InjectMouseMove(stick.x, stick.y);
    Frames(1);
    Input::InjectMouseButton(0, true);
    Frames(1);
    for (int i = 1; i <= 8; ++i) {
        Input::InjectMouseMove(stick.x, stick.y + 10.0f * float(i));
        Frames(1);
    }
    EXPECT_GT(VirtualInput::GetAxis("Vertical"), 0.7f);
    Frames(120);
    const float walked = (body->GetTransform()->Position() - from).Magnitude();
    EXPECT_GT(walked, 2.0f) << "the hero walks by the stick";
    Input::InjectMouseButton(0, false);
    Frames(2);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
    std::printf("walked %.2f m by the stick\n", walked);

    // The look area, clear of the keys: upper middle of the right half.
    const Vector3 look(float(engine::Screen::Width()) * 0.62f, float(engine::Screen::Height()) * 0.75f, 0);
    gun->attacks = 0;
    Input::InjectMouseMove(look.x, look.y);
    Frames(1);
    Input::InjectMouseButton(0, true);
    Frames(3);
    EXPECT_TRUE(VirtualInput::GetButton("Aim"));
    EXPECT_TRUE(VirtualInput::GetButton("Fire"));
    FixedSteps(10);
    EXPECT_GT(gun->attacks, 0) << "the attack request reaches the weapon holder";
    Input::InjectMouseButton(0, false);
    Frames(2);
    EXPECT_FALSE(VirtualInput::GetButton("Aim"));
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));
    std::printf("%d attack requests while the look area was held\n", gun->attacks);
}

}  // namespace

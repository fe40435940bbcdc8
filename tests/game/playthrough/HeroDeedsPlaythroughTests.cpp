// The hero's deeds in the city in one run, by keyboard and mouse: the kick key throws a stranger
// across the street; the plasma blades, chosen on the weapon panel opened from the HUD's weapon
// button, cut down three more one after another and the combo meter shows; the rocket launcher,
// aimed by the right button, fires into the building face under the crosshair and the blast goes
// off at the wall; then, worn out in the bay, he drowns, turns the revive offer down by its
// button, and after the dead panel and the black screen stands at the nearest port.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "content/character/HumanoidBody.h"
#include "content/city/CityLayout.h"
#include "content/city/CityMetrics.h"
#include "content/effects/ExplosionContent.h"
#include "content/scenes/GameScenes.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/ComboManager.h"
#include "game/combat/Explosion.h"
#include "game/combat/ExplosionSFX.h"
#include "game/combat/Projectile.h"
#include "game/combat/Weapon.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/combat/WeaponManager.h"
#include "content/weapons/RangedWeapons.h"
#include "game/core/BaseProfile.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/player/AnimationController.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/SuperKick.h"
#include "game/player/TargetManager.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"
#include "tests/support/UiClick.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Vector3;
using Game::Character::Human;

constexpr int kSecond = 60;

class HeroDeedsPlaythrough : public playthroughtest::KeyboardSceneTest {
protected:
    void TearDown() override {
        Input::InjectMouseButton(0, false);
        KeyboardSceneTest::TearDown();
    }
    static GameObject* FindActive(engine::Transform* root, const std::string& name) {
        for (int32_t i = 0; i < root->ChildCount(); ++i) {
            engine::Transform* c = root->GetChild(i);
            if (!c->GetGameObject()->ActiveInHierarchy()) continue;
            if (c->GetGameObject()->Name() == name) return c->GetGameObject();
            if (GameObject* deeper = FindActive(c, name)) return deeper;
        }
        return nullptr;
    }
    // Presses and lifts the mouse over the middle of an active object's rectangle.
    void Click(GameObject* go) { testsupport::ClickMiddle(E(), go); }
    void Click(const std::string& canvasPath) {
        GameObject* canvas = GameObject::Find("UI/Canvas");
        ASSERT_NE(canvas, nullptr);
        engine::Transform* t = canvas->GetTransform()->Find(canvasPath);
        ASSERT_NE(t, nullptr) << canvasPath;
        Click(t->GetGameObject());
    }
    // The weapon button opens the paused panel; the slot's button takes the weapon.
    void ChooseSlot(size_t slot) {
        Click("Game/Weapon/WeaponButton");
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the weapon panel pauses the game";
        Click("ChooseWeaponPanel/Box/Slot" + std::to_string(slot));
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        Frames(10);
    }
    // Holds the left mouse button (fire) in the middle of the street view until p holds.
    template <typename P>
    bool FireUntil(P p, int frames) {
        Input::InjectMouseButton(0, true);
        bool held = false;
        for (int i = 0; i < frames && !(held = p()); ++i) Frame();
        Input::InjectMouseButton(0, false);
        Frames(2);
        return held || p();
    }
    template <typename P>
    bool Until(P p, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (p()) return true;
            Frame();
        }
        return p();
    }
};

TEST_F(HeroDeedsPlaythrough, AKickCombosARocketAtAWallAndADrowningInTheCity) {
    GameObject* body = EnterCity();
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Game::Character::Player>();
    auto* holder = body->GetComponent<Game::Weapons::WeaponController>();
    auto* combos = Game::Weapons::ComboManager::Instance();
    ASSERT_TRUE(player && holder && combos);
    engine::Transform* t = body->GetTransform();
    // The mouse rests in the middle of the street view, clear of the HUD's keys.
    const auto middle = [] {
        Input::InjectMouseMove(float(engine::Screen::Width()) * 0.5f, float(engine::Screen::Height()) * 0.55f);
    };

    {
        SCOPED_TRACE("a kick across the street");
        auto* kick = body->GetComponentInChildren<Game::Character::SuperKick>();
        ASSERT_NE(kick, nullptr);
        GameObject* button = kick->SuperKickButton.Get();
        ASSERT_NE(button, nullptr);
        // First, down the open street ahead of the start, with no bodies at his feet yet (the
        // kick takes the first thing within reach, a corpse's limb as well).
        const Vector3 at = t->Position() + t->Forward() * 2.0f;
        Human* stranger = playthroughtest::Stranger(at, -t->Forward());
        ASSERT_TRUE(Until([&] { return button->ActiveSelf(); }, kSecond)) << "the kick button shows";
        Input::InjectKey(KeyCode::V, true);
        Frame();
        Input::InjectKey(KeyCode::V, false);
        Frames(40);
        ASSERT_TRUE(stranger->Dead);
        EXPECT_EQ(stranger->KilledByAbillity, Game::Shop::WeaponNameList::SuperKick);
        GameObject* ragdoll = stranger->CurrentRagdoll();
        ASSERT_NE(ragdoll, nullptr);
        const engine::Rigidbody* bone = ragdoll->GetComponentInChildren<engine::Rigidbody>();
        ASSERT_NE(bone, nullptr);
        float farthest = 0;
        for (int i = 0; i < 150; ++i) {
            Frame();
            Vector3 away = bone->Position() - at;
            away.y = 0;
            farthest = std::max(farthest, away.Magnitude());
        }
        std::printf("the kicked body flew %.1f m\n", farthest);
        EXPECT_GT(farthest, 10) << "across the street";
    }

    {
        SCOPED_TRACE("three kills with the plasma blades");
        GameObject* meter = combos->ComboPanel.Get()->GetGameObject();
        EXPECT_FALSE(meter->ActiveSelf());
        ChooseSlot(holder->WeaponSet.Slots.size() - 1);
        ASSERT_NE(holder->CurrentWeapon(), nullptr);
        ASSERT_EQ(holder->CurrentWeapon()->WeaponNameInList, Game::Shop::WeaponNameList::PlasmaBlades);
        middle();
        for (int kill = 1; kill <= 3; ++kill) {
            SCOPED_TRACE(kill);
            Human* stranger = playthroughtest::Stranger(t->Position() + t->Forward() * 0.8f, -t->Forward());
            Frames(10);
            stranger->Health.Current = 20;
            ASSERT_TRUE(FireUntil([&] { return stranger->Dead; }, 400)) << "health " << stranger->Health.Current;
            Frames(20);
        }
        EXPECT_TRUE(meter->ActiveSelf());
        EXPECT_EQ(combos->ComboMeterText.Get()->GetText(), "X3 COMBO with PlasmaBlades");
        // The window passes; the meter hides before the next deed.
        const float lastKill = combos->previousKillTime;
        ASSERT_TRUE(Until([&] { return engine::Time::GetTime() > lastKill + combos->maxTimeBetweenKills + 0.5f; },
                          60 * kSecond));
        EXPECT_FALSE(meter->ActiveSelf());
    }

    {
        SCOPED_TRACE("a rocket into a wall");
        const size_t rocketSlot = 2 + size_t(Content::RangedWeapons::kGunCount);
        // The shared profile keeps what earlier runs spent: a full reserve of rockets first.
        if (const auto* launcher = holder->WeaponSet.Slots[rocketSlot].WeaponInstance.Get())
            if (auto* ammo = Game::Weapons::AmmoManager::Instance())
                if (auto* reserve = ammo->GetContainer(launcher->AmmoType)) reserve->SetAmmoCount(20);
        ChooseSlot(rocketSlot);
        ASSERT_NE(holder->CurrentWeapon(), nullptr);
        Frames(kSecond);
        // Turned by the mouse until the crosshair rests on a building face near enough to hit and
        // far enough for the blast to spare him.
        auto* aim = Game::Character::TargetManager::Instance();
        ASSERT_NE(aim, nullptr);
        const engine::LayerMask walls = body->GetComponent<Game::Character::AnimationController>()->WallsLayerMask;
        engine::RaycastHit wall;
        ASSERT_TRUE(TurnToAWall(walls, Content::ExplosionContent::kRange + 4, wall)) << "a wall under the crosshair";
        // Aimed first (the right button), the launcher up on the shoulder and the view over it.
        Input::InjectMouseButton(1, true);
        Frames(25);
        const engine::Ray ray = aim->GetCameraScreenPointToRay();
        ASSERT_TRUE(engine::Physics::Raycast(ray, wall, 60, walls, engine::QueryTriggerInteraction::Ignore));
        std::printf("the wall %.1f m off at %.1f %.1f %.1f\n", wall.distance, wall.point.x, wall.point.y, wall.point.z);

        // One shot; the blast goes off where the rocket meets the wall, on its near side.
        // The blast shows where the shared fireball, smoke and debris go off.
        Game::Effects::ExplosionSFX* sfx = Game::Effects::ExplosionSFX::Instance();
        ASSERT_NE(sfx, nullptr);
        std::vector<Vector3> blasts;
        auto* launcher = dynamic_cast<Game::Weapons::RangedWeapon*>(holder->CurrentWeapon());
        ASSERT_NE(launcher, nullptr);
        const float before = launcher->lastAttackTime;
        bool fired = false, flew = false;
        Vector3 rocketAt;
        Input::InjectMouseButton(0, true);
        for (int i = 0; i < 4 * kSecond && blasts.empty(); ++i) {
            Frame();
            fired = fired || launcher->lastAttackTime != before;
            if (fired) Input::InjectMouseButton(0, false);
            for (auto* r : engine::FindObjectsOfType<Game::Weapons::Projectile>()) {
                flew = true;
                rocketAt = r->GetTransform()->Position();
            }
            for (const auto& h : sfx->emmiters)
                if (h.Get() && h.Get()->ParticleCount() > 0) {
                    blasts.push_back(sfx->GetTransform()->Position());
                    break;
                }
        }
        Input::InjectMouseButton(1, false);
        Input::InjectMouseButton(0, false);
        EXPECT_TRUE(fired);
        ASSERT_TRUE(flew) << "a rocket flew";
        ASSERT_FALSE(blasts.empty()) << "the rocket went off";
        const Vector3 blast = blasts.front();
        std::printf("the blast at %.1f %.1f %.1f\n", blast.x, blast.y, blast.z);
        // At the face the crosshair was on (a grazing face meets the muzzle's line a little nearer,
        // the more so the farther it is).
        EXPECT_LT(Vector3::Distance(blast, wall.point), 6.0f + 0.1f * wall.distance);
        engine::RaycastHit back;
        ASSERT_TRUE(engine::Physics::Raycast(engine::Ray(blast + wall.normal, -wall.normal), back, 2.5f, walls,
                                             engine::QueryTriggerInteraction::Ignore))
            << "at the wall";
        EXPECT_EQ(back.collider.Get(), wall.collider.Get());
        EXPECT_GT(Vector3::Dot(blast - wall.point, wall.normal), -0.3f) << "not through it";
        EXPECT_GT(Vector3::Dot(rocketAt - wall.point, wall.normal), -0.3f) << "the rocket's last place, before the wall";
        Frames(2 * kSecond);
        for (auto* r : engine::FindObjectsOfType<Game::Weapons::Projectile>())
            EXPECT_FALSE(r->GetGameObject()->ActiveInHierarchy()) << "nothing flies on past the wall";
        EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "the blast out of his reach leaves him standing";
        EXPECT_FALSE(player->Dead);
    }

    {
        SCOPED_TRACE("drowned in the bay, back at the nearest port");
        auto* die = Game::Character::PlayerDieManager::Instance();
        ASSERT_NE(die, nullptr);
        GameObject* hud = GameObject::Find("UI/Canvas/Game");
        ASSERT_NE(hud, nullptr);
        ASSERT_GE(die->Ports.size(), 2u);
        const Content::CityPoint* second = Content::CurrentCityLayout()->FindPoint("Port_2");
        ASSERT_NE(second, nullptr);
        // Out in the bay beside the second pier, hurt and worn out from swimming.
        const Vector3 bay(second->position.x + 14, Content::CityMetrics::kWaterSurfaceY - 0.5f,
                          Content::CurrentCityLayout()->waterEdgeZ - 12);
        GameObject* port = die->NearestPort(bay);
        ASSERT_NE(port, nullptr);
        const Vector3 pier = port->GetTransform()->Position();
        player->GetTransform()->SetPosition(bay);
        ASSERT_TRUE(Until([&] { return player->IsInWater; }, kSecond));
        Game::GlobalComponent::PlayerInfoManager::SetMoney(300);
        player->Health.Set(3);
        ASSERT_TRUE(Until(
            [&] {
                player->stats.Get()->stamina.Set(0);
                return player->Dead;
            },
            5 * kSecond));
        EXPECT_EQ(player->LastDamageType, Game::Character::DamageType::Water);

        auto* dialog = Game::UI::UniversalYesNoPanel::Instance();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsShown()) << "the revive offer";
        Click(FindActive(dialog->GetGameObject()->GetTransform(), "NoButton"));
        ASSERT_TRUE(die->deadEventTriggered);
        GameObject* deadPanel = die->Links.DeadPanel.Get();
        ASSERT_NE(deadPanel, nullptr);
        bool panelShown = false, blackShown = false, typed = false;
        const auto watch = [&] {
            panelShown = panelShown || deadPanel->ActiveInHierarchy();
            typed = typed || die->Links.DeadMessageText.Get()->GetText() == die->DeadMessage;
            const engine::Image* black = die->Links.BlackScreen.Get();
            blackShown = blackShown || (black && black->GetGameObject()->ActiveInHierarchy() && black->GetColor().a > 0.9f);
        };
        watch();
        EXPECT_FALSE(hud->ActiveSelf()) << "the dead panel replaces the game screen";
        ASSERT_TRUE(Until([&] { watch(); return !die->deadEventTriggered && hud->ActiveSelf(); }, 10 * kSecond));
        EXPECT_TRUE(panelShown) << "the dead panel";
        EXPECT_TRUE(blackShown) << "the black screen";
        EXPECT_TRUE(typed) << "the message typed to its end";
        Frames(kSecond);
        EXPECT_FALSE(player->Dead);
        EXPECT_FALSE(player->IsInWater);
        EXPECT_LT(Vector3::Distance(player->GetTransform()->Position(), pier), 1.0f);
        EXPECT_EQ(Game::GlobalComponent::PlayerInfoManager::Money(), 300) << "a port is free";
    }
}

}  // namespace


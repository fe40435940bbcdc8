// The hero in the game scene (offscreen OpenGL) seen face on, given the top hat from the shop
// and wearing it on his crown as the dressing rule puts an accessory on: at its attachment
// point with no offset. Skips when no OpenGL context can be made; the pictures are left in the
// shared city-test folder.
#include <gtest/gtest.h>

#include "content/economy/CatalogueContent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/economy/GameItemSkin.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StuffHelper.h"
#include "tests/content/city/GameSceneShotFixture.h"

namespace {

constexpr int32_t kW = 640, kH = 480;

using engine::Vector3;
using testsupport::Picture;
using testsupport::Rgb;

int Difference(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class HeroWithHatShot : public citytest::GameSceneDrawing {};

TEST_F(HeroWithHatShot, TheTopHatFromTheShopSitsOnHisCrown) {
    if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
    EnterGameScene();
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* helper = body->GetComponent<Game::Shop::StuffHelper>();
    ASSERT_NE(helper, nullptr);
    auto* hat = dynamic_cast<Game::Items::GameItemAccessory*>(
        Game::Items::ItemsManager::Instance()->GetItem(Content::CatalogueContent::kHatID));
    ASSERT_NE(hat, nullptr);
    engine::Camera* camera = Game::Character::Camera::CameraManager::Instance()->NexilCamera();
    ASSERT_NE(camera, nullptr);
    Frames(30);
    HoldCamera();

    // Face on, a little above his eyes, close enough for the hat to fill a good part of the view.
    engine::Transform* crown = helper->HatPlaceholder.Get();
    engine::Transform* t = body->GetTransform();
    camera->GetTransform()->SetPosition(crown->Position() + t->Forward() * 1.6f + Vector3(0, 0.15f, 0));
    camera->GetTransform()->LookAt(crown->Position() - Vector3(0, 0.12f, 0));
    Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
    Frames(2);
    const Picture bare = Shoot("hero-bare-head.png", kW, kH);

    Game::Shop::ShopManager::Instance()->Give(Game::GlobalComponent::ItemGainType::Shop, hat, false);
    EXPECT_TRUE(Game::Shop::ShopManager::BoughtAlredy(hat));
    engine::GameObject* worn = engine::Instantiate(hat->ModelPrefab.Get(), crown, false);
    worn->GetTransform()->SetLocalPosition(Vector3::Zero());
    worn->SetActive(true);
    Frames(2);
    const Picture hatted = Shoot("hero-with-hat.png", kW, kH);
    ASSERT_EQ(hatted.w, kW);
    ASSERT_EQ(bare.w, kW);

    // The black crown stands over his head where the street showed; its red band above his brow.
    const Vector3 top = camera->WorldToScreenPoint(crown->TransformPoint(Vector3(0, 0.12f, 0.11f)));
    const Rgb crownColour = hatted.ScreenAround(top, 2);
    EXPECT_GT(Difference(crownColour, bare.ScreenAround(top, 2)), 60);
    EXPECT_LT(crownColour.r + crownColour.g + crownColour.b, 150) << crownColour.r << " " << crownColour.g;
    const Vector3 band = camera->WorldToScreenPoint(crown->TransformPoint(Vector3(0, 0.032f, 0.115f)));
    const Rgb bandColour = hatted.ScreenAround(band, 1);
    EXPECT_GT(bandColour.r, bandColour.g + 40) << bandColour.r << " " << bandColour.g << " " << bandColour.b;
    // The brim reaches out past his head on both sides.
    for (float side : {-1.f, 1.f}) {
        const Vector3 brim = camera->WorldToScreenPoint(crown->TransformPoint(Vector3(side * 0.16f, 0.006f, 0)));
        EXPECT_GT(Difference(hatted.ScreenAround(brim, 1), bare.ScreenAround(brim, 1)), 40) << side;
    }
}

}  // namespace

// The hero in the game scene (offscreen OpenGL) seen face on: given the top hat from the shop
// and wearing it on his crown as the dressing rule puts an accessory on (at its attachment
// point with no offset), then in a jacket and jeans as it puts clothes on his body's slots.
// Skips when no OpenGL context can be made; the pictures are left in the shared city-test
// folder.
#include <algorithm>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "content/economy/CatalogueContent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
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

using testsupport::Difference;

class DressedHeroShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterGameScene();
        engine::GameObject* body = engine::GameObject::Find("Player");
        ASSERT_NE(body, nullptr);
        body_ = body->GetTransform();
        helper_ = body->GetComponent<Game::Shop::StuffHelper>();
        ASSERT_NE(helper_, nullptr);
        Frames(30);
    }
    // Face on from a little above, the point looked at in the middle of the view.
    void LookAt(engine::Transform& body, const Vector3& at, float distance, float up) {
        HoldCamera();
        camera_ = Game::Character::Camera::CameraManager::Instance()->NexilCamera();
        camera_->GetTransform()->SetPosition(at + body.Forward() * distance + Vector3(0, up, 0));
        camera_->GetTransform()->LookAt(at);
        Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
        Frames(2);
    }
    // The catalogue's item of that ID as its kind.
    template <typename T>
    static T* Item(int32_t id) {
        return dynamic_cast<T*>(Game::Items::ItemsManager::Instance()->GetItem(id));
    }
    Rgb At(const Picture& p, engine::Transform& t, const Vector3& local, int r = 2) const {
        return p.ScreenAround(camera_->WorldToScreenPoint(t.TransformPoint(local)), r);
    }
    engine::Transform* body_ = nullptr;
    Game::Shop::StuffHelper* helper_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

// What the dressing rule does with an accessory: its model under the attachment point, unposed.
engine::GameObject* PutOn(const Game::Items::GameItemAccessory& a, engine::Transform& point) {
    engine::GameObject* worn = engine::Instantiate(a.ModelPrefab.Get(), &point, false);
    worn->GetTransform()->SetLocalPosition(Vector3::Zero());
    worn->SetActive(true);
    return worn;
}

TEST_F(DressedHeroShot, TheTopHatFromTheShopSitsOnHisCrown) {
    auto* hat = Item<Game::Items::GameItemAccessory>(Content::CatalogueContent::kHatID);
    ASSERT_NE(hat, nullptr);

    // Face on, a little above his eyes, close enough for the hat to fill a good part of the view.
    engine::Transform* crown = helper_->HatPlaceholder.Get();
    LookAt(*body_, crown->Position() - Vector3(0, 0.12f, 0), 1.6f, 0.27f);
    const Picture bare = Shoot("hero-bare-head.png", kW, kH);

    Game::Shop::ShopManager::Instance()->Give(Game::GlobalComponent::ItemGainType::Shop, hat, false);
    EXPECT_TRUE(Game::Shop::ShopManager::BoughtAlredy(hat));
    PutOn(*hat, *crown);
    Frames(2);
    const Picture hatted = Shoot("hero-with-hat.png", kW, kH);
    ASSERT_EQ(hatted.w, kW);
    ASSERT_EQ(bare.w, kW);

    // The black crown stands over his head where the street showed; its red band above his brow.
    const Rgb crownColour = At(hatted, *crown, Vector3(0, 0.12f, 0.11f));
    EXPECT_GT(Difference(crownColour, At(bare, *crown, Vector3(0, 0.12f, 0.11f))), 60);
    EXPECT_LT(crownColour.r + crownColour.g + crownColour.b, 150) << crownColour.r << " " << crownColour.g;
    const Rgb bandColour = At(hatted, *crown, Vector3(0, 0.032f, 0.115f), 1);
    EXPECT_GT(bandColour.r, bandColour.g + 40) << bandColour.r << " " << bandColour.g << " " << bandColour.b;
    // The brim reaches out past his head on both sides.
    for (float side : {-1.f, 1.f}) {
        const Vector3 brim(side * 0.16f, 0.006f, 0);
        EXPECT_GT(Difference(At(hatted, *crown, brim, 1), At(bare, *crown, brim, 1)), 40) << side;
    }
}

TEST_F(DressedHeroShot, SunglassesDarkenHisEyesAndTheMaskBandsThemInRedWithWhiteLenses) {
    auto* glasses = Item<Game::Items::GameItemAccessory>(Content::CatalogueContent::kGlassesID);
    auto* mask = Item<Game::Items::GameItemAccessory>(Content::CatalogueContent::kMaskID);
    ASSERT_TRUE(glasses && mask);
    engine::Transform* eyes = helper_->GlassPlaceholder.Get();
    engine::Transform* face = helper_->MaskPlaceholder.Get();
    // Far enough not to fade him as a body in the camera's way.
    LookAt(*body_, eyes->Position(), 1.4f, 0.05f);
    const Picture bare = Shoot("hero-bare-face.png", kW, kH);

    engine::GameObject* shades = PutOn(*glasses, *eyes);
    Frames(2);
    const Picture shaded = Shoot("hero-sunglasses.png", kW, kH);
    for (float side : {-1.f, 1.f}) {
        // The outer half of each lens, off the eye, where his skin showed.
        const Vector3 lens(side * 0.055f, -0.006f, 0.01f);
        const Rgb dark = At(shaded, *eyes, lens, 1);
        EXPECT_LT(dark.r + dark.g + dark.b, 120) << side;
        EXPECT_GT(Difference(dark, At(bare, *eyes, lens, 1)), 150) << side;
    }
    engine::DestroyImmediate(shades);

    PutOn(*mask, *face);
    Frames(2);
    const Picture masked = Shoot("hero-mask.png", kW, kH);
    for (float side : {-1.f, 1.f}) {
        const Rgb band = At(masked, *face, Vector3(side * 0.066f, 0.016f, 0.015f), 0);
        EXPECT_GT(band.r, band.g + 40) << side << ": " << band.r << " " << band.g << " " << band.b;
        const Rgb lens = At(masked, *face, Vector3(side * 0.04f, 0.018f, 0.02f), 1);
        EXPECT_GT(std::min({lens.r, lens.g, lens.b}), std::max({band.r, band.g, band.b}) + 50) << side;
    }
}

// A garment as the dressing rule shows it: its first slot's renderer takes its mesh (when it
// reshapes) and colours, the renderers of its other slots are switched off; a recolour only
// paints its slots.
void Wear(const Game::Shop::StuffHelper& helper, const Game::Items::GameItemClothes& c) {
    for (size_t i = 0; i < c.OccupiedSlots.size(); ++i) {
        engine::SkinnedMeshRenderer* r = helper.SlotRenderers.GetRenderer(c.OccupiedSlots[i]).Get();
        if (c.OnlyChangeMat || i == 0) {
            if (!c.OnlyChangeMat) r->SetSharedMesh(c.SkinMesh);
            r->SetSharedMaterials(c.SkinMaterials);
        } else {
            r->SetEnabled(false);
        }
    }
}

TEST_F(DressedHeroShot, TheLeatherJacketReshapesHisBodyAndTheJeansRecolourHisLegs) {
    auto* jacket = Item<Game::Items::GameItemClothes>(Content::CatalogueContent::kJacketID);
    auto* jeans = Item<Game::Items::GameItemClothes>(Content::CatalogueContent::kJeansID);
    ASSERT_TRUE(jacket && jeans);
    engine::Transform* chest = helper_->Chest.Get();
    LookAt(*body_, chest->Position() - Vector3(0, 0.35f, 0), 2.6f, 0.4f);
    const Picture plain = Shoot("hero-plain-clothes.png", kW, kH);
    Wear(*helper_, *jacket);
    Wear(*helper_, *jeans);
    Frames(2);
    const Picture dressed = Shoot("hero-jacket-jeans.png", kW, kH);
    ASSERT_EQ(dressed.w, kW);

    // The blue shirt turns to dark leather, the zip shines down its front.
    const Vector3 front(0.1f, 0.1f, 0.13f);
    EXPECT_GT(At(plain, *chest, front).b, At(plain, *chest, front).r + 30);
    const Rgb leather = At(dressed, *chest, front);
    EXPECT_LT(leather.r + leather.g + leather.b, 160) << leather.r << " " << leather.g << " " << leather.b;
    const Rgb zip = At(dressed, *chest, Vector3(0, 0.13f, 0.134f), 0);
    EXPECT_GT(zip.r + zip.g + zip.b, leather.r + leather.g + leather.b + 120);
    // The jacket is a size over the shirt: it covers the street just beside his chest.
    const Vector3 beside(0.215f, 0.13f, 0.1f);
    EXPECT_GT(Difference(At(dressed, *chest, beside, 1), At(plain, *chest, beside, 1)), 40);
    // Dark trousers turn to blue denim.
    engine::Transform* thigh = body_->Find(
        Content::HumanoidSkeleton::Path(Content::BipedBone::LThigh));
    const Rgb denim = At(dressed, *thigh, Vector3(0, -0.2f, 0.07f));
    EXPECT_GT(denim.b, denim.r + 30) << denim.r << " " << denim.g << " " << denim.b;
    EXPECT_GT(Difference(denim, At(plain, *thigh, Vector3(0, -0.2f, 0.07f))), 40);
}

}  // namespace

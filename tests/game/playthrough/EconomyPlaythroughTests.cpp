// The hero's wardrobe and upgrades in the city, drawn offscreen where a picture is asked for:
// the shop gives him the top hat and he puts it on, and after a restart (a new process state
// over the stored profile) he still wears it with his jacket and jeans; the jacket and jeans go
// on his per-slot body and his ragdoll wears the same, and a T-shirt after the jacket is a
// T-shirt again; aiming through his own eyes hides his hat and sunglasses with his body; the
// pause panel's upgrade button opens the upgrade screen, where a point buys stamina. The
// pictures are left in the shared city-test folder.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "content/character/BodySlots.h"
#include "content/economy/CatalogueContent.h"
#include "content/scenes/GameScenes.h"
#include "engine/backend/DefaultModules.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/core/BaseProfile.h"
#include "game/combat/WeaponController.h"
#include "game/economy/GameItemSkin.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StatsManager.h"
#include "game/economy/StuffHelper.h"
#include "game/economy/StuffManager.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"
#include "tests/support/Offscreen.h"
#include "tests/support/UiClick.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Items::GameItemAccessory;
using Game::Items::GameItemClothes;
using Game::Items::SkinSlot;
using Game::Shop::PlayerStoreProfile;
using Game::Shop::ShopManager;
using Game::Shop::StuffHelper;
using Game::Shop::StuffManager;
using testsupport::Picture;
using testsupport::Rgb;

constexpr int32_t kW = 640, kH = 480;

int Brightness(const Rgb& c) { return c.r + c.g + c.b; }
bool Red(const uint8_t* c) { return c[0] > c[1] + 50 && c[0] > c[2] + 50; }
bool Blue(const uint8_t* c) { return c[2] > c[0] + 50 && c[2] > c[1] + 30; }

// The catalogue's item of that ID as its kind.
template <typename T>
T* Item(int32_t id) {
    return dynamic_cast<T*>(Game::Items::ItemsManager::Instance()->GetItem(id));
}

// The game scene played by keyboard and mouse over a profile kept in a file, drawn through an
// offscreen context when there is one.
class EconomyPlaythrough : public playthroughtest::KeyboardSceneTest {
protected:
    void SetUp() override {
        KeyboardSceneTest::SetUp();
        profile_ = dataDir_ / "prefs.json";
        engine::PlayerPrefs::Open(profile_);
        Game::GlobalComponent::BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
    }
    void TearDown() override {
        engine::Input::InjectMouseButton(0, false);
        KeyboardSceneTest::TearDown();
        backend_.reset();
        engine::Screen::Reset();
        engine::PlayerPrefs::OpenInMemory();
    }
    // A new engine drawing offscreen; false when nothing can be drawn.
    bool OpenDrawing() {
        engine_.reset();
        backend_.reset();
        backend_ = testsupport::OffscreenBackend(kW, kH);
        if (!backend_) return false;
        engine::Screen::SetSize(kW, kH);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
        return !engine::RenderModule::Current()->GetRenderer().IsNull();
    }
    // Into the city and past the "please wait" cover of the graphics settings.
    void EnterCity() {
        ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
        Frames(60);
        GameObject* body = GameObject::Find("Player");
        ASSERT_NE(body, nullptr);
        body_ = body->GetTransform();
        helper_ = body->GetComponent<StuffHelper>();
        ASSERT_NE(helper_, nullptr);
    }
    // The game quits and starts again: it quits, the scene and the engine go, the profile is
    // saved to its file, every piece of process-wide state starts afresh, and the profile is
    // read back. False when a drawing engine was asked for and none can draw.
    bool Restart(bool drawing) {
        E().Quit();
        engine_.reset();
        engine::PlayerPrefs::Close();
        testsupport::ResetProcessState();
        engine::PlayerPrefs::Open(profile_);
        if (drawing) return OpenDrawing();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
        return true;
    }
    // The debug camera held at eye, looking at a point.
    void HoldCamera(const Vector3& eye, const Vector3& at) {
        using Game::Character::Camera::CameraManager;
        CameraManager* manager = CameraManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->SetMode(Game::Character::Camera::Type::Debug, true);
        for (int i = 0; i < 90 && manager->InTransition(); ++i) Frame();
        camera_ = manager->NexilCamera();
        camera_->GetTransform()->SetPosition(eye);
        camera_->GetTransform()->LookAt(at);
        manager->GetCurrentCameraMode()->OnActivate();
        Frames(2);
    }
    // Face on to body, a little above the point looked at.
    void LookAt(engine::Transform& body, const Vector3& at, float distance, float up) {
        HoldCamera(at + body.Forward() * distance + Vector3(0, up, 0), at);
    }
    Picture Shoot(const std::string& name) {
        auto pic = testsupport::CaptureFrame(E(), citytest::SharedCityFolder() / name);
        EXPECT_TRUE(pic && pic->w == kW && pic->h == kH) << name;
        return pic.value_or(Picture{});
    }
    Rgb At(const Picture& p, const engine::Transform& t, const Vector3& local, int r = 2) const {
        return p.ScreenAround(camera_->WorldToScreenPoint(t.TransformPoint(local)), r);
    }
    // The pixels of a screen box between two points that are red in a where b was not blue, or
    // blue in b and neither red nor blue in a: where a recolour of b's blue in red changed
    // more than the colour.
    int RedNotBlue(const Picture& a, const Picture& b, const Vector3& from, const Vector3& to) const {
        const Vector3 p = camera_->WorldToScreenPoint(from), q = camera_->WorldToScreenPoint(to);
        int n = 0;
        for (int y = int(std::min(p.y, q.y)); y <= int(std::max(p.y, q.y)); ++y)
            for (int x = int(std::min(p.x, q.x)); x <= int(std::max(p.x, q.x)); ++x) {
                const int row = a.h - 1 - y;
                if (x < 0 || x >= a.w || row < 0 || row >= a.h) continue;
                const uint8_t *now = a.At(x, row), *was = b.At(x, row);
                if (Red(now) ? !Blue(was) : Blue(was) && !Blue(now)) ++n;
            }
        return n;
    }
    static engine::Transform* Bone(engine::Transform& model, Content::BipedBone bone) {
        return model.Find(Content::HumanoidSkeleton::Path(bone));
    }
    // The black crown over his head where the street showed, its red band above his brow.
    void ExpectTheHatOn(const Picture& hatted, const Picture& bare, engine::Transform& crown) {
        const Rgb top = At(hatted, crown, Vector3(0, 0.12f, 0.11f));
        EXPECT_GT(Difference(top, At(bare, crown, Vector3(0, 0.12f, 0.11f))), 60);
        EXPECT_LT(Brightness(top), 150) << top.r << " " << top.g << " " << top.b;
        const Rgb band = At(hatted, crown, Vector3(0, 0.032f, 0.115f), 1);
        EXPECT_GT(band.r, band.g + 40) << band.r << " " << band.g << " " << band.b;
    }
    // A click on an active object of the game's canvas, by its path below the canvas.
    void Click(const std::string& canvasPath) {
        GameObject* canvas = GameObject::Find("UI/Canvas");
        ASSERT_NE(canvas, nullptr);
        engine::Transform* t = canvas->GetTransform()->Find(canvasPath);
        ASSERT_NE(t, nullptr) << canvasPath;
        testsupport::ClickMiddle(E(), t->GetGameObject());
    }
    static std::string TextOf(const std::string& canvasPath) {
        GameObject* canvas = GameObject::Find("UI/Canvas");
        engine::Transform* t = canvas ? canvas->GetTransform()->Find(canvasPath) : nullptr;
        auto* text = t ? t->GetGameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }

    std::filesystem::path profile_;
    std::unique_ptr<engine::SdlBackend> backend_;
    engine::Transform* body_ = nullptr;
    StuffHelper* helper_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(EconomyPlaythrough, TheTopHatFromTheShopIsStillOnHisHeadAfterARestart) {
    if (!OpenDrawing()) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
    EnterCity();
    auto* hat = Item<GameItemAccessory>(Content::CatalogueContent::kHatID);
    ASSERT_NE(hat, nullptr);
    LookAt(*body_, helper_->HatPlaceholder->Position() - Vector3(0, 0.12f, 0), 1.6f, 0.27f);
    const Picture bare = Shoot("econ-bare-head.png");

    // Given by the shop, it goes on at once; a tap on it takes it off, another puts it on again.
    ShopManager* shop = ShopManager::Instance();
    ASSERT_NE(shop, nullptr);
    shop->Give(Game::GlobalComponent::ItemGainType::Shop, hat, false);
    EXPECT_TRUE(ShopManager::BoughtAlredy(hat));
    EXPECT_TRUE(StuffManager::AlredyEquiped(hat));
    shop->Equip(hat, false);
    EXPECT_FALSE(StuffManager::AlredyEquiped(hat));
    EXPECT_EQ(helper_->HatPlaceholder->ChildCount(), 0);
    shop->Equip(hat, false);
    ASSERT_TRUE(StuffManager::AlredyEquiped(hat));
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Skin.at("HatID"), hat->ID);
    ASSERT_EQ(helper_->HatPlaceholder->ChildCount(), 1);
    Frames(2);
    ExpectTheHatOn(Shoot("econ-hat-given.png"), bare, *helper_->HatPlaceholder);
    // In the jacket and jeans as well, which must come back on their slots.
    StuffManager::Instance()->EquipItem(Item<GameItemClothes>(Content::CatalogueContent::kJacketID), false);
    StuffManager::Instance()->EquipItem(Item<GameItemClothes>(Content::CatalogueContent::kJeansID), false);

    ASSERT_TRUE(Restart(true));
    EnterCity();
    hat = Item<GameItemAccessory>(Content::CatalogueContent::kHatID);
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(ShopManager::BoughtAlredy(hat)) << "still his";
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Skin.at("HatID"), hat->ID) << "read from the stored \"Loadout\"";
    ASSERT_EQ(helper_->HatPlaceholder->ChildCount(), 1);
    const StuffHelper* ragdoll = Game::Character::PlayerManager::Instance()->DefaultRagdollStuffHelper.Get();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->HatPlaceholder->ChildCount(), 1) << "his ragdoll wears it too";
    auto* jacket = Item<GameItemClothes>(Content::CatalogueContent::kJacketID);
    auto* jeans = Item<GameItemClothes>(Content::CatalogueContent::kJeansID);
    ASSERT_TRUE(jacket && jeans);
    for (const StuffHelper* model : {static_cast<const StuffHelper*>(helper_), ragdoll}) {
        SCOPED_TRACE(model->GetGameObject()->Name());
        EXPECT_EQ(model->SlotRenderers.BodyRenderer->SharedMesh(), jacket->SkinMesh);
        EXPECT_FALSE(model->SlotRenderers.ArmsRenderer->Enabled());
        EXPECT_EQ(model->SlotRenderers.ShinsRenderer->SharedMaterials(), jeans->SkinMaterials);
    }
    LookAt(*body_, helper_->HatPlaceholder->Position() - Vector3(0, 0.12f, 0), 1.6f, 0.27f);
    ExpectTheHatOn(Shoot("econ-hat-after-restart.png"), bare, *helper_->HatPlaceholder);
}

TEST_F(EconomyPlaythrough, TheJacketAndJeansGoOnHisBodyAndHisRagdollAndAShirtAfterwardsIsAShirt) {
    if (!OpenDrawing()) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
    EnterCity();
    auto* jacket = Item<GameItemClothes>(Content::CatalogueContent::kJacketID);
    auto* jeans = Item<GameItemClothes>(Content::CatalogueContent::kJeansID);
    auto* shirt = Item<GameItemClothes>(Content::CatalogueContent::kRedShirtID);
    ASSERT_TRUE(jacket && jeans && shirt);
    StuffManager* stuff = StuffManager::Instance();
    StuffHelper* ragdoll = Game::Character::PlayerManager::Instance()->DefaultRagdollStuffHelper.Get();
    ASSERT_TRUE(stuff && ragdoll);
    engine::Transform* chest = helper_->Chest.Get();
    engine::Transform* thigh = Bone(*body_, Content::BipedBone::LThigh);
    ASSERT_TRUE(chest && thigh);
    LookAt(*body_, chest->Position() - Vector3(0, 0.35f, 0), 2.6f, 0.4f);
    const Picture plain = Shoot("econ-plain-clothes.png");

    stuff->EquipItem(jacket, false);
    stuff->EquipItem(jeans, false);
    for (const StuffHelper* model : {helper_, ragdoll}) {
        SCOPED_TRACE(model->GetGameObject()->Name());
        const Game::Shop::SlotRenderer& r = model->SlotRenderers;
        EXPECT_EQ(r.BodyRenderer->SharedMesh(), jacket->SkinMesh);
        EXPECT_TRUE(r.BodyRenderer->Enabled());
        EXPECT_FALSE(r.ArmsRenderer->Enabled());
        EXPECT_EQ(r.ThighsRenderer->SharedMaterials(), jeans->SkinMaterials);
        EXPECT_EQ(r.ShinsRenderer->SharedMaterials(), jeans->SkinMaterials);
        EXPECT_EQ(r.ThighsRenderer->SharedMesh(), Content::BodySlots::Mesh(SkinSlot::Thighs));
    }
    Frames(2);
    const Picture dressed = Shoot("econ-jacket-jeans.png");
    // Dark leather over the blue shirt, a size over it, and blue denim over the dark trousers.
    const Vector3 front(0.1f, 0.1f, 0.13f), beside(0.215f, 0.13f, 0.1f), leg(0, -0.2f, 0.07f);
    const Rgb leather = At(dressed, *chest, front);
    EXPECT_LT(Brightness(leather), 160) << leather.r << " " << leather.g << " " << leather.b;
    EXPECT_GT(Difference(At(dressed, *chest, beside, 1), At(plain, *chest, beside, 1)), 40);
    const Rgb denim = At(dressed, *thigh, leg);
    EXPECT_GT(denim.b, denim.r + 30) << denim.r << " " << denim.g << " " << denim.b;

    // The red T-shirt takes the jacket's slots: the shirt's own shape in red, the arms back.
    stuff->EquipItem(shirt, false);
    for (const StuffHelper* model : {helper_, ragdoll}) {
        SCOPED_TRACE(model->GetGameObject()->Name());
        const Game::Shop::SlotRenderer& r = model->SlotRenderers;
        EXPECT_EQ(r.BodyRenderer->SharedMesh(), Content::BodySlots::Mesh(SkinSlot::Body));
        EXPECT_TRUE(r.ArmsRenderer->Enabled());
        EXPECT_EQ(r.ArmsRenderer->SharedMaterials(), shirt->SkinMaterials);
    }
    Frames(2);
    const Picture red = Shoot("econ-red-shirt-after-jacket.png");
    const Rgb tee = At(red, *chest, front);
    EXPECT_GT(tee.r, tee.b + 60) << tee.r << " " << tee.g << " " << tee.b;
    // Red where the blue shirt was, and nowhere else: the shirt's shape, not the jacket's.
    const int changed = RedNotBlue(red, plain, chest->TransformPoint(Vector3(-0.34f, -0.3f, 0.1f)),
                                   chest->TransformPoint(Vector3(0.34f, 0.4f, 0.1f)));
    EXPECT_LT(changed, 100);

    // Back into the jacket, then knocked onto his back: the ragdoll lies in the jacket and jeans.
    stuff->EquipItem(jacket, false);
    auto* player = body_->GetGameObject()->GetComponent<Game::Character::Player>();
    ASSERT_NE(player, nullptr);
    player->ReplaceOnRagdoll(false, body_->Forward() * -40.0f);
    GameObject* fallen = player->CurrentRagdoll();
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(fallen->GetComponent<StuffHelper>(), ragdoll);
    Frames(90);
    engine::Transform* hips = Bone(*fallen->GetTransform(), Content::BipedBone::Pelvis);
    ASSERT_NE(hips, nullptr);
    HoldCamera(hips->Position() + Vector3(0.3f, 2.4f, 0.3f), hips->Position());
    const Picture lying = Shoot("econ-ragdoll-jacket-jeans.png");
    const Vector3 lyingAt = hips->Position();
    // Out of both where he lies: what changes is leather and denim going, hardly anything else.
    stuff->EquipItem(jacket, false);
    stuff->EquipItem(jeans, false);
    EXPECT_EQ(ragdoll->SlotRenderers.BodyRenderer->SharedMesh(), Content::BodySlots::Mesh(SkinSlot::Body));
    Frames(2);
    const Picture bareRagdoll = Shoot("econ-ragdoll-plain.png");
    EXPECT_LT((hips->Position() - lyingAt).Magnitude(), 0.02f) << "he lies still between the pictures";
    int leatherGone = 0, denimGone = 0, other = 0;
    for (int y = 0; y < lying.h; ++y)
        for (int x = 0; x < lying.w; ++x) {
            const uint8_t *now = lying.At(x, y), *was = bareRagdoll.At(x, y);
            if (std::abs(now[0] - was[0]) + std::abs(now[1] - was[1]) + std::abs(now[2] - was[2]) < 60) continue;
            if (now[0] + now[1] + now[2] < 150 && now[0] >= now[2]) ++leatherGone;
            else if (now[2] > now[0] + 40) ++denimGone;
            else ++other;
        }
    EXPECT_GT(leatherGone, 3000);
    EXPECT_GT(denimGone, 1500);
    EXPECT_LT(other, (leatherGone + denimGone) / 10);
}

TEST_F(EconomyPlaythrough, APointSpentOnStaminaFromThePausePanelRaisesItsMaximum) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(120);
    auto* player = GameObject::Find("Player")->GetComponent<Game::Character::Player>();
    ASSERT_TRUE(player && player->stats.Get());
    Game::Shop::StatsManager* stats = player->stats.Get();
    using Game::GlobalComponent::PlayerInfoManager;
    PlayerInfoManager::SetUpgradePoints(2);
    const float before = stats->stamina.Max;
    const std::string row = "UpgradePanel/Groups/Personage/Stamina";

    Click("Game/PauseButton");
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Click("PausePanel/UpgradeButton");
    EXPECT_EQ(TextOf(row + "/Tips"), "0/5");
    EXPECT_EQ(TextOf("UpgradePanel/UpgradePoints/Value"), "升级点数 2");
    Click(row + "/UpgradeButton");
    auto* dialog = Game::UI::UniversalYesNoPanel::Instance();
    ASSERT_TRUE(dialog && dialog->IsShown());
    testsupport::ClickMiddle(E(), GameObject::Find("YesNoCanvas/Content/Box/YesButton"));

    EXPECT_EQ(Game::Shop::StatsManager::GetStat(Game::Shop::StatsList::Stamina), 1);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    EXPECT_GT(stats->stamina.Max, before);
    EXPECT_EQ(TextOf(row + "/Tips"), "1/5");
    EXPECT_EQ(TextOf("UpgradePanel/UpgradePoints/Value"), "升级点数 1");
    EXPECT_EQ(TextOf(row + "/Value"), std::to_string(int(stats->stamina.Max)));

    // Back to the game, and on the next start: the raised maximum is what he runs on.
    Click("UpgradePanel/BackButton");
    Click("PausePanel/ResumeButton");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(30);
    const float raised = stats->stamina.Max;
    EXPECT_GT(raised, before);
    ASSERT_TRUE(Restart(false));
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(60);
    player = GameObject::Find("Player")->GetComponent<Game::Character::Player>();
    ASSERT_TRUE(player && player->stats.Get());
    EXPECT_EQ(Game::Shop::StatsManager::GetStat(Game::Shop::StatsList::Stamina), 1);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    EXPECT_FLOAT_EQ(player->stats->stamina.Max, raised);
}

TEST_F(EconomyPlaythrough, HisSunglassesAndHatHideWithHimWhenHeAimsThroughHisOwnEyes) {
    if (!OpenDrawing()) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
    EnterCity();
    auto* glasses = Item<GameItemAccessory>(Content::CatalogueContent::kGlassesID);
    auto* hat = Item<GameItemAccessory>(Content::CatalogueContent::kHatID);
    ASSERT_TRUE(glasses && hat);
    ShopManager* shop = ShopManager::Instance();
    shop->Give(Game::GlobalComponent::ItemGainType::Shop, glasses, false);
    shop->Give(Game::GlobalComponent::ItemGainType::Shop, hat, false);
    ASSERT_EQ(helper_->GlassPlaceholder->ChildCount(), 1);
    auto* player = body_->GetGameObject()->GetComponent<Game::Character::Player>();
    ASSERT_TRUE(player && player->UseFPSAim);
    Game::Weapons::WeaponController* holder = Game::Character::PlayerManager::Instance()->DefaultWeaponController.Get();
    const int32_t slot = holder->WeaponSet.FirstSlotOfType(Game::Weapons::WeaponSlotTypes::Additional);
    ASSERT_GE(slot, 0);
    // The pistol from the weapon panel; firing, he raises it to his eyes.
    Click("Game/Weapon/WeaponButton");
    Click("ChooseWeaponPanel/Box/Slot" + std::to_string(slot));
    Frames(10);
    engine::Input::InjectMouseButton(0, true);
    Frames(5);
    engine::Input::InjectMouseButton(1, true);
    Frames(60);
    Shoot("econ-aiming-in-sunglasses.png");
    engine::Input::InjectMouseButton(1, false);
    engine::Input::InjectMouseButton(0, false);
    EXPECT_FALSE(helper_->SlotRenderers.HeadRenderer->GetGameObject()->ActiveInHierarchy()) << "his body hidden";
    EXPECT_FALSE(helper_->GlassPlaceholder->GetChild(0)->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(helper_->HatPlaceholder->GetChild(0)->GetGameObject()->ActiveInHierarchy());
    Frames(60);
    Shoot("econ-after-aiming.png");
    EXPECT_TRUE(helper_->SlotRenderers.HeadRenderer->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(helper_->GlassPlaceholder->GetChild(0)->GetGameObject()->ActiveInHierarchy());
}

}  // namespace

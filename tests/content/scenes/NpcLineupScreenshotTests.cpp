// The city's people in the game scene (offscreen OpenGL): every look of the civilians, the
// gang and the police standing side by side in the street, then fallen as their ragdolls.
// Skips when no OpenGL context can be made; the pictures are left in the shared city-test
// folder.
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "content/npc/NpcLooks.h"
#include "engine/animation/AnimationClipLibrary.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "tests/content/city/GameSceneShotFixture.h"

namespace {

constexpr int32_t kW = 1280, kH = 640;

using Content::BipedBone;
using Content::HumanoidSkeleton;
using Content::NpcGroup;
using Content::NpcLook;
using Content::NpcLooks;
using engine::GameObject;
using engine::Vector3;
using testsupport::Picture;
using testsupport::Rgb;

struct Standing {
    const NpcLook* look;
    engine::Transform* root;
};

class NpcLineupShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterGameScene();
        GameObject* player = GameObject::Find("Player");
        ASSERT_NE(player, nullptr);
        Frames(30);
        // The street ahead of where the hero starts; he steps out of the picture.
        start_ = player->GetTransform()->Position();
        forward_ = player->GetTransform()->Forward();
        right_ = Vector3::Cross(Vector3::Up(), forward_).Normalized();
        player->SetActive(false);
        // Nothing of the game screen in front of them.
        if (GameObject* ui = GameObject::Find("UI/Canvas")) ui->SetActive(false);
    }
    // Everybody in a row across the street, facing back along it, a gap between the groups,
    // in look order: each made by make and placed at its spot, lift above the street.
    std::vector<Standing> LineUp(float ahead, const std::function<GameObject*(const NpcLook&)>& make,
                                 float lift = 0) {
        std::vector<const NpcLook*> looks;
        for (NpcGroup g : {NpcGroup::Civilian, NpcGroup::Gang, NpcGroup::Police})
            for (const NpcLook& l : NpcLooks::Looks(g)) looks.push_back(&l);
        const float step = 0.72f, gap = 0.5f;
        const float width = step * float(looks.size() - 1) + 2 * gap;
        std::vector<Standing> row;
        // The hero starts on the pavement by a house front: the row reaches out into the road.
        float x = 1.0f - width;
        for (size_t i = 0; i < looks.size(); ++i) {
            if (i > 0 && looks[i]->group != looks[i - 1]->group) x += gap;
            GameObject* root = make(*looks[i]);
            if (!root) continue;
            root->GetTransform()->SetPosition(start_ + forward_ * ahead + right_ * x + Vector3(0, lift, 0));
            root->GetTransform()->LookAt(root->GetTransform()->Position() - forward_);
            root->SetActive(true);
            row.push_back({looks[i], root->GetTransform()});
            x += step;
        }
        return row;
    }
    // The look's body model in a moment of the idle, a different one each.
    static GameObject* Model(const NpcLook& look) {
        static int posed = 0;
        GameObject* root = GameObject::Create(look.name);
        NpcLooks::BuildModel(*root, look);
        if (auto idle = engine::AnimationClipLibrary::Find("Humanoid/Idle"))
            idle->SampleAnimation(*root, 0.1f * float(posed++ % 7) * idle->Length());
        return root;
    }
    static GameObject* Ragdoll(const NpcLook& look) {
        engine::Handle<GameObject> original = NpcLooks::Ragdoll(look);
        EXPECT_TRUE(original.Get()) << look.name;
        return original.Get() ? engine::Instantiate(original.Get()) : nullptr;
    }
    void LookFrom(const Vector3& eye, const Vector3& at) {
        HoldCamera();
        camera_ = Game::Character::Camera::CameraManager::Instance()->NexilCamera();
        camera_->GetTransform()->SetPosition(eye);
        camera_->GetTransform()->LookAt(at);
        Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
        Frames(2);
    }
    Rgb At(const Picture& p, engine::Transform& root, BipedBone bone, const Vector3& local, int r = 1) const {
        engine::Transform* b = root.Find(HumanoidSkeleton::Path(bone));
        return p.ScreenAround(camera_->WorldToScreenPoint(b->TransformPoint(local)), r);
    }

    // Close to one stretch of the row, at head height, for a look at the faces.
    void CloseUp(const std::vector<Standing>& row, size_t first, size_t last, const char* name) {
        const Vector3 middle = (row[first].root->Position() + row[last].root->Position()) * 0.5f;
        LookFrom(middle - forward_ * 2.6f + Vector3(0, 1.45f, 0), middle + Vector3(0, 1.1f, 0));
        Shoot(name, kW, kH);
    }

    Vector3 start_, forward_, right_;
    engine::Camera* camera_ = nullptr;
};

bool Red(const Rgb& c) { return c.r > c.g + 50 && c.r > c.b + 50; }
bool DarkBlue(const Rgb& c) { return c.b > c.r + 12 && c.b >= c.g && c.r + c.g + c.b < 250; }

TEST_F(NpcLineupShot, CiviliansGangAndPoliceStandSideBySideInTheStreet) {
    const std::vector<Standing> row = LineUp(7.5f, Model);
    ASSERT_FALSE(row.empty());
    const Vector3 middle = (row.front().root->Position() + row.back().root->Position()) * 0.5f;
    LookFrom(middle - forward_ * 5.6f + Vector3(0, 1.2f, 0), middle + Vector3(0, 0.9f, 0));
    const Picture p = Shoot("npc-lineup.png", kW, kH);
    ASSERT_EQ(p.w, kW);

    for (const Standing& s : row) {
        SCOPED_TRACE(s.look->name);
        const Rgb crown = At(p, *s.root, BipedBone::Head, {0, 0.2f, 0.06f});
        const Rgb chest = At(p, *s.root, BipedBone::Spine1, {0.06f, 0.08f, 0.12f});
        switch (s.look->group) {
            case NpcGroup::Gang:
                // Red on every gang member's head: a bandana or a hood.
                EXPECT_TRUE(Red(crown)) << crown.r << " " << crown.g << " " << crown.b;
                break;
            case NpcGroup::Police: {
                // The dark-blue uniform and cap, the cap's dark peak out over the brow.
                EXPECT_TRUE(DarkBlue(chest)) << chest.r << " " << chest.g << " " << chest.b;
                EXPECT_TRUE(DarkBlue(At(p, *s.root, BipedBone::Head, {0.07f, 0.22f, 0.09f})));
                const Rgb peak = At(p, *s.root, BipedBone::Head, {0, 0.18f, 0.16f}, 0);
                EXPECT_LT(peak.r + peak.g + peak.b, 120) << peak.r << " " << peak.g << " " << peak.b;
                break;
            }
            case NpcGroup::Civilian:
            case NpcGroup::Count:
                EXPECT_FALSE(Red(crown)) << crown.r << " " << crown.g << " " << crown.b;
                EXPECT_FALSE(DarkBlue(chest)) << chest.r << " " << chest.g << " " << chest.b;
                break;
        }
        // A skirt flares out past the thighs where trousers leave the street showing.
        const Rgb hem = At(p, *s.root, BipedBone::Pelvis, {0.2f, -0.3f, 0.05f});
        const Rgb thigh = At(p, *s.root, BipedBone::Pelvis, {0.1f, -0.2f, 0.1f});
        if (s.look->legs == Content::NpcLegs::Skirt) {
            EXPECT_LT(Difference(hem, thigh), 60) << "skirt " << hem.r << " " << hem.g << " " << hem.b;
        }
    }
    CloseUp(row, 0, 3, "npc-close-1.png");
    CloseUp(row, 3, 6, "npc-close-2.png");
    CloseUp(row, 7, 10, "npc-close-3.png");
    CloseUp(row, 10, 12, "npc-close-4.png");
}

TEST_F(NpcLineupShot, EachLookFallsAsARagdollDressedTheSame) {
    // Dropped from a little above the street, each falls limp where it would have stood.
    const std::vector<Standing> row = LineUp(7.5f, Ragdoll, 0.3f);
    ASSERT_FALSE(row.empty());
    Frames(150);
    const Vector3 middle = (row.front().root->Position() + row.back().root->Position()) * 0.5f;
    LookFrom(middle - forward_ * 4.0f + Vector3(0, 3.5f, 0), middle);
    const Picture p = Shoot("npc-ragdolls.png", kW, kH);
    ASSERT_EQ(p.w, kW);
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(row[i].look->name);
        engine::Transform* chest = row[i].root->Find(HumanoidSkeleton::Path(BipedBone::Spine1));
        EXPECT_LT(chest->Position().y, start_.y + 0.5f) << "lying on the street";
        const Rgb top = At(p, *row[i].root, BipedBone::Spine1, {0, 0.12f, 0}, 2);
        if (row[i].look->group == NpcGroup::Police) {
            EXPECT_TRUE(DarkBlue(top)) << top.r << " " << top.g << " " << top.b;
        }
        if (row[i].look->group == NpcGroup::Civilian) {
            EXPECT_FALSE(DarkBlue(top)) << top.r << " " << top.g << " " << top.b;
        }
    }
}

}  // namespace

// The humanoid body drawn in the game scene (offscreen OpenGL): standing on the sidewalk at
// the player's start, then knocked down into its ragdoll, lying on the ground and bleeding
// where a shot hits it. Each view is also drawn without the body, so that the pixels the body
// changes can be told from the street. Skips when no OpenGL context can be made; the
// pictures are left in the shared city-test folder for a look.
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameLayers.h"
#include "game/npc/RagdollDamageReciever.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/Human.h"
#include "tests/content/city/GameSceneShotFixture.h"
#include "tests/content/scenes/PlainBodyAtStart.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

using Content::BipedBone;
using Content::HumanoidSkeleton;
using engine::GameObject;
using engine::Vector3;
using Game::Character::Human;
using testsupport::Picture;
using testsupport::Rgb;

bool Red(int r, int g, int b) { return r > g + 60 && r > b + 60; }
using testsupport::Difference;

class BodyInCityShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        // The plain body from the scene's start, as the pictures were taken before the player.
        ASSERT_TRUE(engine_->LoadSceneNow(Content::kGameScene));
        human_ = citytest::PlainBodyAtStart();
        ASSERT_NE(human_, nullptr);
        for (int i = 0; i < 20; ++i) engine_->Step(1.0 / 60.0);
        camera_ = Game::Character::Camera::CameraManager::Instance()->NexilCamera();
        ASSERT_NE(camera_, nullptr);
        HoldCamera();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(1.0 / 60.0);
    }
    // The debug mode holds the camera where it is put.
    void Look(const Vector3& eye, const Vector3& at) {
        camera_->GetTransform()->SetPosition(eye);
        camera_->GetTransform()->LookAt(at);
        Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
        Frames(2);
    }
    Picture Shoot(const std::string& name) {
        std::optional<Picture> pic = Capture(name);
        EXPECT_TRUE(pic && pic->w == kW && pic->h == kH) << name;
        return pic.value_or(Picture{});
    }
    Vector3 Screen(const Vector3& world) const { return camera_->WorldToScreenPoint(world); }
    static Vector3 At(engine::Transform* model, BipedBone bone, const Vector3& local = Vector3::Zero()) {
        return model->Find(HumanoidSkeleton::Path(bone))->TransformPoint(local);
    }
    static float GroundUnder(const Vector3& p) {
        engine::RaycastHit hit;
        const int32_t mask = Game::GameLayers::Mask({Game::GameLayers::Terrain, Game::GameLayers::Floor,
                                                     Game::GameLayers::SimpleStaticObject});
        if (!engine::Physics::Raycast(p + Vector3(0, 2, 0), Vector3::Down(), hit, 20, mask,
                                      engine::QueryTriggerInteraction::Ignore))
            return -1000;
        return hit.point.y;
    }

    Human* human_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(BodyInCityShot, TheBodyStandsOnTheSidewalkThenLiesAsARagdollAndBleeds) {
    Frames(60);
    engine::Transform* t = human_->GetTransform();
    const Vector3 feet = t->Position();
    const Vector3 forward = t->Forward();

    // Standing, seen from the front at eye height.
    Look(feet + forward * 4 + Vector3(0, 1.5f, 0), feet + Vector3(0, 0.9f, 0));
    human_->GetGameObject()->SetActive(false);
    const Picture street = Shoot("body-street.png");
    human_->GetGameObject()->SetActive(true);
    const Picture standing = Shoot("body-standing.png");
    ASSERT_EQ(standing.w, kW);
    ASSERT_EQ(street.w, kW);
    {
        // The figure is drawn where its bones are, in its colours: shirt on the chest,
        // trousers on the thighs, shoes on the sidewalk.
        const Rgb chest = standing.ScreenAround(Screen(At(t, BipedBone::Spine1, {0, 0.13f, 0.11f})), 2);
        const Rgb thigh = standing.ScreenAround(Screen(At(t, BipedBone::LThigh, {0, -0.2f, 0.08f})), 1);
        EXPECT_GT(chest.b, chest.r + 30) << "the blue shirt";
        EXPECT_LT(thigh.r + thigh.g + thigh.b, 240) << "dark trousers";
        for (const auto& [bone, local] : {std::pair{BipedBone::Head, Vector3(0, 0.1f, 0.1f)},
                                          std::pair{BipedBone::Spine1, Vector3(0, 0.13f, 0.11f)},
                                          std::pair{BipedBone::LCalf, Vector3(0, -0.2f, 0.06f)},
                                          std::pair{BipedBone::RFoot, Vector3(0, -0.03f, 0.08f)}}) {
            const Vector3 s = Screen(At(t, bone, local));
            EXPECT_GT(Difference(standing.ScreenAround(s, 1), street.ScreenAround(s, 1)), 60)
                << "the body hides the street at bone " << HumanoidSkeleton::Name(bone);
        }
        // Life-size: a hand's breadth over the head and beside the hips the street shows.
        const Vector3 aboveHead = Screen(At(t, BipedBone::Head, {0, 0.4f, 0}));
        const Vector3 beside = Screen(feet + Vector3(0, 0.9f, 0) + t->Right() * 0.6f);
        EXPECT_LT(Difference(standing.ScreenAround(aboveHead, 1), street.ScreenAround(aboveHead, 1)), 30);
        EXPECT_LT(Difference(standing.ScreenAround(beside, 1), street.ScreenAround(beside, 1)), 30);
        // The figure stands its full height above the ground it is on.
        const Vector3 top = At(t, BipedBone::Head, {0, 0.2f, 0});
        EXPECT_NEAR(top.y - GroundUnder(feet), 1.75f, 0.15f);
        EXPECT_NEAR(feet.y, GroundUnder(feet), 0.03f);
    }

    // A push in the chest knocks it onto its back.
    human_->ReplaceOnRagdoll(true, -forward * 250 + Vector3(0, 50, 0), false);
    GameObject* ragdoll = human_->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    auto* wake = ragdoll->GetComponentInChildren<Game::NPC::RagdollWakeUper>();
    ASSERT_NE(wake, nullptr);
    engine::Transform* rd = ragdoll->GetTransform();
    // Lying still before its rest check lets it get up.
    Frames(50);
    ASSERT_EQ(wake->CurrentState, Game::NPC::RagdollState::Ragdolled);
    const Vector3 hips = At(rd, BipedBone::Pelvis);
    const float ground = GroundUnder(hips);
    EXPECT_LT(hips.y - ground, 0.4f) << "lying on the ground";
    EXPECT_GT(hips.y - ground, 0.02f) << "not sunk into it";

    // From the side, a little above.
    Look(hips + t->Right() * 2.2f + Vector3(0, 1.3f, 0), hips);
    ragdoll->SetActive(false);
    const Picture empty = Shoot("ragdoll-street.png");
    ragdoll->SetActive(true);
    Frames(1);
    ASSERT_EQ(wake->CurrentState, Game::NPC::RagdollState::Ragdolled);
    // Shots into the lying chest: its bone passes each hit on and bleeds there.
    engine::Transform* chestBone = rd->Find(HumanoidSkeleton::Path(BipedBone::Spine1));
    auto* reciever = chestBone->GetGameObject()->GetComponent<Game::NPC::RagdollDamageReciever>();
    ASSERT_NE(reciever, nullptr);
    const Vector3 wound = chestBone->TransformPoint({0, 0.13f, 0});
    for (int shot = 0; shot < 3; ++shot) {
        reciever->OnHit(Game::Character::DamageType::Bullet, nullptr, 5, wound, Vector3::Down(), 0);
        Frames(2);
    }
    Frames(2);
    const Picture bleeding = Shoot("ragdoll-blood.png");
    ASSERT_EQ(bleeding.w, kW);
    {
        // The ragdoll's own parts are drawn on its bones: the shirt over its chest, the head.
        const Vector3 chest = Screen(At(rd, BipedBone::Spine, {0, 0.05f, 0}));
        const Vector3 head = Screen(At(rd, BipedBone::Head, {0, 0.1f, 0}));
        EXPECT_GT(Difference(bleeding.ScreenAround(chest, 1), empty.ScreenAround(chest, 1)), 60);
        EXPECT_GT(Difference(bleeding.ScreenAround(head, 1), empty.ScreenAround(head, 1)), 60);
        // Red blood around the wound, none there without the body.
        const Vector3 s = Screen(wound);
        const int x = int(s.x), y = kH - int(s.y);
        EXPECT_GT(testsupport::Measure(bleeding, x - 40, y - 40, x + 40, y + 40, Red).hits, 40);
        EXPECT_EQ(testsupport::Measure(empty, x - 40, y - 40, x + 40, y + 40, Red).hits, 0);
    }
}

}  // namespace

namespace {

// In the sun the body casts a shadow on the sidewalk; hiding its custom shadow takes that
// shadow away (the ground looks as without the body) and showing it brings it back.
TEST_F(BodyInCityShot, TheBodysShadowFallsInTheSunAndHidesOnRequest) {
    const engine::Light* sun = engine::RenderSettings::Sun();
    ASSERT_NE(sun, nullptr);
    const Vector3 light = sun->GetTransform()->Forward();
    ASSERT_LT(light.y, -0.3f);
    const int32_t scenery = ~Game::GameLayers::Mask({Game::GameLayers::Character});
    auto sunlit = [&](const Vector3& p) {
        return !engine::Physics::Raycast(p, -light, 300, scenery, engine::QueryTriggerInteraction::Ignore);
    };
    // Near the start, the first place at the sidewalk's height where the body and its shadow lie in the sun.
    engine::Transform* t = human_->GetTransform();
    const Vector3 start = t->Position(), forward = t->Forward(), right = t->Right();
    const float chestHeight = 1.1f;
    const Vector3 fall = light * (chestHeight / -light.y);
    std::optional<Vector3> place;
    for (int i = 0; i < 60 * 61 && !place; ++i) {
        Vector3 p = start + forward * float(i / 61) + right * float(i % 61 - 30);
        p.y = GroundUnder(p);
        if (std::fabs(p.y - start.y) > 0.05f) continue;
        const Vector3 shadow = p + Vector3(0, chestHeight, 0) + fall;
        // Clear of poles and trunks, so that nothing but the body throws the shadow.
        if (engine::Physics::CheckSphere(p + Vector3(0, 1.2f, 0), 1, scenery, engine::QueryTriggerInteraction::Ignore))
            continue;
        if (sunlit(p + Vector3(0, 0.1f, 0)) && sunlit(p + Vector3(0, 1.7f, 0)) &&
            sunlit(shadow + Vector3(0, 0.05f, 0)) && std::fabs(GroundUnder(shadow) - p.y) < 0.05f)
            place = p;
    }
    ASSERT_TRUE(place) << "no sunny sidewalk near the start";
    t->SetPosition(*place + Vector3(0, 0.05f, 0));
    human_->MainRigidbody()->SetVelocity(Vector3::Zero());
    Frames(30);
    const Vector3 feet = t->Position();
    const Vector3 shadow = feet + Vector3(0, chestHeight, 0) + fall;
    Vector3 across = Vector3::Cross(Vector3::Up(), Vector3(light.x, 0, light.z).Normalized());
    Look((feet + shadow) * 0.5f + across * 5 + Vector3(0, 2.5f, 0), (feet + shadow) * 0.5f);

    auto luma = [&](const Picture& p) {
        const Rgb c = p.ScreenAround(Screen(shadow), 3);
        return (c.r + c.g + c.b) / 3;
    };
    const Picture shown = Shoot("shadow-shown.png");
    human_->ShowCustomShadow(false);
    const Picture hidden = Shoot("shadow-hidden.png");
    human_->GetGameObject()->SetActive(false);
    const Picture without = Shoot("shadow-without-body.png");
    human_->GetGameObject()->SetActive(true);
    human_->ShowCustomShadow(true);
    const Picture again = Shoot("shadow-again.png");
    ASSERT_EQ(shown.w, kW);
    EXPECT_LT(luma(shown), luma(without) - 20) << "the shadow darkens the sidewalk";
    EXPECT_NEAR(luma(hidden), luma(without), 6) << "hidden, the sidewalk looks as without the body";
    EXPECT_NEAR(luma(again), luma(shown), 6);
    // The body itself is still drawn while its shadow is hidden.
    const Vector3 chest = Screen(At(t, BipedBone::Spine1, {0, 0.13f, 0}));
    EXPECT_GT(Difference(hidden.ScreenAround(chest, 1), without.ScreenAround(chest, 1)), 60);
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/math/Vector2.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/math/Mathf.h"
#include "game/camera/CameraManager.h"
#include "game/camera/Math.h"
#include "game/camera/ThirdPersonCameraMode.h"
#include "game/input/CustomInput.h"
#include "game/input/InputManager.h"
#include "game/player/TargetManager.h"
#include "tests/content/scenes/BodyInCityFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Game::Character::TargetManager;
using Game::Character::Camera::CameraManager;

class PlayerCameraInCity : public citytest::BodyInCityTest {
protected:
    bool KeepPlayer() const override { return true; }
};

TEST_F(PlayerCameraInCity, TheCameraFollowsTheBodyAndItsCrosshairRayPassesBesideIt) {
    CameraManager* cameras = CameraManager::Instance();
    ASSERT_NE(cameras, nullptr);
    ASSERT_NE(cameras->GetCurrentCameraMode(), nullptr);
    EXPECT_EQ(cameras->GetCurrentCameraMode()->GetType(), Game::Character::Camera::Type::ThirdPerson);
    EXPECT_EQ(cameras->CameraTarget(), human_->GetTransform());
    TargetManager* targets = TargetManager::Instance();
    ASSERT_NE(targets, nullptr);
    ASSERT_NE(targets->CrosshairImage.Get(), nullptr);
    ASSERT_NE(targets->AutoAimToggle.Get(), nullptr);

    auto* input = Game::Character::Input::InputManager::Instance();
    input->SetInputPreset(Game::Character::Input::InputPreset::Custom);
    auto* custom = static_cast<Game::Character::Input::CustomInput*>(input->GetInputPresetCurrent());
    custom->OnRotate(Vector2(0, 0));
    for (int i = 0; i < 90; ++i) Frame();

    // Behind the body, a few metres off, at about head height.
    engine::Transform* cam = cameras->NexilCamera()->GetTransform();
    const engine::Transform* body = human_->GetTransform();
    const Vector3 back = cam->Position() - body->Position();
    EXPECT_LT(Vector3::Dot(back, body->Forward()), -2.0f);
    EXPECT_GT(back.y, 1.0f);

    // Every sample of a turn round and of the pitch from one limit to the other.
    auto rayMissesBody = [&](const char* what) {
        const engine::Ray ray = targets->GetCameraScreenPointToRay();
        engine::RaycastHit hits[32];
        const int32_t n = engine::Physics::RaycastNonAlloc(ray, hits, 50, engine::Physics::kDefaultRaycastLayers,
                                                           engine::QueryTriggerInteraction::Ignore);
        for (int32_t i = 0; i < n; ++i) {
            if (const engine::Collider* c = hits[i].collider.Get()) {
                ASSERT_FALSE(c->GetTransform()->IsChildOf(body)) << what << ": " << c->GetGameObject()->Name();
            }
        }
        const Game::Character::CastResult& r = targets->CastWithRay(human_, ray, 0);
        if (const engine::GameObject* hit = r.TargetObject.Get()) {
            ASSERT_FALSE(hit->GetTransform()->IsChildOf(body)) << what;
        }
    };
    custom->OnRotate(Vector2(0.05f, 0));
    for (int i = 0; i < 240; ++i) {
        Frame();
        if (i % 10 == 0) rayMissesBody("turning");
    }
    // Down to the limit, then up about 2.9 degrees a frame to 24 degrees above the horizon,
    // as far as the camera stays clear of the street (nearer the ground the collision rule
    // pulls the look point in to the head).
    custom->OnRotate(Vector2(0, -0.3f));
    for (int i = 0; i < 30; ++i) {
        Frame();
        rayMissesBody("looking down");
    }
    custom->OnRotate(Vector2(0, 0.1f));
    for (int i = 0; i < 36; ++i) {
        Frame();
        rayMissesBody("looking up");
    }
    float heading, elevation;
    Game::Character::Utils::Math::ToSpherical(cam->Forward(), heading, elevation);
    EXPECT_NEAR(elevation * engine::Mathf::Rad2Deg, 24, 3);
}

}  // namespace

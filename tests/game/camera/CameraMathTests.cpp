/*
 * Checks the camera's math helpers against values worked out by hand: spherical angles, damping,
 * easing curves and range helpers. Most are plain calls with no engine behind them. The last two
 * tests use the camera fixture because they need real objects: one compares computed near-plane
 * points with the camera's own corners, the other checks that a shared component is created once
 * under a common root.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/camera/CameraInstance.h"
#include "game/camera/Interpolation.h"
#include "game/camera/Math.h"
#include "tests/game/camera/CameraTestFixture.h"

using Game::Character::Utils::CameraInstance;
using Game::Character::Utils::Interpolation;
using Game::Character::Utils::Math;
using engine::Vector3;

TEST(CameraMath, SphericalRoundTripGivesTheNormalisedDirection) {
    // The length is lost on the way, so (0, 0, 3) comes back as (0, 0, 1). The third direction
    // points backwards and to the left, which needs a heading of more than a quarter turn.
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, 3}, {-2, 1, -2}, {0.3f, -4, 0.1f}, {5, 5, 5}};
    for (const Vector3& d : dirs) {
        float rx, rz;
        Vector3 back;
        Math::ToSpherical(d, rx, rz);
        Math::ToCartesian(rx, rz, back);
        const Vector3 n = d.Normalized();
        EXPECT_NEAR(back.x, n.x, 1e-5f);
        EXPECT_NEAR(back.y, n.y, 1e-5f);
        EXPECT_NEAR(back.z, n.z, 1e-5f);
    }
    float rx, rz;
    Math::ToSpherical(Vector3(0, 1, 0), rx, rz);
    // Straight up is an elevation of a quarter turn, pi / 2.
    EXPECT_NEAR(rz, 1.5707963f, 1e-6f);
    Math::ToSpherical(Vector3(1, 0, 0), rx, rz);
    EXPECT_NEAR(rx, 1.5707963f, 1e-6f);  // heading positive toward +x
}

TEST(CameraMath, SmoothDampWithZeroTimeAlmostArrivesAndNeverOvershoots) {
    float v = 0;
    // The velocity is passed by reference and carried from call to call. A smooth time of 0 must
    // still give a finite result.
    const float out = Math::SmoothDamp(0, 100, v, 0, INFINITY, 1.0f / 60);
    EXPECT_GT(out, 99.99f);
    EXPECT_LE(out, 100.0f);
    // A slow approach never passes the target.
    float x = 0;
    // Cleared because the speed left over from the call above would push the new approach.
    v = 0;
    for (int i = 0; i < 200; ++i) {
        x = Math::SmoothDamp(x, 1, v, 0.3f, INFINITY, 1.0f / 60);
        ASSERT_LE(x, 1.0f);
    }
    // 200 steps are 3.3 s, about eleven times the smooth time.
    EXPECT_NEAR(x, 1.0f, 1e-3f);
    // The angle form takes the short way across 0/360.
    v = 0;
    const float a = Math::SmoothDampAngle(350, 10, v, 0.1f, INFINITY, 1.0f / 60);
    // From 350 to 10 the short way is 20 degrees upwards. The long way would give a value below
    // 350.
    EXPECT_GT(a, 350.0f);
}

TEST(CameraMath, EaseOutCurveEndsFlatAtOne) {
    EXPECT_FLOAT_EQ(Interpolation::LerpS2(0.0f, 1.0f, 1.0f), 1.0f);
    const float h = 1e-3f;
    // Measures the slope just before the end with a small step. An ease-out curve must arrive
    // without speed.
    EXPECT_NEAR((Interpolation::LerpS2(0.0f, 1.0f, 1.0f) - Interpolation::LerpS2(0.0f, 1.0f, 1.0f - h)) / h, 0.0f,
                5e-3f);
    // Halfway in time the curve has covered 0.5 + 0.25 - 0.125 = 0.625 of the way, and 60 - 20 *
    // 0.625 = 47.5.
    EXPECT_FLOAT_EQ(Interpolation::LerpS2(60.0f, 40.0f, 0.5f), 47.5f);
    EXPECT_FLOAT_EQ(Interpolation::LerpS3(0.0f, 8.0f, 1.0f - 0.5f), 8.0f * 0.25f * 1.5f);
    EXPECT_FLOAT_EQ(Interpolation::LerpS(0.0f, 1.0f, 0.5f), 0.5f);
}

TEST(CameraMath, RangeHelpers) {
    EXPECT_FLOAT_EQ(Math::NormalizeValueInRange(5, 0, 10), 0.5f);
    // An empty range gives 1 instead of a division by zero.
    EXPECT_FLOAT_EQ(Math::NormalizeValueInRange(5, 10, 10), 1.0f);
    // Twice the range of 2 above 1 would be 5, so the result is held at the upper end, 3.
    EXPECT_FLOAT_EQ(Math::DeNormalizeValueInRange(2, 1, 3), 3.0f);
    // A step of 0.5 * 4 = 2 would pass the target and stops at 1. In the next line the step is 0.1
    // * 4 = 0.4 and is taken whole.
    EXPECT_FLOAT_EQ(Math::ConvergeToValue(1, 0, 0.5f, 4), 1.0f);
    EXPECT_FLOAT_EQ(Math::ConvergeToValue(1, 0, 0.1f, 4), 0.4f);
    float a = 4;
    Math::ToPIRange(a);
    EXPECT_NEAR(a, 4 - 2 * 3.14159265f, 1e-5f);
    EXPECT_NEAR(Math::ExpN(2, 3), 8, 1e-4f);
}

using CameraRigUtils = cameratest::CameraTest;

TEST_F(CameraRigUtils, NearPlanePointsMatchTheCameraCorners) {
    auto* go = engine::GameObject::Create("Cam");
    go->GetTransform()->SetPosition(Vector3(1, 2, 3));
    go->GetTransform()->SetEulerAngles(Vector3(10, 30, 0));
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetAspect(1.5f);
    const auto points = Math::GetNearPlanePoints(*cam);
    const auto corners = cam->NearPlaneCorners();
    for (const Vector3& p : points) {
        float best = 1e9f;
        // The two lists may be in a different order, so each point is matched with its nearest
        // corner.
        for (const Vector3& c : corners) best = std::fmin(best, (p - c).Magnitude());
        EXPECT_LT(best, 1e-3f);
    }
}

TEST_F(CameraRigUtils, CreateInstanceFindsOrMakesOneUnderTheRoot) {
    auto* a = CameraInstance::CreateInstance<engine::BoxCollider>("Thing");
    auto* b = CameraInstance::CreateInstance<engine::BoxCollider>("Other");
    // The second name is ignored: the component type decides whether one already exists.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetTransform()->Parent(), CameraInstance::GetCameraRoot()->GetTransform());
    EXPECT_EQ(CameraInstance::GetCameraRoot()->Name(), "GameCamera");
}

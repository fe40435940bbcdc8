/*
 * Checks the camera's conversions between world, viewport and screen space, and the rays, frustum
 * corners, planes and camera list built on the same state. Expected values are worked out by hand
 * from the fixture's 60 degree field of view and 800 by 600 screen, then compared within a
 * tolerance. Tests that move the camera or change its rect, projection or target do so before
 * converting, since results depend on the camera's state at the time of the call.
 */
#include <cmath>

#include "RenderFixture.h"
#include "engine/math/Mathf.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/RenderTexture.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Gives the tests a camera at the origin with a 60 degree field of view, which is why half angles
// of 30 degrees appear in the expected values.
class CameraProjection : public RenderTest {
protected:
    void SetUp() override {
        Start(false, 800, 600);
        cam = MakeCamera({0, 0, 0});
        cam->SetFieldOfView(60);
    }
    Camera* cam = nullptr;
};

TEST_F(CameraProjection, ScreenAxesPointRightAndUpWithTheOriginAtTheBottomLeft) {
    const float z = 10.0f;
    // Half the view's height at depth 10 is tan 30 times 10, about 5.77, and half its width is
    // 5.77 * 800 / 600, about 7.70. Points at these offsets land exactly on the screen's edges.
    const float halfH = std::tan(30.0f * Mathf::Deg2Rad) * z;
    const float halfW = halfH * 800.0f / 600.0f;
    struct Case {
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {{0, 0, z}, {400, 300, z}},
        {{halfW, 0, z}, {800, 300, z}},
        {{-halfW, 0, z}, {0, 300, z}},
        {{0, halfH, z}, {400, 600, z}},   // up in the world is up on the screen
        {{0, -halfH, z}, {400, 0, z}},
        {{-halfW, -halfH, z}, {0, 0, z}},  // bottom-left corner
    };
    for (const Case& c : cases) {
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f, "world to screen");
        // Viewport coordinates are the screen ones divided by the pixel size, with the depth left
        // in world units: {800, 300, 10} becomes {1, 0.5, 10}.
        ExpectNear(cam->WorldToViewportPoint(c.world), Vector3(c.screen.x / 800, c.screen.y / 600, z), 1e-4f,
                   "world to viewport");
        // The screen point's z supplies the distance; a pixel without it would fix a ray and not a
        // point.
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f, "screen to world");
    }
}

TEST_F(CameraProjection, ConversionsRoundTripForMovedCamerasViewportsAndOrthographic) {
    struct Setup {
        Vector3 position;
        Vector3 euler;
        Rect rect;
        bool ortho;
    } setups[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, false},
        {{5, 2, -7}, {20, 35, 0}, {0, 0, 1, 1}, false},
        {{-3, 10, 4}, {60, -120, 10}, {0.5f, 0, 0.5f, 1}, false},
        {{1, 1, 1}, {15, 200, 0}, {0.25f, 0.25f, 0.5f, 0.5f}, true},
    };
    const Vector3 points[] = {{0.3f, -1.2f, 12}, {4, 4, 40}, {-9, 2, 25}};
    for (const Setup& s : setups) {
        cam->GetTransform()->SetPosition(s.position);
        cam->GetTransform()->SetEulerAngles(s.euler);
        cam->SetRect(s.rect);
        cam->SetOrthographic(s.ortho);
        for (Vector3 local : points) {
            // The points are given in the camera's own space, so local.z is the expected depth
            // however the camera is placed or turned.
            const Vector3 world = cam->GetTransform()->TransformPoint(local);
            const Vector3 screen = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f, "screen round trip");
            const Vector3 vp = cam->WorldToViewportPoint(world);
            ExpectNear(cam->ViewportToWorldPoint(vp), world, 2e-3f, "viewport round trip");
            ExpectNear(cam->ViewportToScreenPoint(vp), screen, 1e-2f, "viewport to screen");
            // The ray through that pixel passes through the point.
            const Ray ray = cam->ScreenPointToRay(screen);
            const Vector3 toPoint = world - ray.origin;
            // Length of the point's projection onto the ray. Subtracting that part leaves the
            // offset at right angles to the ray, which holds because the direction has unit
            // length; a positive value means the point lies ahead of the origin.
            const float along = Vector3::Dot(toPoint, ray.direction);
            EXPECT_GT(along, 0);
            EXPECT_LT((toPoint - ray.direction * along).Magnitude(), 2e-3f);
        }
    }
}

TEST_F(CameraProjection, ViewportRectPlacesTheImageInThatPartOfTheScreen) {
    cam->SetRect(Rect(0.5f, 0, 0.5f, 1));
    // Half of 800 pixels is 400, so the image starts at x = 400 and is 400 wide, with an aspect of
    // 400 / 600.
    EXPECT_EQ(cam->PixelRect(), Rect(400, 0, 400, 600));
    EXPECT_NEAR(cam->Aspect(), 400.0f / 600.0f, 1e-5f);
    const Vector3 s = cam->WorldToScreenPoint({0, 0, 5});
    // The point straight ahead falls in the middle of the camera's part and not of the screen: 400
    // + 400 / 2 = 600.
    EXPECT_NEAR(s.x, 600, 1e-2f);
    EXPECT_NEAR(s.y, 300, 1e-2f);
}

TEST_F(CameraProjection, RaysStartOnTheNearPlane) {
    cam->GetTransform()->SetPosition({1, 2, 3});
    cam->GetTransform()->SetEulerAngles({0, 90, 0});  // looking along +X
    const Ray centre = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(centre.direction, Vector3::Right(), 1e-4f, "centre ray direction");
    // The turn of 90 degrees maps forward onto +X, so the near distance is added to x and leaves z
    // at 3.
    ExpectNear(centre.origin, Vector3(1 + cam->NearClipPlane(), 2, 3), 1e-4f, "centre ray origin");
    const Ray corner = cam->ViewportPointToRay({0, 0, 0});
    // A corner ray is slanted, so its origin is farther from the camera than the near distance.
    // What must match is the depth along the camera's axis, hence the change to camera space.
    EXPECT_NEAR(cam->GetTransform()->InverseTransformPoint(corner.origin).z, cam->NearClipPlane(), 1e-4f);
    EXPECT_LT(Vector3::Dot(corner.direction, Vector3::Up()), 0);  // bottom of the view looks down
}

TEST_F(CameraProjection, OrthographicCamerasHaveParallelRaysAndSizeIsHalfTheHeight) {
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5);
    cam->GetTransform()->SetPosition({0, 0, -10});
    // The size of 5 is half the height, so half the width is 5 * 800 / 600, about 6.67.
    const float halfW = 5.0f * 800.0f / 600.0f;
    ExpectNear(cam->WorldToScreenPoint({halfW, 5, 0}), Vector3(800, 600, 10), 1e-2f, "top-right");
    // Depth is counted from the camera at z = -10, so a point at z = 100 is 110 away and still
    // lands in the centre.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 100}), Vector3(400, 300, 110), 1e-2f, "depth does not shrink");
    const Ray a = cam->ScreenPointToRay({0, 0, 0});
    const Ray b = cam->ScreenPointToRay({800, 600, 0});
    ExpectNear(a.direction, Vector3::Forward(), 1e-5f, "parallel");
    ExpectNear(b.direction, Vector3::Forward(), 1e-5f, "parallel");
    // With parallel directions the pixel shifts the ray's origin instead, here to the bottom-left
    // corner of the near plane.
    ExpectNear(a.origin, Vector3(-halfW, -5, -10 + cam->NearClipPlane()), 1e-3f, "origin bottom-left");
}

TEST_F(CameraProjection, FrustumCornersRunFromBottomLeftClockwise) {
    cam->GetTransform()->SetPosition({0, 0, -2});
    const float n = cam->NearClipPlane();
    const float h = std::tan(30.0f * Mathf::Deg2Rad) * n, w = h * 800.0f / 600.0f;
    const auto world = cam->NearPlaneCorners();
    ExpectNear(world[0], Vector3(-w, -h, -2 + n), 1e-4f, "bottom-left");
    ExpectNear(world[1], Vector3(-w, h, -2 + n), 1e-4f, "top-left");
    ExpectNear(world[2], Vector3(w, h, -2 + n), 1e-4f, "top-right");
    ExpectNear(world[3], Vector3(w, -h, -2 + n), 1e-4f, "bottom-right");
    const auto local = cam->CalculateFrustumCorners(Rect(0, 0, 1, 1), 10, Space::Self);
    // Corners grow in proportion to distance, so the near corner is scaled by 10 / n, giving about
    // 7.70 across and 5.77 up. Space::Self leaves out the camera's position, so z is 10 and not 8.
    ExpectNear(local[2], Vector3(w / n * 10, h / n * 10, 10), 1e-3f, "camera space at 10");
}

TEST_F(CameraProjection, ATargetTextureSetsThePixelSizeAndAspect) {
    cam->SetTargetTexture(std::make_shared<RenderTexture>(256, 128));
    EXPECT_EQ(cam->PixelWidth(), 256);
    EXPECT_EQ(cam->PixelHeight(), 128);
    EXPECT_NEAR(cam->Aspect(), 2.0f, 1e-6f);
    // The centre is half of 256 by 128, so the screen size of 800 by 600 no longer has a part in
    // the conversion.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 3}), Vector3(128, 64, 3), 1e-3f, "centre of the texture");
}

TEST_F(CameraProjection, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    // The fixture's camera already exists here, so null shows that a camera without the tag does
    // not count.
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* other = MakeCamera({0, 0, 0});
    Camera* main = MakeCamera({0, 0, 0});
    main->GetGameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), main);
    EXPECT_EQ(Camera::AllCamerasCount(), 3);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    other->GetGameObject()->SetActive(false);
    // Disabling the component and deactivating its object both take a camera off the list, which
    // leaves the fixture's own.
    EXPECT_EQ(Camera::AllCamerasCount(), 1);
    EXPECT_EQ(Camera::AllCameras()[0], cam);
}

TEST_F(CameraProjection, FrustumPlanesPointInwardsAndTheBoxTestCullsOutside) {
    cam->SetFarClipPlane(100);
    const auto planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    // This point is inside the frustum, so a positive distance to each plane proves that the
    // normals face inwards.
    for (const Plane& p : planes) EXPECT_GT(p.GetDistanceToPoint({0, 0, 10}), 0);
    EXPECT_NEAR(planes[4].GetDistanceToPoint({0, 0, 10}), 10 - cam->NearClipPlane(), 1e-3f);  // near
    EXPECT_NEAR(planes[5].GetDistanceToPoint({0, 0, 10}), 90, 1e-2f);                         // far
    // Boxes are given as centre and full size. The one at x = -8 spans -10 to -6 and the left edge
    // at depth 10 is about -7.70, so it straddles the plane and must count as visible.
    struct Case {
        Bounds box;
        bool visible;
        const char* what;
    } cases[] = {
        {Bounds({0, 0, 10}, {1, 1, 1}), true, "ahead"},
        {Bounds({0, 0, -10}, {1, 1, 1}), false, "behind"},
        {Bounds({0, 0, 0}, {1, 1, 1}), true, "around the camera, crossing the near plane"},
        {Bounds({0, 0, 150}, {1, 1, 1}), false, "beyond the far plane"},
        {Bounds({0, 0, 100}, {1, 1, 4}), true, "crossing the far plane"},
        {Bounds({-30, 0, 10}, {1, 1, 1}), false, "far to the left"},
        {Bounds({-8, 0, 10}, {4, 1, 1}), true, "crossing the left plane"},
        {Bounds({0, 40, 20}, {1, 1, 1}), false, "above"},
        {Bounds({0, 0, 50}, {500, 500, 500}), true, "containing the whole frustum"},
    };
    for (const Case& c : cases) EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.what;
}

}  // namespace

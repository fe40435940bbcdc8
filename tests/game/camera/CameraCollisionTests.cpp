/*
 * Places walls behind a look-at point and checks how far back the camera may go. The fixture
 * builds a camera rig, runs a frame and fetches the collision object; its helper then casts along
 * a fixed direction and returns the free distance. The tests change walls, tags, markers, the
 * camera mode or the collision config between casts. Config changes are followed by a frame before
 * the next cast, while changes to the wall or the mode are expected to count at once. The last
 * test also follows the materials of see-through walls as they fade and recover.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraModes.h"
#include "game/camera/CameraRig.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/IgnoreCollision.h"
#include "game/camera/TransparencyManager.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::Camera;
using engine::Vector3;

namespace {

// The look-at point at the origin, the camera looking along +z, so "behind" is -z.
class Collision : public cameratest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        CameraRigOptions o;
        o.viewpoint = Vector3(0, 0, -5);
        o.lookAt = Vector3(0, 0, 0);
        rig = AddCameraRig(o);
        Frame();
        collision = CameraCollision::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(collision, nullptr);
    }
    // Free distance with the head straight above the look-at point (the head test free).
    float Free(float distance, float* targetOut = nullptr) {
        // Both values are filled in by the call. The target value is handed on just when the
        // caller passes a pointer for it.
        float target = 0, free = 0;
        collision->ProcessCollision(Vector3(0, 0, 0), Vector3(0, 1.6f, 0), Vector3(0, 0, 1), distance, target, free);
        if (targetOut) *targetOut = target;
        return free;
    }
    CameraRig rig;
    CameraCollision* collision = nullptr;
};

}  // namespace

TEST_F(Collision, SingleRayPullsTheCameraInFrontOfAWall) {
    float target = 0;
    EXPECT_FLOAT_EQ(Free(5, &target), 5);
    EXPECT_FLOAT_EQ(target, 1);
    EXPECT_FLOAT_EQ(rig.camera->NearClipPlane(), 1);
    Wall(Vector3(0, 0, -3.1f));  // its near face 3 m behind the look-at point
    // The camera stops 0.5 m short of the face: 3 - 0.5 = 2.5.
    EXPECT_NEAR(Free(5), 2.5f, 1e-3f);
    EXPECT_NEAR(Free(2), 2.0f, 1e-3f);  // a 2.5 m ray does not reach it
    EXPECT_NEAR(Free(0.3f), 0.5f, 1e-4f);  // never nearer than MinDistance
}

TEST_F(Collision, AWallJustBehindGivesTheMinimumAndACloseNearPlane) {
    Wall(Vector3(0, 0, -0.4f));
    // The face is 0.3 m behind the look-at point. Taking off the 0.5 m margin would give -0.2, so
    // the minimum distance of 0.5 applies.
    EXPECT_NEAR(Free(5), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(rig.camera->NearClipPlane(), CameraCollision::LowDistanceNearClipPlanes);
    // With collision off the wall no longer shortens the distance, but the near plane still
    // follows it: at 1.5 m it keeps the close setting, at 3 m it is back to 1.
    collision->Enable(false);
    float target = 0;
    EXPECT_FLOAT_EQ(Free(1.5f, &target), 1.5f);
    EXPECT_FLOAT_EQ(target, 1);
    EXPECT_FLOAT_EQ(rig.camera->NearClipPlane(), CameraCollision::LowDistanceNearClipPlanes);
    EXPECT_FLOAT_EQ(Free(3), 3);
    EXPECT_FLOAT_EQ(rig.camera->NearClipPlane(), 1);
}

TEST_F(Collision, TriggersTagsAndMarkersDecideWhatBlocks) {
    auto* wall = Wall(Vector3(0, 0, -3.1f));
    auto* box = wall->GetComponent<engine::BoxCollider>();
    struct Case {
        const char* name;
        bool trigger;
        bool triggerMarker;
        const char* tag;
        float expected;
    };
    // The rows share one wall and their order matters. The marker added for the third row is not
    // taken off again, so the plain trigger row has to come before it.
    const Case cases[] = {
        {"solid", false, false, "Untagged", 2.5f},
        {"trigger", true, false, "Untagged", 5.0f},
        {"marked trigger", true, true, "Untagged", 2.5f},
        {"player", false, false, "Player", 5.0f},
        {"transparent", false, false, "CameraTransparent", 5.0f},
    };
    for (const Case& k : cases) {
        box->SetIsTrigger(k.trigger);
        // The marker makes a trigger block like a solid box. The check keeps a second one from
        // being added.
        if (k.triggerMarker && !wall->GetComponent<TriggerCollision>()) wall->AddComponent<TriggerCollision>();
        // Set for each row, so a tag from the row before cannot carry over.
        wall->SetTag(k.tag);
        EXPECT_NEAR(Free(5), k.expected, 1e-3f) << k.name;
    }
}

TEST_F(Collision, IgnoreMarkerCanBeLimitedToSomeCameraModes) {
    auto* wall = Wall(Vector3(0, 0, -3.1f));
    // The marker lets the camera through just in the listed modes; in others the wall blocks as
    // usual.
    wall->AddComponent<IgnoreCollision>()->NeededCameraMods = {Type::Dead};
    EXPECT_NEAR(Free(5), 2.5f, 1e-3f);  // the debug mode is current
    // No frame runs between the mode change and the cast, so the new mode has to be current as
    // soon as SetMode returns.
    rig.manager->SetMode(Type::Dead);
    EXPECT_NEAR(Free(5), 5.0f, 1e-3f);
}

TEST_F(Collision, SphereAndConeAlgorithmsAlsoStopAtTheWall) {
    Wall(Vector3(0, 0, -3.1f));
    Config* cfg = collision->GetConfig();
    cfg->SetSelection("Default", "CollisionAlgorithm", std::string_view("Spherical"));
    // The newly chosen algorithm is used after a frame has run.
    Frame();
    const float sphere = Free(5);
    // These shapes touch the wall at another depth than a single ray, so the test gives a range
    // whose upper end is the wall's face at 3 m.
    EXPECT_GT(sphere, 1.5f);
    EXPECT_LT(sphere, 3.0f);
    cfg->SetSelection("Default", "CollisionAlgorithm", std::string_view("Volumetric"));
    Frame();
    const float cone = Free(5);
    EXPECT_GT(cone, 0.5f);
    EXPECT_LT(cone, 3.0f);
}

TEST_F(Collision, ConeNeverBuildsMoreRaysThanItHas) {
    Config* cfg = collision->GetConfig();
    cfg->SetSelection("Default", "CollisionAlgorithm", std::string_view("Volumetric"));
    cfg->SetFloat("Default", "ConeSegments", 3);
    Frame();
    // The cast is unchecked: the name given here must belong to a VolumetricCollision.
    auto* cone = static_cast<VolumetricCollision*>(collision->GetCollisionAlgorithm("Volumetric"));
    // Called for its side effect of aiming the rays. The returned distance is not needed.
    Free(5);
    int aimed = 0;
    // A ray that was not aimed keeps a zero direction, so counting non-zero ones gives the number
    // in use.
    for (const auto& r : cone->Rays()) aimed += r.direction.SqrMagnitude() > 0 ? 1 : 0;
    EXPECT_EQ(aimed, 3);
    // A parameter file may ask for far more segments than the ten rays.
    cfg->SetFloat("Default", "ConeSegments", 64);
    Frame();
    // With no wall in the scene the full distance must come back even when the segment count is
    // cut down.
    EXPECT_FLOAT_EQ(Free(5), 5);
    aimed = 0;
    for (const auto& r : cone->Rays()) aimed += r.direction.SqrMagnitude() > 0 ? 1 : 0;
    EXPECT_EQ(aimed, VolumetricCollision::maxRays);
}

TEST_F(Collision, TransparentOccludersFadeToHalfAndBack) {
    auto* wall = Wall(Vector3(0, 0, -3.1f));
    wall->SetTag("CameraTransparent");
    auto* other = Wall(Vector3(0, 0, -4.1f));
    // The second wall is let through by a marker instead of a tag. Its face is 4 m back, so both
    // walls lie within the 5 m cast.
    other->AddComponent<TransparentCollision>();
    std::shared_ptr<engine::Material> mats[2];
    engine::GameObject* objs[2] = {wall, other};
    for (int i = 0; i < 2; ++i) {
        // The test keeps its own pointers to the shared materials, so it sees the fade and the
        // return to full alpha in the materials themselves.
        mats[i] = std::make_shared<engine::Material>("Standard");
        mats[i]->SetMainColor(engine::Color(1, 0, 0, 1));
        objs[i]->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mats[i]);
    }
    // The cast reports the walls in the way, so it is repeated before each frame to keep them
    // fading.
    for (int i = 0; i < 30; ++i) {
        EXPECT_NEAR(Free(5), 5, 1e-3f);
        Frame();
    }
    auto* fading = TransparencyManager::Instance();
    EXPECT_TRUE(fading->IsTracked(wall));
    EXPECT_NEAR(mats[0]->MainColor().a, 0.5f, 0.01f);
    EXPECT_NEAR(mats[1]->MainColor().a, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(mats[0]->MainColor().r, 1);
    // Five frames are 5 / 60 = 0.083 s.
    Frames(5);  // not reported for under 0.1 s: still faded
    EXPECT_LT(mats[0]->MainColor().a, 0.6f);
    Frames(120);
    EXPECT_FLOAT_EQ(mats[0]->MainColor().a, 1);
    EXPECT_FLOAT_EQ(mats[1]->MainColor().a, 1);
    // Once the alpha is back at 1 the manager must let go of the objects.
    EXPECT_EQ(fading->TrackedCount(), 0u);
}

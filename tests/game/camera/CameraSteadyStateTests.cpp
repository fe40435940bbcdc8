/*
 * Requires that camera frames allocate nothing once the rig has warmed up. One suite circles a
 * target between pillars in the Dead mode, once per collision algorithm; the other feeds moving
 * sticks and held buttons to several modes. Both run 200 uncounted frames first, so that one-time
 * allocations are over, then step 300 frames inside the scope of an AllocationCounter. The checks
 * after that scope also confirm that the counted frames did the work in question, since an idle
 * camera would pass trivially.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraModes.h"
#include "game/camera/CameraRig.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/TransparencyManager.h"
#include "support/AllocationCounter.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::Camera;
using engine::Vector3;

namespace {

// The target's path has to stay clear of both pillar rings. The inner boxes reach out to a radius
// of about 2.71 at their corners and the outer ones come in to about 3.49, so a radius of 3 passes
// between them.
constexpr float kCircleRadius = 3.0f;
// At this speed the 200 warm-up frames cover about 3.3 rad and the 300 counted frames 5 rad, so
// the counted part passes most of the pillars.
constexpr float kCircleSpeed = 1.0f;  // rad/s

// Gives the object a collider but no renderer; the occluders add their own because fading needs a
// material.
engine::GameObject* Box(const Vector3& center, const Vector3& size, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform()->SetPosition(center);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}

class CameraSteadyState : public cameratest::CameraTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Solid pillars outside the target's circle block the camera when it swings outward;
    // tagged pillars inside it are faded when it swings inward.
    void BuildScene() {
        Box(Vector3(0, -0.5f, 0), Vector3(40, 1, 40), "Ground");
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 12.0f;
            Box(Vector3(std::cos(a) * 4.5f, 1.5f, std::sin(a) * 4.5f), Vector3(1.5f, 3, 1.5f), "OuterWall");
        }
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 8.0f;
            engine::GameObject* go =
                Box(Vector3(std::cos(a) * 2.0f, 1.5f, std::sin(a) * 2.0f), Vector3(1, 3, 1), "Occluder");
            go->SetTag("CameraTransparent");
            // Each pillar has a material of its own, so a colour change on one does not show on
            // the others.
            auto mat = std::make_shared<engine::Material>("Standard");
            mat->SetMainColor(engine::Color(1, 1, 1, 1));
            go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
            materials.push_back(mat);
        }
        target = engine::GameObject::Create("Target")->GetTransform();
        // Puts the target at (3, 0, 0) before the rig is made, which matches the look-at point in
        // the options.
        MoveTarget(0);
        CameraRigOptions o;
        o.viewpoint = Vector3(kCircleRadius, 2, -3);
        o.lookAt = Vector3(kCircleRadius, 0, 0);
        o.target = target;
        rig = AddCameraRig(o);
        Frame();
        ASSERT_NE(rig.manager->SetMode(Type::Dead), nullptr);
        auto* config = rig.camera->GetGameObject()->GetComponent<CollisionConfig>();
        ASSERT_NE(config, nullptr);
        // The algorithm is set in both config modes, so the test parameter holds whichever of the
        // two is current.
        for (const char* mode : {"Default", "Transformer"}) config->SetSelection(mode, "CollisionAlgorithm", GetParam());
    }
    // The position depends on the frame number alone, at 60 frames per second: frame 60 is an
    // angle of 1 rad, or about (1.62, 0, 2.52).
    void MoveTarget(int frame) {
        const float a = static_cast<float>(frame) * kCircleSpeed / 60.0f;
        target->SetPosition(Vector3(std::cos(a) * kCircleRadius, 0, std::sin(a) * kCircleRadius));
    }
    // The target moves before the step, so the camera reacts to the new position in the same
    // frame.
    void StepWithTarget(int frame) {
        MoveTarget(frame);
        Frame();
    }

    CameraRig rig;
    engine::Transform* target = nullptr;
    std::vector<std::shared_ptr<engine::Material>> materials;
};

}  // namespace

TEST_P(CameraSteadyState, CollisionAndFadingFramesAllocateNothing) {
    BuildScene();
    // BuildScene already used frame 0. The counter runs on through both loops, so the target does
    // not jump when counting starts.
    int frame = 1;
    for (; frame <= 200; ++frame) StepWithTarget(frame);

    constexpr int kCounted = 300;
    // Fixed-size arrays on the stack, because a growing vector would add its own allocations to
    // the count.
    std::array<float, kCounted> distance{};
    std::array<size_t, kCounted> faded{};
    int64_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < kCounted; ++i, ++frame) {
            StepWithTarget(frame);
            distance[static_cast<size_t>(i)] =
                Vector3::Distance(rig.camera->GetTransform()->Position(), target->Position());
            faded[static_cast<size_t>(i)] = TransparencyManager::Instance()->TrackedCount();
        }
        // Read while the counter is still alive and before the expectations, which may allocate.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);

    // The counted frames must have exercised both the pull-in and the fading, else the
    // zero above proves nothing about them.
    float nearest = 1e9f, farthest = 0;
    size_t mostFaded = 0;
    for (int i = 0; i < kCounted; ++i) {
        nearest = std::min(nearest, distance[static_cast<size_t>(i)]);
        farthest = std::max(farthest, distance[static_cast<size_t>(i)]);
        mostFaded = std::max(mostFaded, faded[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(rig.manager->GetCurrentCameraMode()->GetType(), Type::Dead);
    // The Dead mode keeps about 2 m from its target when nothing is in the way. A distance under
    // 1.8 shows that a collision pulled the camera in, and one over 1.95 shows that it also came
    // free again.
    EXPECT_LT(nearest, 1.8f);
    EXPECT_GT(farthest, 1.95f);
    EXPECT_GT(mostFaded, 0u);
}

// The name generator puts the algorithm into the test name, where the default would be a bare
// index.
INSTANTIATE_TEST_SUITE_P(Algorithms, CameraSteadyState, ::testing::Values("Simple", "Spherical", "Volumetric"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

namespace {

// Slots filled from moving sticks and held buttons every frame, in a mode that reads them.
class CameraSteadyInput : public cameratest::CameraTest, public ::testing::WithParamInterface<Type> {
protected:
    // Called every frame, so it registers an axis only on first use and afterwards just sets the
    // value.
    static void Axis(const char* name, float v) {
        if (!engine::VirtualInput::AxisExists(name)) engine::VirtualInput::RegisterVirtualAxis(name);
        engine::VirtualInput::SetAxis(name, v);
    }
    // The look stick follows a sine and a cosine, which are never zero together, so it is never at
    // rest. One full cycle takes about 126 frames, so the 300 counted frames see more than two.
    static void Sticks(int frame) {
        const float a = static_cast<float>(frame) * 0.05f;
        Axis("Horizontal_R", std::sin(a));
        Axis("Vertical_R", 0.3f * std::cos(a));
        Axis("Horizontal", std::cos(a));
        Axis("Vertical", 0.5f);
    }
};

}  // namespace

TEST_P(CameraSteadyInput, SticksDrivenFramesAllocateNothing) {
    // The buttons are pressed once and not released, so they stay held through the warm-up and the
    // counted frames.
    for (const char* b : {"Aim", "Sprint", "Crouch"}) {
        engine::VirtualInput::RegisterVirtualButton(b);
        engine::VirtualInput::SetButtonDown(b);
    }
    // Registers the four axes before the rig exists and well before counting starts.
    Sticks(0);
    Box(Vector3(0, -0.5f, 0), Vector3(40, 1, 40), "Ground");
    engine::Transform* target = engine::GameObject::Create("Target")->GetTransform();
    CameraRigOptions o;
    o.viewpoint = Vector3(0, 1.7f, -3);
    o.lookAt = Vector3(0, 1.7f, 0);
    o.target = target;
    const CameraRig rig = AddCameraRig(o);
    Frame();
    ASSERT_NE(rig.manager->SetMode(GetParam()), nullptr);
    int frame = 1;
    for (; frame <= 200; ++frame) {
        Sticks(frame);
        Frame();
    }
    const Vector3 forwardBefore = rig.camera->GetTransform()->Forward();
    int64_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 300; ++i, ++frame) {
            Sticks(frame);
            Frame();
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(rig.manager->GetCurrentCameraMode()->GetType(), GetParam());
    // The first-person, third-person, fly and vehicle modes turn with the sticks; the debug mode holds the
    // camera whatever they do.
    const float turned = Vector3::Dot(forwardBefore, rig.camera->GetTransform()->Forward());
    // The dot product of two unit vectors is the cosine of the angle between them: above 0.9999
    // means less than about 0.8 degrees of turn, below 0.999 means more than about 2.5 degrees.
    if (GetParam() == Type::Debug) EXPECT_GT(turned, 0.9999f);
    else EXPECT_LT(turned, 0.999f);
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraSteadyInput,
                         ::testing::Values(Type::FPS, Type::Debug, Type::ThirdPerson, Type::ThirdPersonBig, Type::Fly,
                                           Type::ThirdPersonVehicle),
                         [](const ::testing::TestParamInfo<Type>& info) {
                             return std::string(TypeName(info.param));
                         });

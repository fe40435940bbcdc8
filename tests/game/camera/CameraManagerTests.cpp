/*
 * Checks what the camera manager does within a frame and when modes change. Small recording
 * classes stand in for an input preset, a mode, an effect and an object that moves late; each adds
 * a word to one shared list, and the test compares that list with the expected order. The other
 * tests follow the blend between two modes, a request for a mode that does not exist, and the
 * state with no mode at all. A rig is built first and one frame is run so that its modes are
 * registered before SetMode is called.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/camera/CameraEffectKinds.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraModes.h"
#include "game/camera/CameraRig.h"
#include "game/camera/EffectManager.h"
#include "game/input/GameInput.h"
#include "game/input/InputManager.h"
#include "game/input/RTSInput.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::Camera;
using namespace Game::Character;
using engine::Vector3;

namespace {

// Global because the recording objects are made by the engine and have no link to the test. It has
// to be cleared before a frame is measured.
std::vector<std::string> g_order;

// Moves the target in its own LateUpdate; the camera must see the new place the same frame.
class LateMover : public engine::Behaviour {
public:
    engine::Transform* target = nullptr;
    void LateUpdate() override {
        g_order.push_back("mover");
        if (target) target->SetPosition(target->Position() + Vector3(1, 0, 0));
    }
};

// Calls itself the look-at mode so that SetMode can find it by that type.
class RecordingMode : public EmptyCameraMode {
public:
    Type GetType() const override { return Type::LookAt; }
    void GameUpdate() override {
        const auto* input = Input::InputManager::Instance();
        // The default of false is what an unfilled input returns, so the word shows whether the
        // input was filled before the mode ran.
        g_order.push_back(input->GetInput(Input::InputType::Jump, false) ? "update(filled)" : "update(empty)");
    }
    void PostUpdate() override {
        g_order.push_back("place");
        // Keeps the target's place as the mode saw it, to be compared with the place at the end of
        // the frame.
        if (Target.Get()) seenX = Target.Get()->Position().x;
    }
    float seenX = 0;
};

// Takes the strategy preset's type, so it becomes active when that preset is chosen.
class RecordingInput : public Input::GameInput {
public:
    Input::InputPreset PresetType() const override { return Input::InputPreset::RTS; }
    void UpdateInput(Input::InputArray& inputs) override {
        g_order.push_back("fill");
        SetInput(inputs, Input::InputType::Jump, true);
    }
};

class RecordingEffect : public CameraEffects::CameraEffect {
public:
    void OnUpdate() override { g_order.push_back("effect"); }
};

class Manager : public cameratest::CameraTest {
protected:
    void Build(Type start) {
        g_order.clear();
        CameraRigOptions o;
        o.viewpoint = Vector3(0, 2, -10);
        o.lookAt = Vector3(0, 2, 0);
        o.startMode = start;
        rig = AddCameraRig(o);
    }
    CameraRig rig;
};

}  // namespace

TEST_F(Manager, FrameOrderFillsInputFirstAndPlacesAfterEveryLateMover) {
    Build(Type::Debug);
    // An input preset and a mode that record what they see.
    engine::GameObject* inputObject = engine::GameObject::Find("CameraInput");
    // The recording preset stands in for the rig's own strategy preset.
    engine::DestroyImmediate(inputObject->GetComponent<Input::RTSInput>());
    inputObject->AddComponent<RecordingInput>();
    auto* modeObject = engine::GameObject::Create("RecordingMode");
    // Placed under the rig's root before the first frame, since the modes are registered during
    // that frame.
    modeObject->GetTransform()->SetParent(rig.root->GetTransform(), false);
    auto* mode = modeObject->AddComponent<RecordingMode>();
    auto* mover = engine::GameObject::Create("Mover")->AddComponent<LateMover>();
    mover->target = rig.manager->CameraTarget();
    Frame();  // start-up: modes registered, debug mode active
    Input::InputManager::Instance()->SetInputPreset(Input::InputPreset::RTS);
    auto* effect = CameraEffects::EffectManager::Instance()->Create<RecordingEffect>();
    // Getting the recording mode back proves that it was registered. If it was not, the checks
    // below would mean nothing, so the test stops here.
    ASSERT_EQ(rig.manager->SetMode(Type::LookAt), mode);
    // Long enough to keep the effect playing through both measured frames.
    effect->Length = 100;
    effect->Play();
    // Drops what start-up and the changes above recorded, which leaves a single frame in the list.
    g_order.clear();
    Frame();
    const std::vector<std::string> expected = {"fill", "update(filled)", "mover", "place", "effect"};
    std::vector<std::string> got;
    for (const auto& s : g_order)
        if (s == "fill" || s == "update(filled)" || s == "update(empty)" || s == "mover" || s == "place" ||
            s == "effect")
            got.push_back(s);
    // Other presets are not active, so exactly one fill runs.
    EXPECT_EQ(got, expected);
    // The mover shifts the target by 1 each frame. Had the mode placed the camera before the mover
    // ran, seenX would be 1 behind.
    EXPECT_FLOAT_EQ(mode->seenX, rig.manager->CameraTarget()->Position().x);

    // A paused frame places nothing, but the effects still run.
    g_order.clear();
    engine::Time::SetTimeScale(0);
    Frame();
    // The time scale is global, so it is put back before anything else can run with time stopped.
    engine::Time::SetTimeScale(1);
    bool placed = false, effected = false;
    for (const auto& s : g_order) {
        placed |= s == "place";
        effected |= s == "effect";
    }
    EXPECT_FALSE(placed);
    EXPECT_TRUE(effected);
}

TEST_F(Manager, ModeChangesBlendTheCameraAndTheFirstModeDoesNot) {
    Build(Type::Debug);
    Frame();
    EXPECT_EQ(rig.manager->GetCurrentCameraMode()->GetType(), Type::Debug);
    EXPECT_FALSE(rig.manager->InTransition());
    // A request for the current mode returns it and ignores the fast flag.
    EXPECT_EQ(rig.manager->SetMode(Type::Debug, true), rig.manager->GetCurrentCameraMode());
    EXPECT_FALSE(rig.manager->FastTranslation);  // same mode: nothing changes

    // The dead mode circles the target at 2 m; the blend starts from the debug pose.
    const Vector3 start = rig.camera->GetTransform()->Position();
    rig.manager->SetMode(Type::Dead);
    EXPECT_TRUE(rig.manager->InTransition());
    Frame();
    const Vector3 afterOne = rig.camera->GetTransform()->Position();
    EXPECT_LT((afterOne - start).Magnitude(), 1.0f);  // smoothed, not jumped
    int finished = 0;
    // Registered while the blend is already under way, and still expected to be called once when
    // it ends.
    rig.manager->RegisterTransitionCallback([&] { ++finished; });
    Frames(200);  // a normal blend has no smoothing left after 1 s
    EXPECT_FALSE(rig.manager->InTransition());
    EXPECT_EQ(finished, 1);
    // The distance to the target shows that the camera has arrived on the circle of the new mode.
    EXPECT_NEAR((rig.camera->GetTransform()->Position() - rig.manager->CameraTarget()->Position()).Magnitude(), 2.0f,
                0.05f);
}

TEST_F(Manager, UnknownModesAreReportedAndNoneLeavesTheCameraUndriven) {
    Build(Type::Debug);
    Frame();
    engine::LogCapture log;
    CameraMode* before = rig.manager->GetCurrentCameraMode();
    // No such mode is in the rig, so the current one stays and is returned.
    EXPECT_EQ(rig.manager->SetMode(Type::Orbit), before);
    // The text is compared as it is written in the manager, spelling included, so both have to be
    // changed together.
    EXPECT_EQ(log.Count(engine::LogType::Error, "Camera Manager not contains moode for 'Orbit' mode type."), 1);
    // A null mode is allowed: it switches the old mode's object off and puts nothing in its place.
    EXPECT_EQ(rig.manager->SetMode(nullptr), nullptr);
    EXPECT_FALSE(before->GetGameObject()->ActiveSelf());
    const Vector3 p = rig.camera->GetTransform()->Position();
    Frames(5);
    EXPECT_FLOAT_EQ((rig.camera->GetTransform()->Position() - p).SqrMagnitude(), 0);
    // The camera is still near (0, 2, -10) and looks along +z. The first point is 10 m in front of
    // it, the second 10 m behind.
    EXPECT_TRUE(rig.manager->IsInCameraFrustrum(Vector3(0, 2, 0)));
    EXPECT_FALSE(rig.manager->IsInCameraFrustrum(Vector3(0, 2, -20)));
}

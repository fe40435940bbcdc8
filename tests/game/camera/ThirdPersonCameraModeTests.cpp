#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/camera/Math.h"
#include "game/camera/ThirdPersonCameraMode.h"
#include "game/input/CustomInput.h"
#include "game/input/InputManager.h"
#include "game/player/TargetManager.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::Camera;
using namespace Game::Character;
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

namespace {

class ThirdPerson : public cameratest::CameraTest {
protected:
    void Build(Type mode = Type::ThirdPerson) {
        target = engine::GameObject::Create("Hero");
        CameraRigOptions o;
        o.viewpoint = Vector3(0, 2, -4);
        o.lookAt = Vector3(0, 1, 0);
        o.target = target->GetTransform();
        o.startMode = mode;
        rig = AddCameraRig(o);
        auto* input = Input::InputManager::Instance();
        input->SetInputPreset(Input::InputPreset::Custom);
        custom = static_cast<Input::CustomInput*>(input->GetInputPresetCurrent());
        custom->OnRotate(Vector2(0, 0));
        custom->OnMove(Vector2(0, 0));
        custom->OnAim(false);
        Frame();
        Frames(70);  // past the one second behind the target after activation
    }
    ThirdPersonCameraMode* Mode() const {
        return static_cast<ThirdPersonCameraMode*>(rig.manager->GetCurrentCameraMode());
    }
    Config* Cfg() const { return Mode()->Configuration(); }
    // Sets a parameter in every config mode, as a parameter file would.
    void SetAll(const char* name, float x, float y) {
        for (auto& [mode, params] : Cfg()->Params) Cfg()->SetVector2(mode, name, x, y);
    }
    void SetAll(const char* name, const Vector3& v) {
        for (auto& [mode, params] : Cfg()->Params) Cfg()->SetVector3(mode, name, v);
    }
    float Heading() const {
        float h, e;
        Utils::Math::ToSpherical(rig.camera->GetTransform()->Forward(), h, e);
        return h;
    }
    float Elevation() const {
        float h, e;
        Utils::Math::ToSpherical(rig.camera->GetTransform()->Forward(), h, e);
        return e;
    }

    engine::GameObject* target = nullptr;
    CameraRig rig;
    Input::CustomInput* custom = nullptr;
};

TEST_F(ThirdPerson, TheFollowPointMovesOnlyByWhatLeavesTheDeadZone) {
    Build();
    ASSERT_EQ(Mode()->GetType(), Type::ThirdPerson);
    struct Case {
        Vector2 deadZone;
        Vector3 move;  // x across the view, z along it (the camera looks along +z)
        Vector3 followed;
    };
    const Case cases[] = {
        {{0, 0}, {0.9f, 0, 0}, {0.9f, 0, 0}},   // no dead zone: the point is the target
        {{1, 2}, {0.9f, 0, 0}, {0, 0, 0}},      // inside across
        {{1, 2}, {1.5f, 0, 0}, {0.5f, 0, 0}},   // beyond across: only the excess
        {{1, 2}, {0, 0, 1.9f}, {0, 0, 0}},      // inside along
        {{1, 2}, {0, 0, 3.0f}, {0, 0, 1.0f}},   // beyond along
    };
    for (const Case& c : cases) {
        SetAll("DeadZone", 0, 0);
        target->GetTransform()->SetPosition(Vector3::Zero());
        Frames(30);
        ASSERT_LT(Mode()->FollowPoint().Magnitude(), 1e-3f);
        SetAll("DeadZone", c.deadZone.x, c.deadZone.y);
        Frame();
        target->GetTransform()->SetPosition(c.move);
        Frames(40);  // the moving average has taken the new place
        EXPECT_LT((Mode()->FollowPoint() - c.followed).Magnitude(), 2e-3f)
            << c.deadZone.x << "," << c.deadZone.y << " " << c.move << " -> " << Mode()->FollowPoint();
    }
}

TEST_F(ThirdPerson, PitchStopsExactlyAtItsLimits) {
    Build();
    for (float push : {-1000.0f, 1000.0f}) {
        custom->OnRotate(Vector2(0, push));
        Frames(3);
        custom->OnRotate(Vector2(0, 0));
        Frame();
        // Pitch down is positive: "RotationYMax" 80 below, "RotationYMin" -80 above.
        const float limit = push < 0 ? Cfg()->GetFloat("RotationYMax") : Cfg()->GetFloat("RotationYMin");
        EXPECT_NEAR(Elevation(), -limit * Mathf::Deg2Rad, 1e-4f) << push;
    }
}

TEST_F(ThirdPerson, TheViewReturnsBehindTheTargetASecondAfterThePlayerLastTurnedIt) {
    Build();
    // The target turning alone does not move the view: nobody turned it.
    target->GetTransform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    Frames(150);
    EXPECT_NEAR(Heading(), 0, 1e-3f);
    EXPECT_FALSE(Mode()->HasRotated());

    custom->OnRotate(Vector2(-1, 0));
    Frames(10);
    custom->OnRotate(Vector2(0, 0));
    Frame();
    const float turned = Heading();
    ASSERT_LT(turned, -0.5f);
    EXPECT_TRUE(Mode()->HasRotated());
    Frames(54);  // 0.9 s after the last turn: still held
    EXPECT_NEAR(Heading(), turned, 1e-4f);
    Frames(24);  // 1.3 s: returning toward the target's heading (+90 degrees)
    EXPECT_GT(Heading(), turned + 0.05f);
    Frames(240);
    EXPECT_NEAR(Heading(), Mathf::PI / 2, 0.1f);
    EXPECT_FALSE(Mode()->HasRotated());
}

TEST_F(ThirdPerson, AutoAimTurnsTheViewForAtMostItsDurationPerAimPress) {
    Build();
    auto* targets = engine::GameObject::Create("TargetManager")->AddComponent<TargetManager>();
    engine::GameObject* enemy = engine::GameObject::Create("Enemy");
    enemy->GetTransform()->SetPosition(Vector3(10, 1, 10));
    Frame();
    targets->UseAutoAim = true;
    targets->AutoAimTarget = enemy->GetTransform();
    const float start = Heading();
    Frames(30);
    EXPECT_NEAR(Heading(), start, 1e-5f);  // no aim press, no turn

    float last = start;
    custom->OnAim(true);
    int turning = 0;
    for (int i = 0; i < 40; ++i) {
        Frame();
        if (std::fabs(Heading() - last) > 1e-6f) ++turning;
        last = Heading();
    }
    // 0.2 s at 60 frames a second, then the view holds while aim stays pressed.
    EXPECT_NEAR(turning, 12, 1);
    EXPECT_GT(Heading(), start + 0.01f);
    const float afterFirst = Heading();

    custom->OnAim(false);
    Frame();
    EXPECT_EQ(Mode()->CurrentAutoAimDuration(), 0);
    custom->OnAim(true);
    Frames(40);
    EXPECT_GT(Heading(), afterFirst + 0.01f);  // a new press, a new turn

    // Off in the targeting service: no turn.
    custom->OnAim(false);
    Frame();
    targets->UseAutoAim = false;
    custom->OnAim(true);
    const float held = Heading();
    Frames(20);
    EXPECT_NEAR(Heading(), held, 1e-5f);
}

TEST_F(ThirdPerson, TheBigModeTurnsTenTimesFasterAndKeepsTheFullOffsetHeight) {
    struct Case {
        Type type;
        float turn;        // heading change for a rotate input of 0.01 across, one frame
        float lookHeight;  // "TargetOffset".y = 1
    };
    for (const Case& c : {Case{Type::ThirdPerson, 8 * 0.01f * 0.1f, 0.8f}, Case{Type::ThirdPersonBig, 8 * 0.01f, 1.0f}}) {
        Build(c.type);
        ASSERT_EQ(Mode()->GetType(), c.type);
        SetAll("TargetOffset", Vector3(0, 1, 0));
        Frames(180);  // the look point settles at the offset, clear of walls
        EXPECT_NEAR(Mode()->CameraTargetPoint().y, c.lookHeight, 2e-3f) << TypeName(c.type);
        const float before = Heading();
        custom->OnRotate(Vector2(0.01f, 0));
        Frame();
        custom->OnRotate(Vector2(0, 0));
        EXPECT_NEAR(Heading() - before, c.turn, 1e-4f) << TypeName(c.type);
        engine::DestroyImmediate(rig.root);
        engine::DestroyImmediate(target);
        Frame();
    }
}

}  // namespace
